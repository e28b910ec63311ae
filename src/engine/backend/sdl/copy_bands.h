// Large stretched copies on SDL's software renderer, cut into pieces of whole source texels: SDL blends a
// stretched copy through a temporary surface of its whole destination (10 MB for a vignette over a 1080p
// window), a piece through one of its own size; and a redraw cut by a clip scales again only the pieces
// it meets. Linear filtering then stops at each piece's edges, which for the soft pictures stretched this
// far moves a pixel by a unit or two of 255.
#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

struct CopyBand {
    SDL_Rect from;
    SDL_FRect to;
};

// Pieces of at most about maxSide output pixels a side (at least one source texel each) on whole output
// pixels, so they neither overlap nor part, row by row; pieces wholly outside the output are left out.
// Along an axis of under two source texels or with no extent the copy is not cut.
std::vector<CopyBand> copyBands(const SDL_Rect& from, const SDL_FRect& to, float maxSide, float outputWidth,
                                float outputHeight);

}  // namespace engine
