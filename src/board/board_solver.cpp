// The clearing search: depth first, dead positions remembered, forced links taken on still boards.
#include "board/board_solver.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace board {

namespace {

// The tiles of a board grouped by kind: cells_[start_[k] .. start_[k + 1]) hold kind k's, in grid order.
// Kinds are the solver's dense renumbering, 0 up to `kinds`.
class Groups {
public:
    Groups() = default;
    Groups(const BoardModel& board, int kinds) { assign(board, kinds); }
    // Regroups the board's tiles, reusing the storage.
    void assign(const BoardModel& board, int kinds) {
        start_.assign(static_cast<size_t>(kinds) + 1, 0);
        board.forEachTile([&](Cell, const Tile& t) { ++start_[static_cast<size_t>(t.kind) + 1]; });
        for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
        cells_.resize(static_cast<size_t>(board.tileCount()));
        next_.assign(start_.begin(), start_.end() - 1);
        board.forEachTile(
            [&](Cell c, const Tile& t) { cells_[static_cast<size_t>(next_[static_cast<size_t>(t.kind)]++)] = c; });
    }
    int kinds() const { return static_cast<int>(start_.size()) - 1; }
    int size(int k) const { return start_[static_cast<size_t>(k) + 1] - start_[static_cast<size_t>(k)]; }
    Cell at(int k, int i) const { return cells_[static_cast<size_t>(start_[static_cast<size_t>(k)] + i)]; }
    bool cleared() const {
        for (int k = 0; k < kinds(); ++k)
            if (size(k) >= 2) return false;
        return true;
    }

private:
    std::vector<int> start_, next_;
    std::vector<Cell> cells_;
};

// On a board that does not slide, removing tiles only frees cells: a kind that its own links can clear
// now is cleared in any order of play that clears the board, so taking it first blocks nothing. Such a
// kind is one whose only two tiles link, one where a linking pair holds an unlocked bomb, or four
// unlocked tiles that pair off now. Appends the links to `out`.
bool forcedKind(const BoardModel& board, const Groups& groups, std::vector<Move>& out) {
    for (int k = 0; k < groups.kinds(); ++k) {
        const int n = groups.size(k);
        if (n < 2) continue;
        bool locks = false;
        for (int i = 0; i < n; ++i) locks |= board.at(groups.at(k, i)).locked;
        if (n == 2 && !locks && board.connects(groups.at(k, 0), groups.at(k, 1))) {
            out.push_back({groups.at(k, 0), groups.at(k, 1)});
            return true;
        }
        for (int i = 0; i < n; ++i) {
            const Tile& bomb = board.at(groups.at(k, i));
            if (!bomb.explosive || bomb.locked) continue;
            for (int j = 0; j < n; ++j)
                if (j != i && board.connects(groups.at(k, i), groups.at(k, j))) {
                    out.push_back({groups.at(k, i), groups.at(k, j)});
                    return true;
                }
        }
        if (n == 4 && !locks) {
            static constexpr int kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
            for (const auto& p : kPairings)
                for (int flip = 0; flip < 2; ++flip) {
                    const Cell a = groups.at(k, p[flip * 2]), b = groups.at(k, p[flip * 2 + 1]);
                    const Cell c = groups.at(k, p[2 - flip * 2]), d = groups.at(k, p[3 - flip * 2]);
                    if (!board.connects(a, b)) continue;
                    BoardModel after = board;
                    after.take(a, b);
                    if (!after.connects(c, d)) continue;
                    out.push_back({a, b});
                    out.push_back({c, d});
                    return true;
                }
        }
    }
    return false;
}

// Whether only free cells, or `other`, lie behind `c` on its line, away from the side the board slides to.
bool lastInLine(const BoardModel& board, Cell c, Cell other) {
    int dc = 0, dr = 0;
    switch (board.rules().slide) {
        case Slide::Left: dc = 1; break;
        case Slide::Right: dc = -1; break;
        case Slide::Up: dr = 1; break;
        case Slide::Down: dr = -1; break;
        case Slide::None: return true;
    }
    for (Cell n{c.column + dc, c.row + dr}; board.onBoard(n); n = {n.column + dc, n.row + dr})
        if (board.occupied(n) && !(n == other)) return false;
    return true;
}

// On a board that slides, a link that moves no other tile (its two tiles last in their lines, behind them
// only free cells) leaves every other tile where it would be without it, now and after any later link,
// since tiles never change lines: the rest of the board only gains free cells. So a kind whose only two
// tiles link that way, unlocked, is cleared first without loss. Appends the link to `out`.
bool forcedTrailingKind(const BoardModel& board, const Groups& groups, std::vector<Move>& out) {
    for (int k = 0; k < groups.kinds(); ++k) {
        if (groups.size(k) != 2) continue;
        const Cell a = groups.at(k, 0), b = groups.at(k, 1);
        if (board.at(a).locked || board.at(b).locked) continue;
        if (!lastInLine(board, a, b) || !lastInLine(board, b, a) || !board.connects(a, b)) continue;
        out.push_back({a, b});
        return true;
    }
    return false;
}

// The links the board allows, in the order the search tries them: kinds on two tiles first, nearer pairs
// first.
void linksOf(const BoardModel& board, const Groups& groups, std::vector<Move>& moves) {
    thread_local std::vector<std::pair<int, Move>> ranked;
    ranked.clear();
    for (int k = 0; k < groups.kinds(); ++k) {
        const int n = groups.size(k);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const Cell a = groups.at(k, i), b = groups.at(k, j);
                if (!board.connects(a, b)) continue;
                const int distance = std::abs(a.column - b.column) + std::abs(a.row - b.row);
                ranked.push_back({(n == 2 ? 0 : 1000) + distance, {a, b}});
            }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    moves.clear();
    for (const auto& r : ranked) moves.push_back(r.second);
}

// The board with its kinds numbered 0 up, in order of first appearance, and how many there are.
BoardModel renumbered(const BoardModel& board, int& kinds) {
    BoardModel out = board;
    std::unordered_map<int, int> dense;
    for (Cell c : board.tiles()) {
        Tile tile = board.at(c);
        const auto [it, added] = dense.emplace(tile.kind, static_cast<int>(dense.size()));
        tile.kind = it->second;
        out.place(c, tile);
    }
    kinds = static_cast<int>(dense.size());
    return out;
}

class Search {
public:
    Search(long positions, int kinds) : budget_(positions), kinds_(kinds) {
        dead_.reserve(static_cast<size_t>(std::min(positions, 1L << 16)));
    }

