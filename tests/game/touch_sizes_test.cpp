// Touch and text sizes as a phone shows them: every screen and panel laid out at 390 x 844, 844 x 390,
// 1280 x 720 and 1080 x 1920 (the output's pixels counted as CSS pixels), and every tappable element's
// size and every text's height measured from the laid-out scene, against 44 px for a tap and 12 px for a
// text, and every panel's dim against the screen; the tiles of every shipped board against the tile
// sizes a hold promises. A failure names the screen, the size and the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/ads_driver.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/scene_walk.h"
#include "engine/ui/text.h"
#include "live_driver.h"

namespace {

constexpr float kTap = 44, kText = 12;

struct Size {
    const char* name;
    int w, h;
};
const Size kSizes[] = {
    {"390x844", 390, 844}, {"844x390", 844, 390}, {"1280x720", 1280, 720}, {"1080x1920", 1080, 1920}};

class TouchSizes : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        pairo::installAdsDriver();
    }
    engine::GameObject* find(const std::string& path) { return engine_->sceneRoot().find(path); }

    // Every element of the laid-out screen under its limit, as "what: size".
    std::vector<std::string> faults(const Size& size) {
        std::vector<std::string> out;
        const engine::Vec2 output{static_cast<float>(size.w), static_cast<float>(size.h)};
        engine::walkScene(output, engine::WalkPurpose::Draw, [&](const engine::DrawnNode& n) {
            engine::GameObject& o = *n.object;
            const float ppu = n.view.pixelsPerUnit;
            if (const engine::Button* b = o.getComponent<engine::Button>();
                b && b->enabled() && n.interactable && n.blocksRaycasts && !o.getComponent<PairoItem>()) {
                const engine::Vec2 px = n.rectSize() * ppu;
                if (std::min(px.x, px.y) < kTap - 0.05f)
                    out.push_back("tap " + o.path() + ": " + std::to_string(px.x) + " x " + std::to_string(px.y));
            }
            // A panel's dim covers the whole screen, the length of a tall phone too.
            if (o.name() == "Dim" && n.alpha > 0) {
                const engine::Vec2 px = n.rectSize() * ppu;
                if (px.x < output.x - 0.5f || px.y < output.y - 0.5f)
                    out.push_back("dim " + o.path() + ": " + std::to_string(px.x) + " x " + std::to_string(px.y));
            }
            if (const engine::Text* t = o.getComponent<engine::Text>();
                t && t->enabled() && !t->text.empty() && n.alpha > 0) {
                const float px = t->fontSize * std::fabs(n.scale.y) * ppu;
                if (px < kText - 0.05f)
                    out.push_back("text " + o.path() + " \"" + t->text + "\": " + std::to_string(px));
            }
        });
        const float canvasPpu = engine::Viewport{output, {}}.canvasScale();
        for (const engine::ServiceButton& b : engine_->services().mobile().buttons()) {
            const engine::Vec2 px = b.size * canvasPpu;
            if (std::min(px.x, px.y) < kTap - 0.05f)
                out.push_back("tap card " + b.id + ": " + std::to_string(px.x) + " x " + std::to_string(px.y));
        }
        return out;
    }
    void resize(const Size& s) { ok("resize " + std::to_string(s.w) + " " + std::to_string(s.h)); }
};

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream s;
    for (const auto& l : lines) s << "\n  " << l;
    return s.str();
}

}  // namespace

