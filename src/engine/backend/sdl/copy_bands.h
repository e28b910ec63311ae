// Large stretched copies on SDL's software renderer, cut into bands of whole source rows: SDL blends a
// stretched copy through a temporary surface of its whole destination (10 MB for a vignette over a 1080p
// window), a band through one of its own size. Linear filtering then stops at each band's rows, which for
// the soft pictures stretched this far moves a pixel by a unit or two of 255.
#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

struct CopyBand {
    SDL_Rect from;
    SDL_FRect to;
};

// Bands of at most about maxBandHeight output rows (at least one source row each) on whole output rows, so
// they neither overlap nor part; bands wholly outside 0..outputHeight are left out. A copy of under two
// source rows or with no height comes back whole.
std::vector<CopyBand> copyBands(const SDL_Rect& from, const SDL_FRect& to, float maxBandHeight, float outputHeight);

}  // namespace engine
