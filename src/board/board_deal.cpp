// DealSearch: one solver question per spread, within the deal's budget.
#include "board/board_deal.h"

#include <algorithm>

namespace board {

bool DealSearch::settle(const BoardModel& spread) {
    ++spreads_;
    const long left = budget_.positions - positions_;
    if (left <= 0) {
        verdict_ = Verdict::Unknown;
        return true;
    }
    // A clearing order looks at a position per link at least: a board larger than the shipped ones gets
    // that much, or no spread of it could ever be cleared.
    const Solution solution = solve(spread, std::min(left, std::max<long>(budget_.perSpread, spread.tileCount())));
    positions_ += solution.positions;
    verdict_ = solution.verdict;
    return verdict_ == Verdict::Solvable || spreads_ >= budget_.spreads || positions_ >= budget_.positions;
}

}  // namespace board
