// The board's rules on a plain grid: the link search in the tiles' probe order, the range-intersection
// link test, availability, removal with locks and explosions, slides and the shuffle.
#include "board/board_model.h"

#include <algorithm>
#include <unordered_map>

namespace board {

namespace {

// Indexed by BoardModel::Dir, so the entries must stay in the order of that enum.
constexpr Cell kStep[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};  // right, left, up (toward row 0), down
Cell step(Cell c, int d, int times = 1) { return {c.column + kStep[d].column * times, c.row + kStep[d].row * times}; }
// Neither bit scan is defined for zero, so callers test the word for a set bit first.
int lowest(uint64_t bits) { return __builtin_ctzll(bits); }
int highest(uint64_t bits) { return 63 - __builtin_clzll(bits); }
// Bits strictly between two positions.
uint64_t between(int lo, int hi) { return hi - lo < 2 ? 0 : ((~0ull >> (64 - (hi - lo - 1))) << (lo + 1)); }

}  // namespace

// The working state of one search: the probing tile, the start tile (link mode), the first segment.
struct BoardModel::Search {
    Cell p, s;
    int kind = Tile::kEmpty;
    bool partner = false;
    Dir first = kRight;
    int firstRun = 0;
    Path path;
    bool horizontal(Dir d) const { return d == kRight || d == kLeft; }
    // A tile met that ends the path: any of the kind in partner mode, the start tile in link mode.
    bool ends(const Probe& met, const BoardModel& board) const {
        // Meeting a tile of another kind, or the ring's end, never ends a path. In link mode a
        // tile of the right kind that is not the start tile blocks like any other.
        if (!met.hit || board.at(met.cell).kind != kind) return false;
        return partner || met.cell == s;
    }
};

// The clamped columns_ and rows_ are declared before cells_ and bits_, so the sizes below use the
// clamped values. The two extra lines each way are the ring. A 62-column board needs exactly 64
// bits; if either side is longer, the whole board goes without bits and walks its cells.
BoardModel::BoardModel(int columns, int rows, Rules rules)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      rules_(rules),
      cells_(static_cast<size_t>((columns_ + 2) * (rows_ + 2))),
      bits_(columns_ + 2 <= 64 && rows_ + 2 <= 64) {
    if (bits_) {
        rowBits_.assign(static_cast<size_t>(rows_ + 2), 0);
        columnBits_.assign(static_cast<size_t>(columns_ + 2), 0);
    }
}

// Rows and columns hold the same occupancy twice and must change together. Positions are shifted
// by one so that ring line -1 is bit 0: column 4 is bit 5. The cell is not checked here.
void BoardModel::setBit(Cell c, bool on) {
    if (!bits_) return;
    uint64_t& row = rowBits_[static_cast<size_t>(c.row + 1)];
    uint64_t& column = columnBits_[static_cast<size_t>(c.column + 1)];
    const uint64_t x = 1ull << (c.column + 1), y = 1ull << (c.row + 1);
    row = on ? row | x : row & ~x;
    column = on ? column | y : column & ~y;
}

void BoardModel::place(Cell c, Tile tile) {
    if (!onBoard(c)) return;
    // A changed cell may leave a gap or a floating tile, so the board no longer counts as at rest.
    // take() has to read the flag before its own removals for this reason.
    settled_ = false;
    Tile& cell = cells_[index(c)];
    // Count and hash are worked out from the old content, so they must come before the cell is
    // overwritten. Replacing one tile by another changes the count by 1 - 1 = 0.
    tiles_ += (tile.empty() ? 0 : 1) - (cell.empty() ? 0 : 1);
    setBit(c, !tile.empty());
    if (!cell.empty()) hash_ -= key(index(c), cell);
    if (!tile.empty()) hash_ += key(index(c), tile);
    cell = tile;
}

std::vector<Cell> BoardModel::tiles() const {
    std::vector<Cell> out;
    out.reserve(static_cast<size_t>(tiles_));
    forEachTile([&](Cell c, const Tile&) { out.push_back(c); });
    return out;
}

std::vector<Cell> BoardModel::tilesInOrder() const {
    std::vector<Cell> out = tiles();
    // Tiles with equal order keep their grid order, so the result is the same on every call.
    std::stable_sort(out.begin(), out.end(), [this](Cell a, Cell b) { return at(a).order < at(b).order; });
    return out;
}

BoardModel::Probe BoardModel::probe(Cell origin, Dir d) const {
    Probe met;
    // An origin outside the ring has no word in the bit arrays and falls through to the walk.
    if (bits_ && inRing(origin)) {
        // The nearest occupied bit beyond the origin's along its line; none: the run ends on the ring.
        const bool across = d == kRight || d == kLeft;
        const uint64_t line = across ? rowBits_[static_cast<size_t>(origin.row + 1)]
                                     : columnBits_[static_cast<size_t>(origin.column + 1)];
        const int at = (across ? origin.column : origin.row) + 1, last = across ? columns_ : rows_;
        const bool forward = d == kRight || d == kDown;
        // With at = 3, forward keeps bits 4 and up and backward keeps bits 0 to 2, so the origin's
        // own bit is dropped either way. At bit 63 nothing can lie ahead.
        const uint64_t ahead = forward ? (at >= 63 ? 0 : line & ~((2ull << at) - 1)) : line & ((1ull << at) - 1);
        if (!ahead) {
            // The ring cell counts as part of the run. On 8 columns from column 5, going right
            // gives 8 - 5 = 3 cells (6, 7 and the ring's 8), going left gives 6 (4 down to -1).
            met.run = forward ? last - (at - 1) : at;
            return met;
        }
        const int hit = (forward ? lowest(ahead) : highest(ahead)) - 1;
        met.hit = true;
        // Free cells strictly between origin and hit. From column 2 (at = 3) to a tile in column 6
        // the run is 6 - 3 = 3; from column 6 (at = 7) back to column 2 it is 7 - 2 - 2 = 3.
        met.run = forward ? hit - at : at - 2 - hit;
        met.cell = across ? Cell{hit, origin.row} : Cell{origin.column, hit};
        return met;
    }
    for (Cell c = step(origin, d); inRing(c); c = step(c, d)) {
        if (occupied(c)) {
            met.hit = true;
            met.cell = c;
            return met;
        }
        ++met.run;
    }
    return met;  // past the ring: the run counts up to the ring cell
}

// Tries a straight path along d, then hands the free run to stage2 through s.first and s.firstRun.
// Each stage writes s.path only when it succeeds.
bool BoardModel::stage1(Search& s, Dir d) const {
    const Probe met = probe(s.p, d);
    if (s.ends(met, *this)) {
        s.path = {1, {s.p, met.cell}};
        return true;
    }
    // Without a free cell next to the tile there is nowhere to put a corner.
    if (met.run < 1) return false;
    s.first = d;
    s.firstRun = met.run;
    if (s.horizontal(d)) {
        // A path that leaves along the common row cannot come back to it.
        if (!s.partner && s.s.row == s.p.row) return false;
        // A partner may lie on either side, so both are tried, and this order decides which one is
        // found. In link mode the path must end in the start tile's row, so only the turn toward
        // that row can help.
        if (s.partner) return stage2(s, kUp) || stage2(s, kDown);
        return stage2(s, s.s.row < s.p.row ? kUp : kDown);
    }
    if (!s.partner && s.s.column == s.p.column) return false;
    if (s.partner) return stage2(s, kRight) || stage2(s, kLeft);
    return stage2(s, s.s.column > s.p.column ? kRight : kLeft);
}

// Corners are tried from the tile outward, and each corner's second and third segments are
// exhausted before the next corner. The path found is therefore the first in this order, not
// necessarily the shortest.
bool BoardModel::stage2(Search& s, Dir d) const {
    const Dir first = s.first;
    const int firstRun = s.firstRun;
    for (int i = 1; i <= firstRun; ++i) {
        const Cell corner = step(s.p, first, i);
        const Probe met = probe(corner, d);
        if (s.ends(met, *this)) {
            s.path = {2, {s.p, corner, met.cell}};
            return true;
        }
        if (met.run < 1) continue;
        // The third segment runs parallel to the first. In link mode it heads for the start tile's
        // column or row; a corner already in that line could only reach the tile straight, which
        // the test above has covered.
        bool found;
        if (s.partner)
            found = s.horizontal(d) ? stage3(s, corner, d, met.run, kUp) || stage3(s, corner, d, met.run, kDown)
                                    : stage3(s, corner, d, met.run, kRight) || stage3(s, corner, d, met.run, kLeft);
        else
            found = stage3(
                s, corner, d, met.run,
                s.horizontal(d) ? (s.s.row < corner.row ? kUp : kDown) : (s.s.column > corner.column ? kRight : kLeft));
        if (found) return true;
    }
    return false;
}

// The last segment allowed: a probe that meets anything but an ending tile is dropped, and the
// next cell along the second segment is tried.
bool BoardModel::stage3(Search& s, Cell corner, Dir second, int run, Dir d) const {
    for (int j = 1; j <= run; ++j) {
        const Cell cell = step(corner, second, j);
        const Probe met = probe(cell, d);
        if (s.ends(met, *this)) {
            s.path = {3, {s.p, corner, cell, met.cell}};
            return true;
        }
    }
    return false;
}

Path BoardModel::link(Cell tapped, Cell start) const {
    // The tapped tile is known to be occupied, so an empty start cell fails the kind comparison
    // too.
    if (!onBoard(tapped) || !onBoard(start) || !occupied(tapped) || at(start).kind != at(tapped).kind) return {};
    Search s;
    s.p = tapped;
    s.s = start;
    s.kind = at(tapped).kind;
    // Start tile above (dy > 0) means a smaller row; the orders are the tiles' own.
    const int dx = start.column - tapped.column, dy = tapped.row - start.row;
    // Rows are picked by where the start tile lies. Tapped at column 2, row 5 and start at column
    // 4, row 3 give dx = 2 and dy = 2, so row 0: right, up, left, down.
    static constexpr Dir kOrders[9][4] = {
        {kRight, kUp, kLeft, kDown},  {kRight, kDown, kLeft, kUp}, {kLeft, kUp, kRight, kDown},
        {kLeft, kDown, kRight, kUp},  {kUp, kRight, kLeft, kUp},   {kDown, kRight, kLeft, kDown},
        {kRight, kUp, kDown, kRight}, {kLeft, kUp, kDown, kLeft},  {kRight, kLeft, kUp, kDown}};
    // On a shared line only three directions are tried. The one pointing away from the start tile
    // is left out, since stage1 refuses such a path, and the fourth entry of those rows merely
    // repeats the first.
    int order, tries = 4;
    if (dx > 0 && dy > 0)
        order = 0;
    else if (dx > 0 && dy < 0)
        order = 1;
    else if (dx < 0 && dy > 0)
        order = 2;
    else if (dx < 0 && dy < 0)
        order = 3;
    else if (dx == 0 && dy > 0)
        order = 4, tries = 3;
    else if (dx == 0 && dy < 0)
        order = 5, tries = 3;
    else if (dx > 0 && dy == 0)
        order = 6, tries = 3;
    else if (dx < 0 && dy == 0)
        order = 7, tries = 3;
    else
        order = 8;
    for (int t = 0; t < tries; ++t)
        if (stage1(s, kOrders[order][t])) return s.path;
    return {};
}

Path BoardModel::partner(Cell from) const {
    if (!onBoard(from) || !occupied(from)) return {};
    Search s;
    s.p = from;
    s.kind = at(from).kind;
    s.partner = true;
    // This fixed order settles which partner is returned when several can be reached.
    for (Dir d : {kRight, kLeft, kUp, kDown})
        if (stage1(s, d)) return s.path;
    return {};
}

// Both bounds are inclusive and may reach the ring, -1 and columns_. The tile's own cell counts as
// part of its run.
void BoardModel::rowRun(Cell c, int& lo, int& hi) const {
    if (bits_) {
        const uint64_t row = rowBits_[static_cast<size_t>(c.row + 1)];
        const int at = c.column + 1;
        const uint64_t right = row & ~((2ull << at) - 1), left = row & ((1ull << at) - 1);
        // Bit positions are column + 1. A tile to the right in column 6 is bit 7, so the last free
        // column is 7 - 2 = 5; one to the left in column 2 is bit 3, which is already the first
        // free column, 3.
        hi = right ? lowest(right) - 2 : columns_;
        lo = left ? highest(left) : -1;
        return;
    }
    hi = c.column;
    while (hi + 1 <= columns_ && !occupied({hi + 1, c.row})) ++hi;
    lo = c.column;
    while (lo - 1 >= -1 && !occupied({lo - 1, c.row})) --lo;
}

void BoardModel::columnRun(Cell c, int& lo, int& hi) const {
    if (bits_) {
        const uint64_t column = columnBits_[static_cast<size_t>(c.column + 1)];
        const int at = c.row + 1;
        const uint64_t below = column & ~((2ull << at) - 1), above = column & ((1ull << at) - 1);
        // Rows grow downward, so hi is the lowest free row on the board and lo the topmost.
        hi = below ? lowest(below) - 2 : rows_;
        lo = above ? highest(above) : -1;
        return;
    }
    hi = c.row;
    while (hi + 1 <= rows_ && !occupied({c.column, hi + 1})) ++hi;
    lo = c.row;
    while (lo - 1 >= -1 && !occupied({c.column, lo - 1})) --lo;
}

bool BoardModel::enclosed(Cell c) const {
    // Reads the row words without a check, so callers test bits_ first. Ring bits stay zero, which
    // means a tile on the board's edge is never enclosed.
    const uint64_t x = 1ull << (c.column + 1), row = rowBits_[static_cast<size_t>(c.row + 1)];
    return (row & (x << 1)) && (row & (x >> 1)) && (rowBits_[static_cast<size_t>(c.row)] & x) &&
           (rowBits_[static_cast<size_t>(c.row + 2)] & x);
}

bool BoardModel::columnFree(int column, int top, int bottom) const {
    // Rows 2 and 5 become bits 3 and 6, and the mask covers bits 4 and 5, rows 3 and 4. Equal or
    // neighbouring rows give an empty mask and count as free.
    if (bits_) return (columnBits_[static_cast<size_t>(column + 1)] & between(top + 1, bottom + 1)) == 0;
    for (int r = top + 1; r < bottom; ++r)
        if (occupied({column, r})) return false;
    return true;
}

bool BoardModel::rowFree(int row, int left, int right) const {
    if (bits_) return (rowBits_[static_cast<size_t>(row + 1)] & between(left + 1, right + 1)) == 0;
    for (int c = left + 1; c < right; ++c)
        if (occupied({c, row})) return false;
    return true;
}

bool BoardModel::connects(Cell a, Cell b) const {
    // Kinds are not compared here; the caller passes cells of one kind.
    if (a == b || !onBoard(a) || !onBoard(b)) return false;
    const int top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
    const int left = std::min(a.column, b.column), right = std::max(a.column, b.column);
    // Straight along a shared line; otherwise through a column (row) that both runs reach and that is free
    // between the two rows (columns). A run stops at the other tile, which a bend never passes through.
    if (a.row == b.row && rowFree(a.row, left, right)) return true;
    if (a.column == b.column && columnFree(a.column, top, bottom)) return true;
    // Any other path leaves each tile through a free neighbour: most tiles of a full board have none.
    if (bits_ && (enclosed(a) || enclosed(b))) return false;
    // A corner inside a run is free or the tile itself, so any column in both runs that is free between
    // the rows joins them.
    int aLo, aHi, bLo, bHi;
    rowRun(a, aLo, aHi);
    rowRun(b, bLo, bHi);
    if (bits_) {
        // The columns some row strictly between the two holds a tile in; a free one in both runs joins.
        uint64_t blocked = 0;
        // All rows between the two are merged, so one word answers for every candidate column at
        // once. For rows 2 and 5 that is rows 3 and 4.
        for (int r = top + 1; r < bottom; ++r) blocked |= rowBits_[static_cast<size_t>(r + 1)];
        const int lo = std::max(aLo, bLo), hi = std::min(aHi, bHi);
        // The mask spans columns lo to hi inclusive: lo = 2 and hi = 4 give bits 3, 4 and 5. The
        // lo <= hi test is needed because runs that do not overlap have no common column.
        if (lo <= hi && (~blocked & between(lo, hi + 2))) return true;
        // The same four bounds now hold rows, for paths whose middle segment lies along a row.
        columnRun(a, aLo, aHi);
        columnRun(b, bLo, bHi);
        blocked = 0;
        for (int c = left + 1; c < right; ++c) blocked |= columnBits_[static_cast<size_t>(c + 1)];
        const int up = std::max(aLo, bLo), down = std::min(aHi, bHi);
        return up <= down && (~blocked & between(up, down + 2));
    }
    for (int x = std::max(aLo, bLo), end = std::min(aHi, bHi); x <= end; ++x)
        if (columnFree(x, top, bottom)) return true;
    columnRun(a, aLo, aHi);
    columnRun(b, bLo, bHi);
    for (int y = std::max(aLo, bLo), end = std::min(aHi, bHi); y <= end; ++y)
        if (rowFree(y, left, right)) return true;
    return false;
}

Path BoardModel::firstLinkable() const {
    std::unordered_map<int, int> perKind;
    for (Cell c : tiles()) ++perKind[at(c).kind];
    for (Cell c : tilesInOrder()) {
        // A tile alone in its kind has no partner, so its full search is spared.
        if (perKind[at(c).kind] < 2) continue;
        if (Path path = partner(c)) return path;
    }
    return {};
}

bool BoardModel::anyLinkable() const {
    std::unordered_map<int, std::vector<Cell>> byKind;
    for (Cell c : tiles()) byKind[at(c).kind].push_back(c);
    for (const auto& [kind, cells] : byKind)
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j)
                if (connects(cells[i], cells[j])) return true;
    return false;
}

