// Whether a board can be cleared, and one order that clears it: a depth-first search over the links
// that the board allows, with the positions already found to be dead remembered by their hash, within a
// budget of positions (so the answer does not depend on the machine's speed), in passes of growing size
// that each try the links in another order. On a board that does not slide, removing tiles only frees
// cells, so a kind that its own links can clear now is cleared at once, without trying anything else
// first. Locks, explosions and slides are the model's own (BoardModel::take). Dead positions are known by
// a 64-bit hash: a collision could call a clearable board dead, at odds of about one in 10^10 per search.
#pragma once
#include <cstdint>
#include <vector>

#include "board/board_model.h"

namespace board {

enum class Verdict { Solvable, Unsolvable, Unknown };

// One link: the tile picked first, then the one tapped second.
struct Move {
    Cell first, second;
};

struct Solution {
    Verdict verdict = Verdict::Unknown;
    std::vector<Move> order;  // when solvable: the links that clear the board, in turn
    long positions = 0;       // positions looked at
};

// Positions a search may look at before it answers Unknown: some 50 ms on the largest shipped board.
constexpr long kDefaultPositions = 20000;

// Cleared as the game counts it: no kind is left on two or more tiles.
bool cleared(const BoardModel& board);
Solution solve(const BoardModel& board, long positions = kDefaultPositions);
// Whether the order is a run of links the board allows (the tiles' own link search finds each) that
// leaves it cleared.
bool replay(BoardModel board, const std::vector<Move>& order);
// The links the board allows now, in the order the search tries them: kinds on two tiles first, nearer
// pairs first.
std::vector<Move> links(const BoardModel& board);

}  // namespace board
