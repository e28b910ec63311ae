// Undo in the Classic modes: a link taken back puts the level back as it stood before the link (the two
// tiles on their cells, tiles that slid since back on theirs, score, best and stars as they were), less
// one hint and with the combo over; several in a row, and play goes on from there. Refused, changing
// nothing, in the arcade modes, with no hint left, with nothing to undo and outside play. The U key,
// Ctrl+Z and the HUD's button do what the driver's `undo` does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/input/platform_event.h"
#include "engine/runtime/engine.h"
#include "live_driver.h"

namespace {
using pairo::Json;

class Undo : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");
    }
    void play(const std::string& mode, int level = 1, int hints = 9) {
        const std::string record = mode == "Gravity" ? "ClassicEasy" : mode;
        ok("mode " + mode);
        ok("prefs-set " + record + "Reach int " + std::to_string(level));
        ok("prefs-set " + record + "HINT int " + std::to_string(hints));
        ok("load play");
        ok("frames 200");
        ok("click Canvas/StartPanel/Card/PlayButton");
        ok("frames 5");
        ASSERT_EQ(state()["controller"]["State"], "Playing");
        // Level 1 starts from the scene's counts, not the stored ones.
        ok("set @GameManager GameManager.HintLeft " + std::to_string(hints));
    }
    // A hint shown, then the state before its pair is linked; the link and the frames after it.
    Json hintThenLink(int after = 40) {
        ok("click Canvas/HUD/HintButton");
        ok("frames 2");
        const Json before = state();
        EXPECT_TRUE(before["board"]["hint1"].is_string()) << before["board"].dump();
        ok("tile " + std::to_string(listIndex(before, before["board"]["hint1"])));
        ok("tile " + std::to_string(listIndex(before, before["board"]["hint2"])));
        ok("frames " + std::to_string(after));
        return before;
    }
    // The state less the moment (frame, clocks), the sound and the last link's line.
    static Json comparable(Json s) {
        // (and where the keyboard's ring stands: a key shows it)
        for (const char* k : {"frame", "time", "unscaledTime", "sound", "soundManager", "ok", "cursor"}) s.erase(k);
        s["controller"].erase("time");
        s["board"].erase("Points");
        s["board"].erase("numberLine");
        return s;
    }
    // What an undo must give back for the state before the link: one hint less, no combo. A glided tile
    // rests a few thousandths off its cell, so places are compared within a share of the pitch.
    void expectTakenBack(const Json& before, const Json& now) {
        Json a = comparable(before), b = comparable(now);
        a["controller"]["HintLeft"] = before["controller"]["HintLeft"].get<int>() - 1;
        a["controller"]["Combo"] = 0;
        // The stars bar eases toward the score frame by frame: its fill is compared within a little.
        EXPECT_NEAR(a["stars"]["percent"].get<double>(), b["stars"]["percent"].get<double>(), 0.02);
        a["stars"].erase("percent");
        b["stars"].erase("percent");
        expectPlacesNear(a, b, before["board"]["distance2items"].get<double>() * 1e-3);
        if (HasFatalFailure()) return;
        EXPECT_EQ(b, a) << "before:\n" << a.dump() << "\nafter the undo:\n" << b.dump();
    }
};

TEST_F(Undo, TakesBackTheLastLinksExactlyForAHintEach) {
    struct Case {
        const char* mode;
        int level;
        const char* size;
    };
    const std::vector<Case> cases = {
        {"ClassicEasy", 1, "1920 1080"},   // no slide
        {"ClassicEasy", 3, "1920 1080"},   // sliding down
        {"ClassicMedium", 5, "390 844"},   // sliding left, the board turned
        {"ClassicHard", 1, "844 390"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " level " + std::to_string(c.level) + " at " + c.size);
        ok(std::string("resize ") + c.size);
        play(c.mode, c.level);
        const Json first = hintThenLink();
        const Json second = hintThenLink();
        const Json third = hintThenLink(6);  // undone while its tiles still fade and slide
        ASSERT_GT(state()["controller"]["Score"].get<int>(), second["controller"]["Score"].get<int>());
        // One a press, the last link first.
        Json reply = ok("undo");
        EXPECT_EQ(reply["undoLeft"], 2);
        ok("frames 60");
        expectTakenBack(third, state());
        ok("undo");
        ok("frames 60");
        Json expected = second;
        // The third link's hint and the first undo's are spent too.
        expected["controller"]["HintLeft"] = second["controller"]["HintLeft"].get<int>() - 2;
        expectTakenBack(expected, state());
        // Play goes on: the hinted pair links again and scores again.
        const int score = state()["controller"]["Score"];
        const size_t tiles = state()["board"]["tiles"].size();
        const Json s = state();
        ok("tile " + std::to_string(listIndex(s, s["board"]["hint1"])));
        ok("tile " + std::to_string(listIndex(s, s["board"]["hint2"])));
        ok("frames 40");
        EXPECT_GT(state()["controller"]["Score"].get<int>(), score);
        EXPECT_EQ(state()["board"]["tiles"].size(), tiles - 2);
        ok("undo");
        ok("frames 60");
        expectTakenBack(s, state());
        // And the first link still comes back after that.
        ok("undo");
        ok("frames 60");
        EXPECT_EQ(state()["board"]["tiles"].size(), first["board"]["tiles"].size());
        EXPECT_EQ(state()["controller"]["Score"], first["controller"]["Score"]);
        EXPECT_FALSE(run("undo")["ok"].get<bool>());
        ok("load Home");
        ok("frames 5");
    }
}

