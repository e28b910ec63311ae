// Bitmaps as raster pixels for the SDL renderer: SDL surfaces read into straight-alpha pixels, placed on
// a padded canvas, and colour emoji rendered from the emoji font, cropped and centred in a square. Plain
// functions with no renderer state, so a worker thread can rasterise a scene's emoji before the window's
// renderer exists (picture_preload.h).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/backend/sdl/picture_raster.h"

namespace engine {

// Level-0 pixels with the transparent margin, and where the picture's own box sits in them.
struct BitmapImage {
    raster::Pixels base;
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
};

// Copies an SDL surface into straight-alpha ARGB words.
raster::Pixels readSurface(SDL_Surface* surface);

// Places a w x h region of `src` in a transparent canvas whose sides are multiples of 8, so the halved
// levels keep the picture's box at the same texture coordinates.
raster::Pixels placeOnCanvas(const raster::Pixels& src, int sx, int sy, int w, int h, int boxW, int boxH, int& boxX,
                             int& boxY);

// The one lock every SDL_ttf call is made under: SDL_ttf does not promise that calls on several threads,
// even on fonts of their own, are safe (they share FreeType and SDL's surfaces), so the threads that
// render emoji and texts ahead take turns there and share only the work around it.
std::mutex& ttfMutex();

// The first colour emoji font installed, at its one bitmap size; null without one. What went wrong on the
// way goes to `problems` as log lines (the caller logs them: a worker thread must not).
TTF_Font* openEmojiFont(std::vector<std::string>& problems);

// Renders an emoji, cropped to its visible glyph and centred in a square, colour bled under its
// transparent texels; on failure, what went wrong ("is not in the emoji font", ...) and `out` unset.
std::string renderEmoji(TTF_Font* font, const std::vector<uint32_t>& codepoints, BitmapImage& out);

}  // namespace engine