// Every screen and panel at each size it is laid out for, within the limits.
TEST_F(TouchSizes, EveryScreenKeepsTapsAndTextsLargeEnough) {
    struct Screen {
        const char* name;
        std::vector<std::string> commands;
        const char* panel;     // an object switched on for the measure, or null
        bool upright;          // measured at 390 x 844 too
    };
    const std::string ready = "frames 120", play = "click Canvas/StartPanel/Card/PlayButton";
    const std::vector<Screen> screens = {
        {"consent", {"load Home", "frames 10"}, nullptr, true},
        {"home", {"ads press accept", "load Home", "frames 2"}, nullptr, true},
        {"classic", {"load Home", "frames 2", "click Canvas/Main/ClassicCard", "frames 20"}, nullptr, true},
        {"arcade", {"load Home", "frames 2", "click Canvas/Main/ArcadeCard", "frames 20"}, nullptr, true},
        {"settings", {"load Home", "frames 2", "click Canvas/SettingsButton", "frames 20"}, nullptr, true},
        {"how to play", {"load Home", "frames 2"}, "Canvas/HowToPlay", true},
        {"statistics", {"load Home", "frames 2"}, "Canvas/Statistics", true},
        {"confirm", {"load Home", "frames 2"}, "Canvas/Confirm", true},
        {"best scores", {"load Home", "frames 2"}, "Canvas/BestScores", true},
        {"start panel", {"load play", ready}, nullptr, true},
        {"play", {"load play", ready, play, "frames 30"}, nullptr, true},
        {"pause", {"load play", ready, play, "frames 30", "call MenuManager Pause", "frames 30"}, nullptr, true},
        {"success", {"load play", ready}, "Canvas/SuccessPanel", true},
        {"time out", {"load play", ready}, "Canvas/OutOfTimePanel", true},
        {"game over", {"load play", ready}, "Canvas/OutOfSwapPanel", true},
        {"no pairs left", {"load play", ready}, "Canvas/CantLinkPanel", true},
        {"mode complete", {"load play", ready}, "Canvas/WinPanel", true},
        {"journey map", {"load SelectLevel", "frames 10"}, nullptr, true},
        {"room", {"load LV1", "frames 10"}, nullptr, true},
        {"room won", {"load LV1", "frames 10"}, "Canvas/Victory", true},
        {"room lost", {"load LV1", "frames 10"}, "Canvas/GameoverPanel", true},
        {"upgrade room", {"load LV0", "frames 10"}, nullptr, true},
        // Their buttons come after a second.
        {"journey won", {"load Win", "frames 90"}, nullptr, true},
        {"time's up", {"load GameOver", "frames 90"}, nullptr, true},
    };
    // Interstitials come every few level starts; this test is about the screens beneath.
    engine_->services().mobile().failures().noFill = true;
    for (const Size& size : kSizes) {
        for (const Screen& screen : screens) {
            if (size.w == 390 && !screen.upright) continue;
            SCOPED_TRACE(std::string(screen.name) + " at " + size.name);
            resize(size);
            for (const auto& c : screen.commands) ok(c);
            if (screen.panel) {
                find(screen.panel)->setActive(true);
                ok("frames 30");
            }
            if (std::string(screen.name) == "consent") {
                // The form comes once a run; afterwards Settings' Privacy options bring the same card.
                if (engine_->services().mobile().card() == engine::ServiceCardKind::None) {
                    for (const char* c :
                         {"click Canvas/SettingsButton", "frames 20", "click Canvas/Settings/Privacy", "frames 5"})
                        ok(c);
                }
                const engine::ServiceCardKind card = engine_->services().mobile().card();
                EXPECT_TRUE(card == engine::ServiceCardKind::Consent ||
                            card == engine::ServiceCardKind::PrivacyOptions);
            }
            const auto f = faults(size);
            EXPECT_TRUE(f.empty()) << joined(f);
            // The review card a won level's panel brings is measured with it, then answered.
            if (engine_->services().mobile().card() == engine::ServiceCardKind::Review) ok("ads press notnow");
        }
    }
}

