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
    const Solution solution = solve(spread, std::min(left, budget_.perSpread));
    positions_ += solution.positions;
    verdict_ = solution.verdict;
    return verdict_ == Verdict::Solvable || spreads_ >= budget_.spreads || positions_ >= budget_.positions;
}

}  // namespace board
