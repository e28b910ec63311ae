#include "engine/backend/sdl/stretch_blend.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/backend/sdl/run_parallel.h"

namespace engine {
namespace {

// A band is worth a thread from about a millisecond of work.
constexpr long long bandPixels = 120000;
constexpr int maxBands = 8;

// Where each output pixel along an axis samples: the two texels and the second one's weight (0..256),
// centres aligned as SDL's linear scaling does, clamped to the source's edges.
struct Taps {
    std::vector<int> first, second;
    std::vector<uint32_t> weight;
};

void taps(int srcLength, int dstLength, int fromOut, int toOut, Taps& out) {
    const int n = toOut - fromOut;
    out.first.resize(n);
    out.second.resize(n);
    out.weight.resize(n);
    const long long step = (static_cast<long long>(srcLength) << 16) / dstLength;
    for (int i = 0; i < n; ++i) {
        long long pos = step / 2 - 32768 + static_cast<long long>(fromOut + i) * step;
        pos = std::clamp(pos, 0LL, static_cast<long long>(srcLength - 1) << 16);
        const int whole = static_cast<int>(pos >> 16);
        out.first[i] = whole;
        out.second[i] = std::min(whole + 1, srcLength - 1);
        out.weight[i] = static_cast<uint32_t>(((pos & 0xFFFF) + 128) >> 8);
    }
}

// Two 8-bit channels at once, in the low bytes of each 16-bit half: v * f / 255, rounded.
inline uint32_t scale255Pair(uint32_t v, uint32_t f) {
    uint32_t t = v * f + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t scale255(uint32_t v, uint32_t f) {
    uint32_t t = v * f + 128;
    return (t + (t >> 8)) >> 8;
}

// All four channels of p towards q by w/256.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t keep = 256 - w;
    const uint32_t rb = (((p & 0x00FF00FFu) * keep + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((p >> 8) & 0x00FF00FFu) * keep + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

void stretchBlend(const PixelSpan& src, StretchRect from, const PixelSpan& dst, StretchRect to, StretchRect clip,
                  uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0 || to.w <= 0 || to.h <= 0) return;
    const int fx0 = std::max(from.x, 0), fy0 = std::max(from.y, 0);
    const int fx1 = std::min(from.x + from.w, src.width), fy1 = std::min(from.y + from.h, src.height);
    if (fx0 >= fx1 || fy0 >= fy1) return;
    const int x0 = std::max({to.x, clip.x, 0}), y0 = std::max({to.y, clip.y, 0});
    const int x1 = std::min({to.x + to.w, clip.x + clip.w, dst.width});
    const int y1 = std::min({to.y + to.h, clip.y + clip.h, dst.height});
    if (x0 >= x1 || y0 >= y1) return;
    // The mapping is the whole copy's, whatever part the clip leaves.
    Taps across, down;
    taps(from.w, to.w, x0 - to.x, x1 - to.x, across);
    taps(from.h, to.h, y0 - to.y, y1 - to.y, down);
    const int firstColumn = across.first.front(), lastColumn = across.second.back();
    for (int& c : across.first) c -= firstColumn;
    for (int& c : across.second) c -= firstColumn;
    auto texelRow = [&](int row) {
        return src.pixels + static_cast<size_t>(std::clamp(from.y + row, fy0, fy1 - 1)) * src.pitch;
    };
    auto column = [&](int c) { return std::clamp(from.x + c, fx0, fx1 - 1); };
    const bool white = r == 255 && g == 255 && b == 255, black = r == 0 && g == 0 && b == 0;
    // The tinted colour, weighted by its alpha, over what is there weighted by the rest: SDL's blend
    // mode.
    auto tinted = [&](uint32_t s, uint32_t sa, uint32_t& rb, uint32_t& gg) {
        if (white) {
            rb = scale255Pair(s & 0x00FF00FF, sa);
            gg = scale255((s >> 8) & 0xFF, sa);
        } else {
            rb = (scale255(scale255((s >> 16) & 0xFF, r), sa) << 16) | scale255(scale255(s & 0xFF, b), sa);
            gg = scale255(scale255((s >> 8) & 0xFF, g), sa);
        }
    };
    auto over = [](uint32_t d, uint32_t sa, uint32_t rb, uint32_t gg) {
        const uint32_t keep = 255 - sa;
        const uint32_t outRb = rb + scale255Pair(d & 0x00FF00FF, keep);
        const uint32_t outAg = ((sa << 16) | gg) + scale255Pair((d >> 8) & 0x00FF00FF, keep);
        return outRb | (outAg << 8);
    };
    // Each output row first mixes its two source rows over the columns it uses.
    auto blendRows = [&](int top, int bottom) {
        std::vector<uint32_t> mixed(static_cast<size_t>(lastColumn - firstColumn + 1));
        for (int y = top; y < bottom; ++y) {
            const uint32_t* row0 = texelRow(down.first[y - y0]);
            const uint32_t* row1 = texelRow(down.second[y - y0]);
            const uint32_t wy = down.weight[y - y0];
            for (int c = firstColumn; c <= lastColumn; ++c)
                mixed[c - firstColumn] = lerp(row0[column(c)], row1[column(c)], wy);
            uint32_t* out = dst.pixels + static_cast<size_t>(y) * dst.pitch;
            if (black) {
                // Only the source's alpha counts: what is there is darkened by it.
                for (int x = x0; x < x1; ++x) {
                    const int i = x - x0;
                    const uint32_t wx = across.weight[i];
                    const uint32_t alpha =
                        ((mixed[across.first[i]] >> 24) * (256 - wx) + (mixed[across.second[i]] >> 24) * wx) >> 8;
                    const uint32_t sa = scale255(alpha, a);
                    if (sa != 0) out[x] = over(out[x], sa, 0, 0);
                }
                continue;
            }
            if (firstColumn == lastColumn) {
                // One source column (a gradient, the middle of an edge): the row is one colour.
                const uint32_t sa = scale255(mixed[0] >> 24, a);
                if (sa == 0) continue;
                uint32_t rb, gg;
                tinted(mixed[0], sa, rb, gg);
                if (sa == 255) {
                    std::fill(out + x0, out + x1, 0xFF000000u | rb | (gg << 8));
                } else {
                    for (int x = x0; x < x1; ++x) out[x] = over(out[x], sa, rb, gg);
                }
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const int i = x - x0;
                const uint32_t s = lerp(mixed[across.first[i]], mixed[across.second[i]], across.weight[i]);
                const uint32_t sa = scale255(s >> 24, a);
                if (sa == 0) continue;  // blending nothing leaves the pixel as it was
                uint32_t rb, gg;
                tinted(s, sa, rb, gg);
                out[x] = over(out[x], sa, rb, gg);
            }
        }
    };
    // A large copy (a vignette over the window) is shared out in bands of rows.
    const long long area = static_cast<long long>(x1 - x0) * (y1 - y0);
    const int bands =
        static_cast<int>(std::max<long long>(1, std::min<long long>({area / bandPixels, y1 - y0, maxBands})));
    const int rows = y1 - y0;
    std::vector<std::function<void()>> pieces;
    for (int k = 0; k < bands; ++k)
        pieces.push_back(
            [&, top = y0 + rows * k / bands, bottom = y0 + rows * (k + 1) / bands] { blendRows(top, bottom); });
    runInParallel(pieces, maxBands);
}

}  // namespace engine
