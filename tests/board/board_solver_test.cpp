// The clearing search on small hand boards and on random deals: its verdicts, and its orders replayed
// on the model link by link.
#include "board/board_solver.h"

#include <gtest/gtest.h>

#include <random>

#include "model_layout.h"

namespace boardtest {
namespace {

using board::BoardModel;
using board::Slide;
using board::Verdict;

TEST(BoardSolverTest, HandBoards) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Slide slide;
        Verdict verdict;
    };
    // The crossed pattern: in a tight box each kind's pair is cut off by the other kind's.
    const std::vector<std::string> crossed = {"3 4 5 6 7 8", "9 1 2 10 11 12", "13 2 1 14 15 16", "17 18 19 20 21 22"};
    const Case cases[] = {
        {"an empty board is cleared", {". .", ". ."}, Slide::None, Verdict::Solvable},
        {"one pair", {"1 1"}, Slide::None, Verdict::Solvable},
        {"crossed pairs in a tight box", crossed, Slide::None, Verdict::Unsolvable},
        {"crossed pairs even on a 2 x 2 board", {"1 2", "2 1"}, Slide::None, Verdict::Unsolvable},
        {"a pair that must wait for another", {"2 1 2", "3 1 3"}, Slide::None, Verdict::Solvable},
        {"lone tiles of kinds never matched count as cleared", {"1 2 1", "3 . 4"}, Slide::None, Verdict::Solvable},
        {"a locked tile needs its second link", {"1L 1 1", "2 2 ."}, Slide::None, Verdict::Solvable},
        {"an explosive tile clears its kind", {"1X 2 1", "1 2 1"}, Slide::None, Verdict::Solvable},
        {"sliding", {"1 2 3", "3 2 1"}, Slide::Up, Verdict::Solvable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardModel model = modelOf(c.rows, {c.slide});
        const board::Solution solution = board::solve(model);
        EXPECT_EQ(solution.verdict, c.verdict);
        if (solution.verdict == Verdict::Solvable) {
            EXPECT_TRUE(board::replay(model, solution.order));
            if (!board::cleared(model)) {
                EXPECT_FALSE(solution.order.empty());
            }
        }
    }
}

TEST(BoardSolverTest, AClearingOrderIsCheckedLinkByLink) {
    // Kind 1 links only after the 2s between them leave, and they only after the 3s above them.
    const BoardModel model = modelOf({"4 3 3 5", "1 2 2 1", "6 7 8 9"});
    const board::Solution solution = board::solve(model);
    ASSERT_EQ(solution.verdict, Verdict::Solvable);
    ASSERT_TRUE(board::replay(model, solution.order));
    // A shortened order does not clear it, nor one whose first link the board does not allow.
    std::vector<board::Move> shorter(solution.order.begin(), solution.order.end() - 1);
    EXPECT_FALSE(board::replay(model, shorter));
    EXPECT_FALSE(board::replay(model, {{{0, 1}, {3, 1}}}));
}

TEST(BoardSolverTest, TheBudgetAnswersUnknown) {
    // A full board of many pairs with no forced link: one position is not enough to decide.
    std::mt19937 random(3);
    BoardModel model(8, 6, {Slide::Down});
    std::vector<int> kinds;
    for (int k = 0; k < 24; ++k) kinds.insert(kinds.end(), {k % 6, k % 6});
    std::shuffle(kinds.begin(), kinds.end(), random);
    for (int i = 0; i < 48; ++i) model.place({i % 8, i / 8}, {kinds[static_cast<size_t>(i)], false, false, i});
    EXPECT_EQ(board::solve(model, 1).verdict, Verdict::Unknown);
    EXPECT_NE(board::solve(model).verdict, Verdict::Unknown);
}

TEST(BoardSolverTest, PairsLastInTheirLinesAreTakenWithoutSearchOnSlidingBoards) {
    // Each kind's two tiles link and lie last in their lines once the kinds behind them are gone: the
    // whole board falls in the first position looked at, in every slide direction.
    const struct {
        Slide slide;
        std::vector<std::string> rows;
    } cases[] = {
        {Slide::Left, {"1 2 3", "1 2 3"}},
        {Slide::Right, {"3 2 1", "3 2 1"}},
        {Slide::Up, {"1 1", "2 2", "3 3"}},
        {Slide::Down, {"3 3", "2 2", "1 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slide));
        const BoardModel model = modelOf(c.rows, {c.slide});
        const board::Solution solution = board::solve(model, 1);
        ASSERT_EQ(solution.verdict, Verdict::Solvable);
        EXPECT_EQ(solution.positions, 1);
        EXPECT_TRUE(board::replay(model, solution.order));
    }
}

// Random deals over the shipped sizes and rules: every order the solver gives replays; a board called
// unclearable has no order that clears it within a search that exhausts its positions.
TEST(BoardSolverTest, OrdersOnRandomDealsReplay) {
    std::mt19937 random(20270105);
    int solvable = 0, decided = 0;
    const Slide slides[] = {Slide::None, Slide::Up, Slide::Down, Slide::Left, Slide::Right};
    for (int deal = 0; deal < 40; ++deal) {
        const int columns = 4 + static_cast<int>(random() % 9), rows = 3 + static_cast<int>(random() % 5);
        const int tiles = columns * rows / 2 * 2, kinds = std::max(2, tiles / 4);
        std::vector<int> records;
        for (int p = 0; p < tiles / 2; ++p)
            records.insert(records.end(), 2, p < kinds ? p : static_cast<int>(random() % kinds));
        std::shuffle(records.begin(), records.end(), random);
        BoardModel model(columns, rows, {slides[deal % 5]});
        for (int i = 0; i < tiles; ++i)
            model.place({i % columns, i / columns}, {records[static_cast<size_t>(i)], deal % 3 == 0 && i % 11 == 0,
                                                     deal % 4 == 0 && i % 13 == 0, i});
        const board::Solution solution = board::solve(model);
        if (solution.verdict == Verdict::Unknown) continue;
        ++decided;
        if (solution.verdict == Verdict::Solvable) {
            ++solvable;
            EXPECT_TRUE(board::replay(model, solution.order)) << deal;
        }
    }
    EXPECT_GE(decided, 36);
    EXPECT_GE(solvable, 20);
}

// Every link the board allows, in every order, with no shortcut: the verdict to hold the solver to.
bool clearable(const BoardModel& board) {
    if (board::cleared(board)) return true;
    const std::vector<board::Cell> tiles = board.tiles();
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j) {
            if (board.at(tiles[i]).kind != board.at(tiles[j]).kind || !board.link(tiles[j], tiles[i])) continue;
            BoardModel next = board;
            next.take(tiles[i], tiles[j]);
            if (clearable(next)) return true;
        }
    return false;
}

// Small random boards of every rule, bombs and locks among them: the solver's verdict is the exhaustive
// search's (its forced clears and restarts lose no clearable board), and its orders replay.
TEST(BoardSolverTest, AgreesWithAnExhaustiveSearchOnSmallBoards) {
    std::mt19937 random(20270106);
    const Slide slides[] = {Slide::None, Slide::Up, Slide::Down, Slide::Left, Slide::Right};
    int unclearable = 0, clearableBoards = 0;
    for (int deal = 0; deal < 600; ++deal) {
        const int columns = 3 + static_cast<int>(random() % 3), rows = 2 + static_cast<int>(random() % 3);
        const int tiles = columns * rows / 2 * 2,
                  kinds = 1 + static_cast<int>(random() % static_cast<unsigned>(tiles / 2));
        std::vector<board::Tile> records;
        for (int p = 0; p < tiles / 2; ++p) {
            const int kind = p < kinds ? p : static_cast<int>(random() % static_cast<unsigned>(kinds));
            records.insert(records.end(), 2, board::Tile{kind});
        }
        if (deal % 3 == 0) records[random() % records.size()].explosive = true;
        if (deal % 4 == 0 && static_cast<int>(records.size()) < columns * rows) {
            board::Tile locked = records[random() % records.size()];
            locked.locked = true;
            locked.explosive = false;
            records.push_back(locked);
        }
        std::shuffle(records.begin(), records.end(), random);
        BoardModel model(columns, rows, {slides[deal % 5]});
        for (size_t i = 0; i < records.size(); ++i) {
            board::Tile tile = records[i];
            tile.order = static_cast<int>(i);
            model.place({static_cast<int>(i) % columns, static_cast<int>(i) / columns}, tile);
        }
        SCOPED_TRACE(testing::Message() << "deal " << deal);
        const board::Solution solution = board::solve(model, 1000000);
        ASSERT_NE(solution.verdict, Verdict::Unknown);
        const bool expected = clearable(model);
        ASSERT_EQ(solution.verdict == Verdict::Solvable, expected);
        if (expected) {
            EXPECT_TRUE(board::replay(model, solution.order));
        }
        unclearable += !expected;
        clearableBoards += expected;
    }
    EXPECT_GT(unclearable, 20);
    EXPECT_GT(clearableBoards, 300);
}

}  // namespace
}  // namespace boardtest
