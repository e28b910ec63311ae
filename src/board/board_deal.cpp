// DealSearch: one solver question per spread, within the deal's budget.
#include "board/board_deal.h"

#include <algorithm>

namespace board {

bool DealSearch::settle(const BoardModel& spread) {
    ++spreads_;
    // A clearing order looks at a position per link at least: a board larger than the shipped ones gets
    // that much, or no spread of it could ever be cleared.
    const long share = std::max<long>(budget_.perSpread, spread.tileCount());
    // Once the positions are spent a spread still gets its share of those beyond them, so that one the
    // solver calls unclearable does not stand while they last.
    const bool spent = positions_ >= budget_.positions;
    const long left = (spent ? budget_.positions + budget_.beyond : budget_.positions) - positions_;
    if (left <= 0) {
        verdict_ = Verdict::Unknown;
        return true;
    }
    const Solution solution = solve(spread, std::min(left, share));
    positions_ += solution.positions;
    verdict_ = solution.verdict;
    if (verdict_ == Verdict::Solvable || spreads_ >= budget_.spreads) return true;
    if (positions_ < budget_.positions) return false;
    return verdict_ != Verdict::Unsolvable || positions_ >= budget_.positions + budget_.beyond;
}

}  // namespace board
