// How hard a deal is to play by chance: the share of random play-outs (each link drawn at random from
// those the board allows) that get stuck with tiles of a kind still paired on the board. The play-outs
// draw from their own sequence, seeded by the board, so the game's random sequence is left alone and a
// board always measures the same.
#pragma once
#include "board/board_model.h"

namespace board {

// Play-outs a deal is measured with: some 10 ms natively on the largest shipped board.
constexpr int kDifficultyPlayouts = 32;
// Boards of more tiles than this are not measured (the largest shipped board has 112).
constexpr int kDifficultyMostTiles = 256;

// The share (0 to 1) of `playouts` random play-outs that get stuck.
double stuckShare(const BoardModel& board, int playouts = kDifficultyPlayouts);

}  // namespace board
