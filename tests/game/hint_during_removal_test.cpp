// A hint pressed while the last link's pair still fades out: whatever frame of the removal it lands on,
// its pair stays marked once the board settles (on a still board and on one whose tiles glide after the
// link) and it costs one hint, also when the pressed hint was already marked before the link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_solver.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "live_driver.h"

namespace {
using pairo::Json;

class HintDuringRemoval : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");
    }
    void play(const std::string& mode, int level) {
        ok("mode " + mode);
        ok("prefs-set " + mode + "Reach int " + std::to_string(level));
        ok("load play");
        ok("frames 200");
        ok("click Canvas/StartPanel/Card/PlayButton");
        ok("frames 5");
        ASSERT_EQ(state()["controller"]["State"], "Playing");
        ok("set @GameManager GameManager.HintLeft 9");
    }
    int listIndex(const PairoItem* tile) {
        const HandleGameplay* board = HandleGameplay::Instance.get();
        for (size_t k = 0; k < board->pairoItems.size(); ++k)
            if (board->pairoItems[k].get() == tile) return static_cast<int>(k);
        ADD_FAILURE() << "the tile is not on the board's list";
        return 0;
    }
    // Shows a hint and links its pair, or another linkable pair; answers the first linked tile, still
    // fading out.
    engine::Ref<PairoItem> hintAndLink(bool another) {
        ok("click Canvas/HUD/HintButton");
        ok("frames 2");
        HandleGameplay* board = HandleGameplay::Instance.get();
        EXPECT_TRUE(board->HintShown());
        engine::Ref<PairoItem> a = board->hint1, b = board->hint2;
        if (another) {
            board::BoardModel model;
            std::vector<PairoItem*> tiles;
            EXPECT_TRUE(board->LiveModel(model, tiles));
            for (const board::Move& move : board::links(model)) {
                PairoItem* first = tiles[static_cast<size_t>(model.at(move.first).order)];
                PairoItem* second = tiles[static_cast<size_t>(model.at(move.second).order)];
                if (first == a.get() || first == b.get() || second == a.get() || second == b.get()) continue;
                a = first;
                b = second;
                break;
            }
            EXPECT_NE(a.get(), board->hint1.get()) << "no other linkable pair";
        }
        ok("tile " + std::to_string(listIndex(a.get())));
        ok("tile " + std::to_string(listIndex(b.get())));
        return a;
    }
    static bool gone(const engine::Ref<PairoItem>& tile) { return !tile || !tile->gameObject().activeSelf(); }
};

TEST_F(HintDuringRemoval, StaysShownAndIsChargedOnce) {
    struct Board {
        const char* name;
        const char* mode;
        int level;
    };
    const Board boards[] = {
        {"still", "ClassicEasy", 1},
        {"sliding down", "ClassicEasy", 3},
        {"arcade, linked tiles destroyed", "NoMistake", 1},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        // The removal's length in frames, the link's own frame not counted.
        play(b.mode, b.level);
        const engine::Ref<PairoItem> probe = hintAndLink(false);
        int length = 0;
        while (!gone(probe) && length < 300) {
            ok("frames 1");
            ++length;
        }
        ASSERT_GT(length, 2) << "the linked tile left at once";
        ASSERT_LT(length, 300);
        struct Moment {
            const char* name;
            int after;  // frames between the link and the frame the press lands on
        };
        const Moment moments[] = {{"first frame", 0}, {"middle", length / 2}, {"last frame", length - 1}};
        for (const Moment& m : moments)
            for (const bool shownBefore : {false, true}) {
                SCOPED_TRACE(std::string(m.name) + (shownBefore ? ", the hinted pair not the linked one" : ""));
                play(b.mode, b.level);
                HandleGameplay* board = HandleGameplay::Instance.get();
                const engine::Ref<PairoItem> fading = hintAndLink(shownBefore);
                EXPECT_EQ(board->HintShown(), shownBefore);
                const int hints = state()["controller"]["HintLeft"];
                if (m.after > 0) ok("frames " + std::to_string(m.after));
                ASSERT_FALSE(gone(fading)) << "the removal is still under way when the hint is pressed";
                ok("click Canvas/HUD/HintButton");
                ok("frames 60");
                ASSERT_TRUE(gone(fading));
                const Json s = state();
                EXPECT_TRUE(s["board"]["hint1"].is_string() && s["board"]["hint2"].is_string()) << s["board"].dump();
                EXPECT_TRUE(board->HintShown()) << "the pressed hint's pair is marked";
                EXPECT_EQ(s["controller"]["HintLeft"].get<int>(), hints - 1) << "one hint paid";
                // Pressed again, the pair already marked costs nothing.
                ok("click Canvas/HUD/HintButton");
                ok("frames 2");
                EXPECT_EQ(state()["controller"]["HintLeft"].get<int>(), hints - 1);
            }
    }
}

}  // namespace