// How to play reads its split lines upright and its long ones otherwise, the moment the window turns
// with the card open, either way.
TEST_F(TouchSizes, HowToPlayShowsTheLinesOfItsHold) {
    ok("load Home");
    ok("frames 2");
    engine::GameObject* split = find("Canvas/HowToPlay/Upright");
    const std::vector<engine::GameObject*> long_lines = {
        find("Canvas/HowToPlay/Intro"), find("Canvas/HowToPlay/Ring"), find("Canvas/HowToPlay/OneLine/Caption")};
    ASSERT_TRUE(split);
    for (engine::GameObject* o : long_lines) ASSERT_TRUE(o);
    find("Canvas/HowToPlay")->setActive(true);
    for (const Size& size : {kSizes[2], kSizes[0], kSizes[1], kSizes[3], kSizes[2]}) {
        SCOPED_TRACE(size.name);
        resize(size);
        ok("frames 2");
        const bool upright = size.h > size.w;
        EXPECT_EQ(split->activeInHierarchy(), upright);
        for (engine::GameObject* o : long_lines) EXPECT_EQ(o->activeInHierarchy(), !upright) << o->path();
    }
}

// The tiles of every shipped board on a phone, upright (390 x 844) and sideways (844 x 390), measured once
// they have popped in: a board of fewer tiles has tiles at least as large, none grows beyond the cap (a
// 320-unit pitch: 65 px upright, 115 px sideways), and every board's tiles are at least 39.5 px upright
// (the 16 x 7 board, turned, whose 16 rows fill the height between the bands) and 36 px sideways (the
// 14 x 8 board's 8 rows under the HUD's band).
TEST_F(TouchSizes, TilesOfEveryBoardOnAPhone) {
    ok("prefs-set services.consentStatus string Obtained");
    struct Hold {
        Size size;
        float atLeast, cap;
    };
    for (const Hold& hold : {Hold{kSizes[0], 39.5f, 66}, Hold{kSizes[1], 36, 116}}) {
        const Size phone = hold.size;
        SCOPED_TRACE(phone.name);
        resize(phone);
        struct Measured {
            std::string board;
            int longSide, cells;
            float px;
        };
        std::vector<Measured> all;
        for (const char* mode :
             {"ClassicEasy", "ClassicMedium", "ClassicHard", "NoMistake", "Explosion", "TimeChallenge"})
            for (int level = 1; level <= 8; ++level) {
                ok(std::string("prefs-set ") + mode + "Reach int " + std::to_string(level));
                ok(std::string("mode ") + mode);
                ok("load play");
                ok("frames 90");  // the tiles' show-up pop is over
                HandleGameplay* board = HandleGameplay::Instance.get();
                ASSERT_TRUE(board);
                if (board->pairoItems.empty() || !board->pairoItems.front()) continue;
                float px = 0;
                engine::walkScene({static_cast<float>(phone.w), static_cast<float>(phone.h)},
                                  engine::WalkPurpose::HitTest, [&](const engine::DrawnNode& n) {
                                      if (n.object == &board->pairoItems.front()->gameObject()) {
                                          const engine::Vec2 s = n.rectSize() * n.view.pixelsPerUnit;
                                          px = std::min(s.x, s.y);
                                      }
                                  });
                const int columns = board->gridLayout ? board->gridLayout->constraintCount : 1;
                const int rows = static_cast<int>(board->pairoItems.size()) / std::max(columns, 1);
                all.push_back(
                    {std::string(mode) + " " + std::to_string(level), std::max(rows, columns), rows * columns, px});
            }
        ASSERT_FALSE(all.empty());
        const auto largest =
            std::max_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.longSide < b.longSide; });
        std::string sizes;
        for (const Measured& m : all) {
            sizes += " " + m.board + ": " + std::to_string(m.px);
            EXPECT_LE(m.px, hold.cap) << m.board << " grows beyond the cap";
            EXPECT_GE(m.px, hold.atLeast) << m.board;
            for (const Measured& other : all)
                if (other.cells > m.cells) {
                    EXPECT_GE(m.px + 0.01f, other.px) << m.board << " against " << other.board;
                }
        }
        EXPECT_EQ(largest->longSide, 16) << sizes;
        std::cout << "tile sizes at " << phone.name << " (CSS px):" << sizes << std::endl;
    }
}
