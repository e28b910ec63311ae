// Stretched, tinted, blended copies into plain pixels: the same pixels whatever clip cuts them (and however
// the rows are shared out), SDL's blend mode up to rounding, and nothing where the source is
// clear.
#include "engine/backend/sdl/stretch_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using engine::PixelSpan;
using engine::stretchBlend;
using engine::StretchRect;

struct Image {
    int width, height;
    std::vector<uint32_t> pixels;
    Image(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    PixelSpan span() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A source with every channel varying, so any shift in where a pixel samples shows.
Image pattern(int w, int h) {
    Image img(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(40 + (x * 37 + y * 11) % 200) << 24) |
                                                         (static_cast<uint32_t>(x * 53 % 256) << 16) |
                                                         (static_cast<uint32_t>(y * 71 % 256) << 8) |
                                                         static_cast<uint32_t>((x + y) * 29 % 256);
    return img;
}

int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

TEST(StretchBlend, ClippedPiecesGiveTheWholeCopysPixels) {
    struct Case {
        const char* what;
        int srcW, srcH;
        StretchRect from;
        int dstW, dstH;
        StretchRect to;
        uint8_t r, g, b, a;
        int tile;  // clip pieces of tile x tile pixels
    };
    const Case cases[] = {
        {"a vignette stretched over a large window (rows shared out)",
         24,
         16,
         {0, 0, 24, 16},
         1200,
         700,
         {-40, -30, 1280, 760},
         0,
         0,
         0,
         64,
         97},
        {"part of a texture, shrunk", 64, 64, {5, 7, 50, 40}, 90, 70, {3, 2, 31, 23}, 255, 255, 255, 255, 5},
        {"a one-texel middle stretched along one axis",
         9,
         9,
         {4, 0, 1, 9},
         300,
         40,
         {10, 5, 280, 9},
         200,
         120,
         90,
         180,
         13},
        {"reaching past every side of the output",
         7,
         5,
         {0, 0, 7, 5},
         50,
         40,
         {-13, -9, 80, 61},
         255,
         255,
         255,
         200,
         7},
    };
    for (const Case& c : cases) {
        Image src = pattern(c.srcW, c.srcH);
        Image whole(c.dstW, c.dstH, 0xFF204060), pieces = whole;
        stretchBlend(src.span(), c.from, whole.span(), c.to, {0, 0, c.dstW, c.dstH}, c.r, c.g, c.b, c.a);
        for (int y = 0; y < c.dstH; y += c.tile)
            for (int x = 0; x < c.dstW; x += c.tile)
                stretchBlend(src.span(), c.from, pieces.span(), c.to, {x, y, c.tile, c.tile}, c.r, c.g, c.b, c.a);
        EXPECT_TRUE(whole.pixels == pieces.pixels) << c.what;
        EXPECT_NE(whole.pixels, Image(c.dstW, c.dstH, 0xFF204060).pixels) << c.what << ": nothing was drawn";
    }
}

TEST(StretchBlend, BlendsAsSdlsBlendModeDoesUpToRounding) {
    // SDL: colour and alpha tinted, colour weighted by alpha, over the destination weighted by the rest,
    // truncating at each of those three steps where stretchBlend rounds.
    auto sdl = [](uint32_t s, uint32_t d, int r, int g, int b, int a) {
        const int sa = channel(s, 24) * a / 255;
        const int mod[3] = {b, g, r};
        uint32_t out = static_cast<uint32_t>(sa + (255 - sa) * channel(d, 24) / 255) << 24;
        for (int k = 0; k < 3; ++k) {
            const int sc = channel(s, 8 * k) * mod[k] / 255 * sa / 255;
            out |= static_cast<uint32_t>(sc + (255 - sa) * channel(d, 8 * k) / 255) << (8 * k);
        }
        return out;
    };
    struct Case {
        uint32_t source, under;
        uint8_t r, g, b, a;
    };
    const Case cases[] = {
        {0x80FF0000, 0xFF0000FF, 255, 255, 255, 255},  // half-clear red over blue
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 64},         // a vignette's black over white
        {0xC0336699, 0x80102030, 200, 100, 50, 150},   // any tint over a half-clear destination
        {0xFF123456, 0xFFABCDEF, 255, 255, 255, 255},  // opaque: replaces
    };
    for (const Case& c : cases) {
        // One texel stretched over many pixels: every pixel samples it alone.
        Image src(1, 1, c.source), dst(6, 4, c.under);
        stretchBlend(src.span(), {0, 0, 1, 1}, dst.span(), {0, 0, 6, 4}, {0, 0, 6, 4}, c.r, c.g, c.b, c.a);
        const uint32_t want = sdl(c.source, c.under, c.r, c.g, c.b, c.a);
        for (uint32_t got : dst.pixels)
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_LE(std::abs(channel(got, shift) - channel(want, shift)), 2)
                    << std::hex << c.source << " over " << c.under << ": got " << got << ", SDL gives " << want;
    }
}

TEST(StretchBlend, ABlackTintDarkensAsANearlyBlackOneDoes) {
    // Black takes its own way (alpha alone); a tint of 1/255 adds no colour at this alpha, so the two agree.
    Image src = pattern(12, 9);
    Image black = pattern(300, 200), nearly = black;
    stretchBlend(src.span(), {0, 0, 12, 9}, black.span(), {-7, -5, 320, 215}, {0, 0, 300, 200}, 0, 0, 0, 64);
    stretchBlend(src.span(), {0, 0, 12, 9}, nearly.span(), {-7, -5, 320, 215}, {0, 0, 300, 200}, 1, 1, 1, 64);
    EXPECT_TRUE(black.pixels == nearly.pixels);
    EXPECT_NE(black.pixels, pattern(300, 200).pixels);
}

TEST(StretchBlend, SamplesBetweenTexelsAndStopsAtTheEdges) {
    // Red and blue texels stretched over 16 pixels: the outer pixels are the texels themselves, and the
    // colour moves from one to the other in between.
    Image src(2, 1, 0), dst(16, 1, 0xFF000000);
    src.pixels = {0xFFFF0000, 0xFF0000FF};
    stretchBlend(src.span(), {0, 0, 2, 1}, dst.span(), {0, 0, 16, 1}, {0, 0, 16, 1}, 255, 255, 255, 255);
    EXPECT_EQ(dst.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.at(15, 0), 0xFF0000FFu);
    for (int x = 1; x < 16; ++x) {
        EXPECT_LE(channel(dst.at(x, 0), 16), channel(dst.at(x - 1, 0), 16)) << x;
        EXPECT_GE(channel(dst.at(x, 0), 0), channel(dst.at(x - 1, 0), 0)) << x;
    }
    EXPECT_GT(channel(dst.at(8, 0), 16), 0);
    EXPECT_GT(channel(dst.at(8, 0), 0), 0);
}

TEST(StretchBlend, LeavesPixelsAloneWhereNothingIsDrawn) {
    Image src = pattern(8, 8), dst = pattern(40, 30);
    const std::vector<uint32_t> before = dst.pixels;
    Image clear(8, 8, 0x00FFFFFF);
    stretchBlend(clear.span(), {0, 0, 8, 8}, dst.span(), {0, 0, 40, 30}, {0, 0, 40, 30}, 255, 255, 255, 255);
    EXPECT_TRUE(dst.pixels == before) << "a clear source";
    stretchBlend(src.span(), {0, 0, 8, 8}, dst.span(), {0, 0, 40, 30}, {0, 0, 40, 30}, 255, 255, 255, 0);
    EXPECT_TRUE(dst.pixels == before) << "a clear tint";
    stretchBlend(src.span(), {0, 0, 8, 8}, dst.span(), {50, 0, 40, 30}, {0, 0, 40, 30}, 255, 255, 255, 255);
    EXPECT_TRUE(dst.pixels == before) << "outside the output";
    stretchBlend(src.span(), {0, 0, 8, 8}, dst.span(), {0, 0, 40, 30}, {10, 10, 0, 5}, 255, 255, 255, 255);
    EXPECT_TRUE(dst.pixels == before) << "an empty clip";
    stretchBlend(src.span(), {20, 20, 8, 8}, dst.span(), {0, 0, 40, 30}, {0, 0, 40, 30}, 255, 255, 255, 255);
    EXPECT_TRUE(dst.pixels == before) << "a source rectangle outside the source";
}

}  // namespace