// Refused with why, and nothing changes: not in the arcade modes (their rules reward not erring), not
// without a hint, not before a link, not outside play.
TEST_F(Undo, IsRefusedWhereItIsNotOfferedOrCannotBePaid) {
    struct Case {
        const char* name;
        const char* mode;
        int hints;
        bool link;            // a link made first
        const char* before;   // a driver line before the undo, or none
        const char* said;
    };
    const std::vector<Case> cases = {
        {"Gravity", "Gravity", 9, true, nullptr, "Gravity does not offer undo"},
        {"Explosion", "Explosion", 9, true, nullptr, "Explosion does not offer undo"},
        {"TimeChallenge", "TimeChallenge", 9, true, nullptr, "TimeChallenge does not offer undo"},
        {"NoMistake", "NoMistake", 9, true, nullptr, "NoMistake does not offer undo"},
        {"no hint left", "ClassicEasy", 1, true, nullptr, "no hint left"},
        {"nothing to undo", "ClassicEasy", 9, false, nullptr, "nothing to undo"},
        {"paused", "ClassicEasy", 9, true, "click Canvas/HUD/PauseButton", "no level in play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.mode, 1, c.hints);
        if (c.link) hintThenLink();
        if (c.before) ok(c.before);
        const Json before = comparable(state());
        const Json reply = run("undo");
        EXPECT_FALSE(reply["ok"].get<bool>());
        EXPECT_NE(reply["error"].get<std::string>().find(c.said), std::string::npos) << reply.dump();
        // The key says nothing either; the button shows only in the Classic modes.
        ok("key U");
        ok("frames 2");
        const Json after = comparable(state());
        EXPECT_EQ(after["controller"]["HintLeft"], before["controller"]["HintLeft"]);
        EXPECT_EQ(after["controller"]["Score"], before["controller"]["Score"]);
        EXPECT_EQ(after["board"]["tiles"], before["board"]["tiles"]);
        EXPECT_EQ(ok("active Canvas/HUD/UndoButton")["active"], std::string(c.mode).rfind("Classic", 0) == 0);
        ok("load Home");
        ok("frames 5");
    }
    EXPECT_FALSE(run("undo")["ok"].get<bool>()) << "no level on Home";
}

// The U key, Ctrl+Z and the HUD's button each take a link back as the command does.
TEST_F(Undo, TheKeysAndTheButtonDoWhatTheCommandDoes) {
    play("ClassicEasy", 3);  // a sliding board
    auto withCtrl = [this](const std::function<void()>& press) {
        const int ctrl = engine::keyId("Left Ctrl");
        engine_->input().inject({engine::PlatformEvent::Kind::KeyDown, {}, 0, ctrl});
        press();
        engine_->input().inject({engine::PlatformEvent::Kind::KeyUp, {}, 0, ctrl});
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"U", [this] { ok("key U"); }},
        {"Ctrl+Z", [&] { withCtrl([this] { ok("key Z"); }); }},
        {"the button", [this] { ok("click Canvas/HUD/UndoButton"); }},
    };
    for (const auto& [name, press] : ways) {
        SCOPED_TRACE(name);
        const Json before = hintThenLink();
        press();
        ok("frames 60");
        expectTakenBack(before, state());
    }
    // Z alone is no undo.
    const Json before = hintThenLink();
    ok("key Z");
    ok("frames 2");
    EXPECT_LT(state()["board"]["tiles"].size(), before["board"]["tiles"].size());
}

}  // namespace

namespace {
// A third star taken back by an undo goes dim, and winning it again earns no second swap.
TEST_F(Undo, AThirdStarTakenBackEarnsItsSwapOnce) {
    play("ClassicEasy");
    hintThenLink();
    const int swaps = state()["controller"]["SwapLeft"];
    ok("set @GameManager GameManager.Score 100000");
    ok("frames 120");
    ASSERT_EQ(state()["stars"]["is3Stars"], true);
    ASSERT_EQ(state()["controller"]["SwapLeft"], swaps + 1);
    ok("undo");
    ok("frames 2");
    EXPECT_EQ(state()["stars"]["is3Stars"], false);
    EXPECT_EQ(state()["stars"]["numberStar"], 0);
    ok("set @GameManager GameManager.Score 100000");
    ok("frames 120");
    EXPECT_EQ(state()["stars"]["is3Stars"], true);
    EXPECT_EQ(state()["controller"]["SwapLeft"], swaps + 1);
}
}  // namespace
