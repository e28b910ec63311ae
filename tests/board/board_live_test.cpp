// The live board as the solver's model, and hints that keep the board clearable.
#include <gtest/gtest.h>

#include "board/board_solver.h"
#include "board_fixture.h"
#include "engine/core/random.h"
#include "model_layout.h"

namespace boardtest {
namespace {

class BoardLiveTest : public BoardTest {
protected:
    board::BoardModel live() {
        board::BoardModel model;
        std::vector<PairoItem*> tiles;
        EXPECT_TRUE(board_->LiveModel(model, tiles));
        return model;
    }
};

TEST_F(BoardLiveTest, TheModelHoldsEachTileOnItsCell) {
    controller();
    frozenBoard({.rows = 3, .columns = 4, .gravity = Gravity::Up});
    play();
    layout({"1 2 . 3", "4L . 5X 6", ". 7 8 9"});
    board::BoardModel model;
    std::vector<PairoItem*> tiles;
    ASSERT_TRUE(board_->LiveModel(model, tiles));
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"1 2 . 3", "4L . 5X 6", ". 7 8 9"}));
    EXPECT_EQ(model.rules().slide, board::Slide::Up);
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(tiles[0], board_->pairoItems[0].get());
    EXPECT_EQ(model.at({0, 1}).order, 3);
}

// Boards of kinds mostly on two tiles, still and sliding, where a pair can lead into a dead end: ten hints
// followed in a row each leave a board the solver still clears.
TEST_F(BoardLiveTest, TenHintsInARowEachKeepTheBoardClearable) {
    struct Case {
        GameMode mode;
        Gravity gravity;
    };
    const Case cases[] = {{GameMode::ClassicEasy, Gravity::None}, {GameMode::Gravity, Gravity::Up}};
    int followed = 0;
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", seed " << seed);
            engine_.clearScene();
            engine::Random::seed(seed);
            controller();
            frozenBoard({.rows = 6,
                         .columns = 8,
                         .mode = c.mode,
                         .gravity = c.gravity,
                         .kinds = 22,
                         .pictures = 24,
                         .lockedCouples = 0,
                         .explosive = 0,
                         .autoSearch = false});
            play();
            if (board::solve(live()).verdict != board::Verdict::Solvable) continue;
            for (int hint = 0; hint < 10; ++hint) {
                board_->CheckHint();
                PairoItem* first = board_->hint1.get();
                PairoItem* partner = board_->hint2.get();
                ASSERT_TRUE(first && partner) << "hint " << hint;
                first->Pick();
                partner->Pick();
                seconds(1.5);
                const board::BoardModel after = live();
                EXPECT_EQ(board::solve(after).verdict, board::Verdict::Solvable) << "after hint " << hint;
                ++followed;
            }
        }
    EXPECT_GE(followed, 100);
}

// A tight full board of pairs, where many arrangements cannot be cleared: every shuffle deals one the
// solver clears, and a seed deals the same one again.
TEST_F(BoardLiveTest, AShuffleDealsAClearableArrangement) {
    int clearable = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<std::string> shuffled[2];
        for (auto& rows : shuffled) {
            engine_.clearScene();
            controller();
            frozenBoard({.rows = 4,
                         .columns = 4,
                         .gravity = Gravity::None,
                         .lockedCouples = 0,
                         .explosive = 0,
                         .autoSearch = false});
            play();
            layout({"1 2 3 4", "5 6 7 8", "1 2 3 4", "5 6 7 8"});
            engine::Random::seed(seed);
            board_->Swap();
            const board::BoardModel model = live();
            rows = rowsOf(model);
            clearable += board::solve(model).verdict == board::Verdict::Solvable;
        }
        EXPECT_EQ(shuffled[0], shuffled[1]);
    }
    EXPECT_EQ(clearable, 24);
}

}  // namespace
}  // namespace boardtest
