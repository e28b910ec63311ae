// Random play-outs over the model: each takes a link drawn from those the board allows until the board
// is cleared or none is left.
#include "board/board_difficulty.h"

#include <random>

#include "board/board_solver.h"

namespace board {

double stuckShare(const BoardModel& board, int playouts) {
    if (playouts <= 0) return 0;
    std::mt19937_64 random(board.hash());
    int stuck = 0;
    for (int p = 0; p < playouts; ++p) {
        BoardModel play = board;
        while (!cleared(play)) {
            const std::vector<Move> moves = links(play);
            if (moves.empty()) {
                ++stuck;
                break;
            }
            const Move& move = moves[static_cast<size_t>(random() % moves.size())];
            play.take(move.first, move.second);
        }
    }
    return static_cast<double>(stuck) / playouts;
}

}  // namespace board