    // Passes of growing size over the same dead positions, each trying the links in another order: a
    // board that one order makes hard is often easy in another, and a dead position stays dead.
    int solve(const BoardModel& root) {
        for (long pass = 0, limit = kFirstPass;; ++pass, limit *= 2) {
            passEnd_ = std::min(budget_, positions_ + limit);
            shuffle_ = pass > 0;
            random_.seed(static_cast<uint32_t>(pass));
            order_.clear();
            frame(0).board = root;
            const int result = run(0);
            if (result >= 0 || positions_ >= budget_) return result;
        }
    }

    long positions() const { return positions_; }
    std::vector<Move>& order() { return order_; }

private:
    // One level of the search: its board, the board's tiles by kind and the links tried from it. Kept
    // from pass to pass, so a position costs no allocation once the search has been that deep.
    struct Frame {
        BoardModel board;
        Groups groups;
        std::vector<Move> moves;
    };
    Frame& frame(size_t depth) {
        while (frames_.size() <= depth) frames_.emplace_back();
        return frames_[depth];
    }

    // 1: cleared, 0: dead, -1: out of budget. The board is frame(depth)'s; order_ holds the links from
    // the root when cleared.
    int run(size_t depth) {
        Frame& here = frame(depth);
        BoardModel& board = here.board;
        const uint64_t key = board.hash();
        if (dead_.count(key)) return 0;
        here.groups.assign(board, kinds_);
        if (here.groups.cleared()) return 1;
        if (positions_ >= passEnd_) return -1;
        ++positions_;
        const size_t mark = order_.size();
        const bool still = board.rules().slide == Slide::None;
        size_t done = order_.size();
        while (still ? forcedKind(board, here.groups, order_) : forcedTrailingKind(board, here.groups, order_)) {
            for (; done < order_.size(); ++done) board.take(order_[done].first, order_[done].second);
            here.groups.assign(board, kinds_);
        }
        if (here.groups.cleared()) return 1;
        linksOf(board, here.groups, here.moves);
        if (shuffle_) std::shuffle(here.moves.begin(), here.moves.end(), random_);
        for (size_t m = 0; m < here.moves.size(); ++m) {
            const Move move = here.moves[m];
            Frame& next = frame(depth + 1);
            next.board = frames_[depth].board;
            next.board.take(move.first, move.second);
            order_.push_back(move);
            const int result = run(depth + 1);
            if (result == 1) return 1;
            order_.pop_back();
            if (result < 0) {
                order_.resize(mark);
                return -1;
            }
        }
        order_.resize(mark);
        dead_.insert(key);
        return 0;
    }

    static constexpr long kFirstPass = 256;
    long budget_, positions_ = 0, passEnd_ = 0;
    int kinds_;
    bool shuffle_ = false;
    std::minstd_rand random_;
    std::unordered_set<uint64_t> dead_;
    std::vector<Move> order_;
    std::deque<Frame> frames_;  // a deque: a frame stays put while deeper ones are added
};

}  // namespace

bool cleared(const BoardModel& board) { return !board.hasMatchableKind(); }

std::vector<Move> links(const BoardModel& board) {
    int kinds = 0;
    const BoardModel dense = renumbered(board, kinds);
    std::vector<Move> moves;
    linksOf(dense, Groups(dense, kinds), moves);
    return moves;
}

Solution solve(const BoardModel& board, long positions) {
    int kinds = 0;
    const BoardModel dense = renumbered(board, kinds);
    Search search(positions, kinds);
    const int result = search.solve(dense);
    Solution solution;
    solution.positions = search.positions();
    solution.verdict = result > 0 ? Verdict::Solvable : result == 0 ? Verdict::Unsolvable : Verdict::Unknown;
    if (result > 0) solution.order = std::move(search.order());
    return solution;
}

bool replay(BoardModel board, const std::vector<Move>& order) {
    for (const Move& move : order) {
        if (!board.link(move.second, move.first)) return false;
        board.take(move.first, move.second);
    }
    return cleared(board);
}

}  // namespace board
