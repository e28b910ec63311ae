/*
 * Turns font and surface pixels into padded ARGB images. An emoji goes from code points to UTF-8,
 * through SDL_ttf into a surface, is copied out by readSurface, cropped, and laid on a canvas by
 * placeOnCanvas before its colour is bled. The font comes from openEmojiFont, which tries the
 * candidate files in order. No state is kept between calls except the one mutex, which is held
 * around the SDL_ttf calls and released for the pixel work.
 */
#include "engine/backend/sdl/bitmap_raster.h"

#include <algorithm>
#include <cstring>

#include "engine/backend/sdl/font_files.h"
#include "engine/core/asset_file.h"

namespace engine {
namespace {

constexpr int emojiStrike = 109;  // the one bitmap size Noto Color Emoji carries
constexpr int bitmapPad = 4;      // transparent margin round loaded bitmaps (halves to 1 at level 2)

void appendUtf8(std::string& out, uint32_t cp) {
    // Surrogates and values past the Unicode range have no valid UTF-8 form, so they become the
    // replacement character U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

raster::Pixels readSurface(SDL_Surface* surface) {
    raster::Pixels out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // A failed conversion gives an image of zero size, which renderEmoji then reports as blank.
    if (!argb) return out;
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    SDL_LockSurface(argb);
    // Rows are copied one by one because the surface's pitch may exceed width * 4, while the
    // output is packed without gaps.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.argb[static_cast<size_t>(y) * out.width], static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return out;
}

raster::Pixels placeOnCanvas(const raster::Pixels& src, int sx, int sy, int w, int h, int boxW, int boxH, int& boxX,
                             int& boxY) {
    raster::Pixels out;
    // Rounds up to a multiple of 8: a box of 109 with both margins is 117 and gets a canvas of
    // 120, so boxX is 5.
    auto roundUp8 = [](int v) { return (v + 7) / 8 * 8; };
    out.width = roundUp8(boxW + 2 * bitmapPad);
    out.height = roundUp8(boxH + 2 * bitmapPad);
    out.argb.assign(static_cast<size_t>(out.width) * out.height, 0);
    boxX = (out.width - boxW) / 2;
    boxY = (out.height - boxH) / 2;
    // The region is centred in the box, and the box in the canvas. A region larger than its box
    // would get a negative offset here, so callers pass a box at least as large as w x h.
    int ox = boxX + (boxW - w) / 2, oy = boxY + (boxH - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.at(ox + x, oy + y) = src.at(sx + x, sy + y);
    return out;
}

std::mutex& ttfMutex() {
    static std::mutex m;
    return m;
}

TTF_Font* openEmojiFont(std::vector<std::string>& problems) {
    for (const std::string& path : emojiFontFiles()) {
        std::string unreadable;
        const AssetRead found = regularAssetFile(path, "", unreadable);
        // A refused file is logged and the search goes on, so problems can hold lines even when a
        // font is returned.
        if (found == AssetRead::Refused) problems.push_back("render: cannot open emoji font " + unreadable);
        if (found != AssetRead::Read) continue;
        const std::lock_guard ttf(ttfMutex());
        if (TTF_Font* font = TTF_OpenFont(path.c_str(), emojiStrike)) return font;
        problems.push_back("render: cannot open emoji font " + path + ": " + TTF_GetError());
    }
    problems.push_back("render: no colour emoji font found (install fonts-noto-color-emoji)");
    return nullptr;
}

std::string renderEmoji(TTF_Font* font, const std::vector<uint32_t>& codepoints, BitmapImage& out) {
    std::string utf8;
    for (uint32_t cp : codepoints) appendUtf8(utf8, cp);
    SDL_Surface* surface = nullptr;
    {
        const std::lock_guard ttf(ttfMutex());
        // Checks just the first code point of a sequence; the rest are left to the rendering. The
        // empty test comes first, as it guards codepoints[0].
        if (codepoints.empty() || !TTF_GlyphIsProvided32(font, codepoints[0])) return "is not in the emoji font";
        surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return std::string("failed to render: ") + TTF_GetError();
    }
    raster::Pixels glyph = readSurface(surface);
    SDL_FreeSurface(surface);
    {
        // SDL_ttf keeps every glyph's pixels it rendered (70 kB an emoji); selecting the strike again lets
        // them go, now that they are copied out.
        const std::lock_guard ttf(ttfMutex());
        TTF_SetFontSize(font, emojiStrike);
    }
    // Crop to the visible glyph and centre it in a square, so every emoji fills its box the same way.
    int x0 = glyph.width, y0 = glyph.height, x1 = -1, y1 = -1;
    // Finds the bounding box of texels with alpha above 8, so an almost invisible haze does not
    // widen the crop.
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if ((glyph.at(x, y) >> 24) > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no texel passed the threshold, and the box would be meaningless.
    if (x1 < 0) return "rendered blank";
    // A glyph of 100 x 80 gets a side of 100, so placeOnCanvas leaves 10 empty rows above and
    // below it within the box.
    int w = x1 - x0 + 1, h = y1 - y0 + 1, side = std::max(w, h);
    out.base = placeOnCanvas(glyph, x0, y0, w, h, side, side, out.boxX, out.boxY);
    out.boxW = out.boxH = side;
    raster::bleedColour(out.base);
    return "";
}

}  // namespace engine