bool BoardModel::hasMatchableKind() const {
    std::unordered_map<int, int> perKind;
    for (Cell c : tiles())
        if (++perKind[at(c).kind] >= 2) return true;
    return false;
}

int BoardModel::take(Cell first, Cell second) {
    // Saved now because every place() and clear() below resets settled_.
    const bool settled = settled_;
    int removed = 0;
    std::vector<int> exploded;
    // The lines that lost a tile, the only ones a slide can change.
    const bool vertical = rules_.slide == Slide::Up || rules_.slide == Slide::Down;
    // Only the two link tiles write here, at most once each, so two slots are enough; -1 marks a
    // line that lost nothing.
    int lines[2] = {-1, -1};
    // An empty or off-board cell is skipped. A locked tile only loses its lock: it stays, is not
    // counted as removed and does not explode, even when explosive.
    auto correct = [&](Cell c) {
        if (!onBoard(c) || !occupied(c)) return;
        Tile tile = at(c);
        if (tile.locked) {
            tile.locked = false;
            place(c, tile);
            return;
        }
        clear(c);
        lines[removed++] = vertical ? c.column : c.row;
        if (tile.explosive) exploded.push_back(tile.kind);
    };
    correct(first);
    correct(second);
    // Explosions go off after both tiles of the link: the second one is still on the board then.
    for (int kind : exploded) {
        // Cells are gathered first so the board is not changed while it is being walked. If both
        // link tiles were explosive and of one kind, the second round finds none left and adds 0.
        std::vector<Cell> cells;
        forEachTile([&](Cell c, const Tile& t) {
            if (t.kind == kind) cells.push_back(c);
        });
        for (Cell c : cells) clear(c);
        removed += static_cast<int>(cells.size());
    }
    if (rules_.slide == Slide::None) return removed;
    // A board at rest before the link changes only in the lines that lost a tile.
    if (!exploded.empty() || !settled) {
        // An explosion can open gaps in any line, and a board not known to be at rest may have
        // them anywhere, so every line is closed up.
        slide(rules_.slide);
    } else {
        for (int l = 0; l < 2; ++l)
            if (lines[l] >= 0 && (l == 0 || lines[1] != lines[0])) slideLine(rules_.slide, lines[l]);
    }
    settled_ = true;
    return removed;
}

