// The deal's search: which spread stands, and what it may spend.
#include "board/board_deal.h"

#include <gtest/gtest.h>

#include <random>

#include "model_layout.h"

namespace boardtest {
namespace {

using board::BoardModel;
using board::DealBudget;
using board::DealSearch;
using board::Verdict;

// A full board of many pairs with no forced link: one position does not decide it.
BoardModel hardBoard() {
    std::mt19937 random(3);
    BoardModel model(8, 6, {board::Slide::Down});
    std::vector<int> kinds;
    // Pair k gives two tiles of kind k % 6, so the 24 pairs make six kinds of eight tiles each,
    // and every kind has an even count.
    for (int k = 0; k < 24; ++k) kinds.insert(kinds.end(), {k % 6, k % 6});
    // The seed is fixed, so one standard library gives the same board on every run; the order
    // std::shuffle produces may differ between libraries.
    std::shuffle(kinds.begin(), kinds.end(), random);
    // Cells fill row by row, eight to a row: tile 10 goes to column 2, row 1.
    for (int i = 0; i < 48; ++i) model.place({i % 8, i / 8}, {kinds[static_cast<size_t>(i)], false, false, i});
    return model;
}

TEST(DealSearchTest, WhichSpreadStands) {
    const BoardModel clear = modelOf({"1 1", "2 2"});
    // Both pairs sit on the diagonals and block each other, so no first link exists.
    const BoardModel dead = modelOf({"1 2", "2 1"});
    const BoardModel hard = hardBoard();
    struct Case {
        const char* name;
        DealBudget budget;
        std::vector<const BoardModel*> spreads;
        int stands;  // the spread (from 1) that stands
        Verdict verdict;
        bool beyond = false;  // spends past the positions, on spreads the solver calls unclearable
    };
    // Each budget names only the limit under test and leaves the others at their defaults.
    const Case cases[] = {
        {"a clearable spread stands at once", {}, {&clear, &dead}, 1, Verdict::Solvable},
        {"unclearable spreads are spread again", {}, {&dead, &dead, &clear}, 3, Verdict::Solvable},
        {"the last allowed spread stands", {.spreads = 2}, {&dead, &dead, &clear}, 2, Verdict::Unsolvable},
        {"a spread gets a position per tile at least", {.perSpread = 1}, {&hard, &clear}, 1, Verdict::Solvable},
        {"the spent positions end the deal", {.positions = 3}, {&hard, &clear}, 1, Verdict::Unknown},
        {"past the spent positions an unclearable spread is spread again",
         {.positions = 1},
         {&dead, &dead, &clear},
         3,
         Verdict::Solvable,
         true},
        {"with no positions beyond, the spent positions end the deal on any spread",
         {.positions = 1, .beyond = 0},
         {&dead, &clear},
         1,
         Verdict::Unsolvable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One search takes all the spreads of a case, because its counts of spreads and positions
        // run on from one to the next.
        DealSearch search(c.budget);
        // Stays 0 when no spread stands, which matches no case, since stands counts from 1.
        int stood = 0;
        for (const BoardModel* spread : c.spreads)
            if (search.settle(*spread)) {
                stood = search.spreads();
                break;
            }
        EXPECT_EQ(stood, c.stands);
        EXPECT_EQ(search.verdict(), c.verdict);
        if (!c.beyond) {
            EXPECT_LE(search.positions(), c.budget.positions);
        }
    }
}

}  // namespace
}  // namespace boardtest
