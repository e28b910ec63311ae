// DealSearch: one solver question per spread, within the deal's budget.
#include "board/board_deal.h"

#include <algorithm>

namespace board {

bool DealSearch::settle(const BoardModel& spread) {
    ++spreads_;
    // A clearing order looks at a position per link at least: a board larger than the shipped ones gets
    // that much, or no spread of it could ever be cleared.
    const long share = std::max<long>(budget_.perSpread, spread.tileCount());
    const long left = budget_.positions - positions_;
    // Once the positions are spent a spread still gets its share, so that one the solver calls
    // unclearable never stands while spreads are left.
    const Solution solution = solve(spread, left > 0 ? std::min(left, share) : share);
    positions_ += solution.positions;
    verdict_ = solution.verdict;
    if (verdict_ == Verdict::Solvable || spreads_ >= budget_.spreads) return true;
    return positions_ >= budget_.positions && verdict_ != Verdict::Unsolvable;
}

}  // namespace board
