// The clearing search: depth first, dead positions remembered, forced links taken on still boards.
#include "board/board_solver.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace board {

namespace {

// Tiles grouped by kind, the groups in order of kind.
std::vector<std::vector<Cell>> byKind(const BoardModel& board) {
    std::vector<Cell> cells = board.tiles();
    std::stable_sort(cells.begin(), cells.end(), [&](Cell a, Cell b) { return board.at(a).kind < board.at(b).kind; });
    std::vector<std::vector<Cell>> groups;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i == 0 || board.at(cells[i]).kind != board.at(cells[i - 1]).kind) groups.emplace_back();
        groups.back().push_back(cells[i]);
    }
    return groups;
}

// On a board that does not slide, a kind whose only two tiles are unlocked and link is cleared by that
// link in any order of play that clears the board; taking it first frees cells and blocks nothing.
bool forcedLink(const BoardModel& board, Move& move) {
    for (const std::vector<Cell>& group : byKind(board)) {
        if (group.size() != 2 || board.at(group[0]).locked || board.at(group[1]).locked) continue;
        if (board.connects(group[0], group[1])) {
            move = {group[0], group[1]};
            return true;
        }
    }
    return false;
}

class Search {
public:
    explicit Search(long positions) : budget_(positions) {
        dead_.reserve(static_cast<size_t>(std::min(positions, 1L << 16)));
    }

    // 1: cleared, 0: dead, -1: out of budget. order_ holds the links from the root when cleared.
    int run(const BoardModel& start) {
        if (cleared(start)) return 1;
        const uint64_t key = start.hash();
        if (dead_.count(key)) return 0;
        if (++positions_ > budget_) return -1;
        const size_t mark = order_.size();
        BoardModel board = start;
        if (board.rules().slide == Slide::None) {
            Move forced;
            while (forcedLink(board, forced)) {
                board.take(forced.first, forced.second);
                order_.push_back(forced);
            }
            if (cleared(board)) return 1;
        }
        for (const Move& move : links(board)) {
            BoardModel next = board;
            next.take(move.first, move.second);
            order_.push_back(move);
            const int result = run(next);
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
    long positions() const { return positions_; }
    std::vector<Move>& order() { return order_; }

private:
    long budget_, positions_ = 0;
    std::unordered_set<uint64_t> dead_;
    std::vector<Move> order_;
};

}  // namespace

bool cleared(const BoardModel& board) { return !board.hasMatchableKind(); }

std::vector<Move> links(const BoardModel& board) {
    struct Ranked {
        Move move;
        int rank;
    };
    std::vector<Ranked> ranked;
    for (const std::vector<Cell>& group : byKind(board))
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j)
                if (board.connects(group[i], group[j])) {
                    const int distance =
                        std::abs(group[i].column - group[j].column) + std::abs(group[i].row - group[j].row);
                    ranked.push_back({{group[i], group[j]}, (group.size() == 2 ? 0 : 1000) + distance});
                }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    std::vector<Move> moves;
    moves.reserve(ranked.size());
    for (const Ranked& r : ranked) moves.push_back(r.move);
    return moves;
}

Solution solve(const BoardModel& board, long positions) {
    Search search(positions);
    const int result = search.run(board);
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