void BoardModel::slide(Slide direction) {
    if (direction == Slide::None) return;
    const bool vertical = direction == Slide::Up || direction == Slide::Down;
    // Sliding toward a side other than the rules' own does not bring the board to its rest.
    settled_ = direction == rules_.slide;
    for (int l = 0, lines = vertical ? columns_ : rows_; l < lines; ++l) slideLine(direction, l);
}

// Moves tiles without place(), so it keeps the hash and the bits itself; the tile count does not
// change, and settled_ is left to the callers.
void BoardModel::slideLine(Slide direction, int l) {
    const bool vertical = direction == Slide::Up || direction == Slide::Down;
    const bool towardStart = direction == Slide::Up || direction == Slide::Left;
    const int length = vertical ? rows_ : columns_;
    // Step between neighbouring cells of a line in cells_.
    const ptrdiff_t along = vertical ? columns_ + 2 : 1;
    Tile* first = &cells_[index(vertical ? Cell{l, 0} : Cell{0, l})];
    // Reading starts at the side the tiles move to, so `to` never overtakes k and no unread tile
    // is overwritten. Sliding down 5 rows with tiles in rows 1 and 3: row 3 goes to 4, then row 1
    // to 3.
    const ptrdiff_t from = towardStart ? 0 : length - 1, stepBy = towardStart ? 1 : -1;
    ptrdiff_t to = from;
    for (ptrdiff_t k = from; k >= 0 && k < length; k += stepBy) {
        Tile& tile = first[k * along];
        if (tile.empty()) continue;
        if (k != to) {
            // The hash keys use indexes into cells_, as place() does, so the line's own offset has
            // to be added. This must happen before the old cell is emptied, since `tile` refers to
            // it.
            const size_t base = static_cast<size_t>(first - cells_.data());
            hash_ += key(base + static_cast<size_t>(to * along), tile) - key(base + static_cast<size_t>(k * along), tile);
            first[to * along] = tile;
            tile = Tile{};
            if (bits_) {
                const int t = static_cast<int>(to), f = static_cast<int>(k);
                setBit(vertical ? Cell{l, f} : Cell{f, l}, false);
                setBit(vertical ? Cell{l, t} : Cell{t, l}, true);
            }
        }
        to += stepBy;
    }
}

