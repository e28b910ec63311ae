// DealSearch: what the solver may spend on one deal (or one shuffle) of spreads drawn in turn, and which
// spread stands: the first one the solver clears, else, once the positions are spent, the first one it
// does not call unclearable (within a few more positions), else the last one asked about. Each spread gets a small share: a
// spread the solver cannot decide soon is rarely decided by searching on (a wide board sliding
// sideways), while another spread often falls fast. The budget is in positions, not time, so a seed deals
// the same board on every machine.
#pragma once
#include "board/board_model.h"
#include "board/board_solver.h"

namespace board {

struct DealBudget {
    int spreads = 256;
    long positions = 12000;  // over all spreads: some 25 ms on the largest shipped boards, natively
    long perSpread = 120;    // for one spread, within what is left (at least a position per tile)
    // Past the positions, while the last spread is one the solver calls unclearable: what further spreads
    // may spend before the last one stands whatever it is.
    long beyond = 4000;
};

class DealSearch {
public:
    explicit DealSearch(DealBudget budget = {}) : budget_(budget) {}
    // Asks about one more spread; true when it is to stand.
    bool settle(const BoardModel& spread);
    int spreads() const { return spreads_; }
    long positions() const { return positions_; }
    // The verdict on the last spread asked about.
    Verdict verdict() const { return verdict_; }

private:
    DealBudget budget_;
    int spreads_ = 0;
    long positions_ = 0;
    Verdict verdict_ = Verdict::Unknown;
};

}  // namespace board
