// BoardSnapshot: a board in play as plain stored cells, enough to build the same board again without a
// deal: every tile left, with its place in the deal (its order, the board list's and its name's number),
// the cell it stands on (row-major in the grid it was dealt on, in the board's own axes, so a turned
// board reads the same), its kind, its picture (an index into the board's pictures) and its marks; the
// picked tile and the hinted pair by order (-1: none). HandleGameplay takes and gives it
// (board_restore.cpp); it knows nothing of the store or the level's session.
#pragma once
#include <vector>

namespace board {

struct TileRecord {
    int order = 0;
    int cell = 0;
    int kind = 0;
    int picture = 0;
    bool locked = false;
    bool explosive = false;
    bool operator==(const TileRecord&) const = default;
};

struct BoardSnapshot {
    std::vector<TileRecord> tiles;  // in board-list order
    int picked = -1;
    int hint1 = -1, hint2 = -1;
    bool operator==(const BoardSnapshot&) const = default;
};

}  // namespace board