void BoardModel::shuffle(const std::function<int(int)>& index) {
    const std::vector<Cell> cells = tilesInOrder();
    std::vector<Tile> records;
    records.reserve(cells.size());
    for (Cell c : cells) records.push_back(at(c));
    for (Cell c : cells) {
        // Clamped so that an index out of range from the callback still picks a record that is
        // left.
        const int r = std::clamp(index(static_cast<int>(records.size())), 0, static_cast<int>(records.size()) - 1);
        Tile tile = records[static_cast<size_t>(r)];
        // Kind, lock and explosive mark travel with the record, while the order stays with the
        // cell.
        tile.order = at(c).order;
        place(c, tile);
        records.erase(records.begin() + r);
    }
}

// The order field is left out, so positions that differ only in it hash alike.
uint64_t BoardModel::key(size_t index, const Tile& tile) {
    // Marks take bits 0 and 1, the kind starts at bit 2 and the cell index at bit 32: kind 3,
    // locked, gives 12 + 1 = 13 in the low half. The mixing below matters because keys are summed:
    // unmixed, two tiles swapping kinds would leave the sum unchanged.
    uint64_t x = (static_cast<uint64_t>(index) << 32) ^ (static_cast<uint64_t>(static_cast<uint32_t>(tile.kind)) << 2) ^
                 (tile.locked ? 1u : 0u) ^ (tile.explosive ? 2u : 0u);
    // splitmix64 of the tile and its cell.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace board
