// The board's rules on a plain grid: the link search in the tiles' probe order, the range-intersection
// link test, availability, removal with locks and explosions, slides and the shuffle.
#include "board/board_model.h"

#include <algorithm>
#include <unordered_map>

namespace board {

namespace {

constexpr Cell kStep[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};  // right, left, up (toward row 0), down
Cell step(Cell c, int d, int times = 1) { return {c.column + kStep[d].column * times, c.row + kStep[d].row * times}; }
const Tile kNoTile{};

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
        if (!met.hit || board.at(met.cell).kind != kind) return false;
        return partner || met.cell == s;
    }
};

BoardModel::BoardModel(int columns, int rows, Rules rules)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      rules_(rules),
      cells_(static_cast<size_t>((columns_ + 2) * (rows_ + 2))) {}

const Tile& BoardModel::at(Cell c) const { return inRing(c) ? cells_[index(c)] : kNoTile; }

void BoardModel::place(Cell c, Tile tile) {
    if (!onBoard(c)) return;
    Tile& cell = cells_[index(c)];
    tiles_ += (tile.empty() ? 0 : 1) - (cell.empty() ? 0 : 1);
    cell = tile;
}

std::vector<Cell> BoardModel::tiles() const {
    std::vector<Cell> out;
    out.reserve(static_cast<size_t>(tiles_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (occupied({c, r})) out.push_back({c, r});
    return out;
}

std::vector<Cell> BoardModel::tilesInOrder() const {
    std::vector<Cell> out = tiles();
    std::stable_sort(out.begin(), out.end(), [this](Cell a, Cell b) { return at(a).order < at(b).order; });
    return out;
}

BoardModel::Probe BoardModel::probe(Cell origin, Dir d) const {
    Probe met;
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

bool BoardModel::stage1(Search& s, Dir d) const {
    const Probe met = probe(s.p, d);
    if (s.ends(met, *this)) {
        s.path = {1, {s.p, met.cell}};
        return true;
    }
    if (met.run < 1) return false;
    s.first = d;
    s.firstRun = met.run;
    if (s.horizontal(d)) {
        // A path that leaves along the common row cannot come back to it.
        if (!s.partner && s.s.row == s.p.row) return false;
        if (s.partner) return stage2(s, kUp) || stage2(s, kDown);
        return stage2(s, s.s.row < s.p.row ? kUp : kDown);
    }
    if (!s.partner && s.s.column == s.p.column) return false;
    if (s.partner) return stage2(s, kRight) || stage2(s, kLeft);
    return stage2(s, s.s.column > s.p.column ? kRight : kLeft);
}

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
    if (!onBoard(tapped) || !onBoard(start) || !occupied(tapped) || at(start).kind != at(tapped).kind) return {};
    Search s;
    s.p = tapped;
    s.s = start;
    s.kind = at(tapped).kind;
    // Start tile above (dy > 0) means a smaller row; the orders are the tiles' own.
    const int dx = start.column - tapped.column, dy = tapped.row - start.row;
    static constexpr Dir kOrders[9][4] = {
        {kRight, kUp, kLeft, kDown},  {kRight, kDown, kLeft, kUp}, {kLeft, kUp, kRight, kDown},
        {kLeft, kDown, kRight, kUp},  {kUp, kRight, kLeft, kUp},   {kDown, kRight, kLeft, kDown},
        {kRight, kUp, kDown, kRight}, {kLeft, kUp, kDown, kLeft},  {kRight, kLeft, kUp, kDown}};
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
    for (Dir d : {kRight, kLeft, kUp, kDown})
        if (stage1(s, d)) return s.path;
    return {};
}

bool BoardModel::connects(Cell a, Cell b) const {
    if (a == b) return false;
    auto free = [&](Cell c) { return !occupied(c) || c == a || c == b; };
    // The free run through a cell along one axis: the lowest and highest coordinate it reaches.
    auto run = [&](Cell from, int d, int& lo, int& hi) {
        Cell c = from;
        for (Cell n = step(c, d); inRing(n) && free(n); n = step(n, d)) c = n;
        hi = d == kRight ? c.column : c.row;
        c = from;
        const int back = d == kRight ? kLeft : kUp;
        for (Cell n = step(c, back); inRing(n) && free(n); n = step(n, back)) c = n;
        lo = d == kRight ? c.column : c.row;
    };
    int aLo, aHi, bLo, bHi;
    run(a, kRight, aLo, aHi);
    run(b, kRight, bLo, bHi);
    const int top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
    for (int x = std::max(aLo, bLo); x <= std::min(aHi, bHi); ++x) {
        int r = top + 1;
        while (r < bottom && !occupied({x, r})) ++r;
        if (r >= bottom) return true;
    }
    run(a, kDown, aLo, aHi);
    run(b, kDown, bLo, bHi);
    const int left = std::min(a.column, b.column), right = std::max(a.column, b.column);
    for (int y = std::max(aLo, bLo); y <= std::min(aHi, bHi); ++y) {
        int c = left + 1;
        while (c < right && !occupied({c, y})) ++c;
        if (c >= right) return true;
    }
    return false;
}

Path BoardModel::firstLinkable() const {
    std::unordered_map<int, int> perKind;
    for (Cell c : tiles()) ++perKind[at(c).kind];
    for (Cell c : tilesInOrder()) {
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
    int removed = 0;
    std::vector<int> exploded;
    auto correct = [&](Cell c) {
        if (!onBoard(c) || !occupied(c)) return;
        Tile tile = at(c);
        if (tile.locked) {
            tile.locked = false;
            place(c, tile);
            return;
        }
        clear(c);
        ++removed;
        if (tile.explosive) exploded.push_back(tile.kind);
    };
    correct(first);
    correct(second);
    // Explosions go off after both tiles of the link: the second one is still on the board then.
    for (int kind : exploded)
        for (Cell c : tiles())
            if (at(c).kind == kind) {
                clear(c);
                ++removed;
            }
    slide(rules_.slide);
    return removed;
}

void BoardModel::slide(Slide direction) {
    if (direction == Slide::None) return;
    const bool vertical = direction == Slide::Up || direction == Slide::Down;
    const bool towardStart = direction == Slide::Up || direction == Slide::Left;
    const int lines = vertical ? columns_ : rows_, length = vertical ? rows_ : columns_;
    std::vector<Tile> line;
    for (int l = 0; l < lines; ++l) {
        auto cell = [&](int k) { return vertical ? Cell{l, k} : Cell{k, l}; };
        line.clear();
        for (int k = 0; k < length; ++k) {
            const int at_ = towardStart ? k : length - 1 - k;
            if (occupied(cell(at_))) line.push_back(at(cell(at_)));
            clear(cell(at_));
        }
        for (size_t k = 0; k < line.size(); ++k) {
            const int at_ = towardStart ? static_cast<int>(k) : length - 1 - static_cast<int>(k);
            place(cell(at_), line[k]);
        }
    }
}

void BoardModel::shuffle(const std::function<int(int)>& index) {
    const std::vector<Cell> cells = tilesInOrder();
    std::vector<Tile> records;
    records.reserve(cells.size());
    for (Cell c : cells) records.push_back(at(c));
    for (Cell c : cells) {
        const int r = std::clamp(index(static_cast<int>(records.size())), 0, static_cast<int>(records.size()) - 1);
        Tile tile = records[static_cast<size_t>(r)];
        tile.order = at(c).order;
        place(c, tile);
        records.erase(records.begin() + r);
    }
}

uint64_t BoardModel::hash() const {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(columns_ * 131 + rows_);
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Tile& t = cells_[i];
        if (t.empty()) continue;
        uint64_t x = (static_cast<uint64_t>(i) << 32) ^ (static_cast<uint64_t>(static_cast<uint32_t>(t.kind)) << 2) ^
                     (t.locked ? 1u : 0u) ^ (t.explosive ? 2u : 0u);
        // splitmix64 of the cell, summed: the same set in any order hashes the same.
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        h += x ^ (x >> 31);
    }
    return h;
}

}  // namespace board
