// BoardModel: the board's rules on a plain grid of cells, without the engine. A cell is empty or holds
// one tile (a kind, locked or not, explosive or not); a ring of cells one outside the board is always
// free. The link search walks this grid in the same order of directions, corners and cells as the
// tiles' ray search, so it meets the same path; removal unlocks and explodes as the tiles do, and a
// slide is the rest that the board's gravity comes to. Columns count from the left, rows from the top
// (the board list's order); -1 and the size are the ring.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace board {

struct Cell {
    int column = 0, row = 0;
    friend bool operator==(Cell a, Cell b) { return a.column == b.column && a.row == b.row; }
};

struct Tile {
    static constexpr int kEmpty = -1;
    int kind = kEmpty;
    bool locked = false;
    bool explosive = false;
    // Place in the board list: the tile's cell in the deal. It stays with the tile when it slides, and
    // with the cell when a shuffle deals the cell another picture.
    int order = -1;
    bool empty() const { return kind == kEmpty; }
};

// Where tiles slide once the board is at rest after a link.
enum class Slide { Up, Down, Right, Left, None };

struct Rules {
    Slide slide = Slide::None;
};

// A found path from the probing tile, the ends and the corners between them, as the board's Points.
struct Path {
    int segments = 0;  // 0: none found
    std::array<Cell, 4> points{};
    int count() const { return segments == 0 ? 0 : segments + 1; }
    Cell end() const { return points[static_cast<size_t>(segments)]; }
    explicit operator bool() const { return segments > 0; }
};

class BoardModel {
public:
    BoardModel() = default;
    BoardModel(int columns, int rows, Rules rules = {});

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Rules& rules() const { return rules_; }
    void setRules(Rules rules) {
        rules_ = rules;
        settled_ = false;
    }

    bool onBoard(Cell c) const { return c.column >= 0 && c.column < columns_ && c.row >= 0 && c.row < rows_; }
    bool inRing(Cell c) const { return c.column >= -1 && c.column <= columns_ && c.row >= -1 && c.row <= rows_; }
    // Ring and outside cells read as empty; writes go to board cells only.
    const Tile& at(Cell c) const { return inRing(c) ? cells_[index(c)] : kNoTile; }
    void place(Cell c, Tile tile);
    void clear(Cell c) { place(c, Tile{}); }
    bool occupied(Cell c) const { return inRing(c) && !cells_[index(c)].empty(); }
    int tileCount() const { return tiles_; }
    // Cells holding a tile, in grid order (top row first).
    std::vector<Cell> tiles() const;
    // Calls f(cell, tile) for every tile, in grid order.
    template <class F>
    void forEachTile(F&& f) const {
        for (int r = 0; r < rows_; ++r) {
            const Tile* line = &cells_[index({0, r})];
            for (int c = 0; c < columns_; ++c)
                if (!line[c].empty()) f(Cell{c, r}, line[c]);
        }
    }
    // Cells holding a tile, in board-list order.
    std::vector<Cell> tilesInOrder() const;

    // Link mode: from the tapped tile toward the start tile (the one picked first), the first path in the
    // tiles' probe order; a tile of the kind that is not the start tile is in the way.
    Path link(Cell tapped, Cell start) const;
    // Partner mode: the first tile of the same kind that the probe order reaches from `from`.
    Path partner(Cell from) const;
    // Whether two cells join through at most three segments over free cells (the pair's own cells apart),
    // by row and column range intersection: the same answer as link(), without the order.
    bool connects(Cell a, Cell b) const;
    // The first tile in board-list order that has a partner, with that partner's path (the hint).
    Path firstLinkable() const;
    // Whether any two tiles of one kind join: the availability check.
    bool anyLinkable() const;
    // Whether some kind lies on two or more tiles; without one nothing can ever be linked.
    bool hasMatchableKind() const;

    // A made link: the first-picked tile, then the other, each unlocked if locked, else removed; a removed
    // explosive tile clears every tile of its kind. Then the board slides to rest. Answers tiles removed.
    int take(Cell first, Cell second);
    // Tiles close up toward one side, each line keeping its order.
    void slide(Slide direction);
    // Deals the tiles' pictures anew over the same cells, as the board's shuffle does: for each cell in
    // board-list order a record is drawn from those left; index(n) is a random index below n.
    void shuffle(const std::function<int(int)>& index);

    // A hash of the whole position (cells, kinds, marks) for memoised searches.
    uint64_t hash() const { return hash_; }

private:
    enum Dir { kRight, kLeft, kUp, kDown };
    struct Probe {
        int run = 0;  // free cells from the origin's neighbour on
        bool hit = false;
        Cell cell;  // the tile met, when hit
    };
    struct Search;
    Probe probe(Cell origin, Dir d) const;
    bool stage1(Search& s, Dir d) const;
    bool stage2(Search& s, Dir d) const;
    // The third segment from each cell of the second, which runs `run` cells from corner along `second`.
    bool stage3(Search& s, Cell corner, Dir second, int run, Dir d) const;
    size_t index(Cell c) const { return static_cast<size_t>((c.row + 1) * (columns_ + 2) + c.column + 1); }

    // The free run through a tile along its row (column): the outermost free cells it reaches each way.
    void rowRun(Cell c, int& lo, int& hi) const;
    void columnRun(Cell c, int& lo, int& hi) const;
    // Whether the cells of a column strictly between two rows are free (of a row between two columns).
    bool columnFree(int column, int top, int bottom) const;
    bool rowFree(int row, int left, int right) const;
    // Whether all four neighbours of a board cell hold tiles (bits only).
    bool enclosed(Cell c) const;
    void setBit(Cell c, bool on);
    // One tile's share of the hash: positions hash as the sum over their tiles, kept up as tiles change.
    static uint64_t key(size_t index, const Tile& tile);
    // One line (a column when sliding up or down, else a row) closed up toward the side.
    void slideLine(Slide direction, int line);

    static inline const Tile kNoTile{};
    int columns_ = 0, rows_ = 0, tiles_ = 0;
    Rules rules_;
    std::vector<Tile> cells_;  // the board and its ring
    uint64_t hash_ = 0;
    // At rest under the board's slide since the last link or slide (no tile placed since).
    bool settled_ = false;
    // Occupancy by row (bit column + 1) and by column (bit row + 1), on boards whose lines with the ring
    // fit in 64 bits: runs and free spans are then a few bit operations.
    bool bits_ = false;
    std::vector<uint64_t> rowBits_, columnBits_;
};

}  // namespace board
