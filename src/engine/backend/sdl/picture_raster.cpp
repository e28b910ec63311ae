/*
 * Turns shape descriptions into white pixels with coverage as alpha, and draws lines and gradients
 * into memory the caller owns, all on the CPU. Both shape rasterisers pick a sample point per
 * texel and hand it to shapeCoverage, which works out a signed distance and maps it to 0..1. Lines
 * and gradients work out coverage per target pixel and mix their colour in through blendOver. The
 * two quantise functions round sizes and ratios so that nearby draws can share one raster. No
 * state is kept between calls, so work on separate buffers can run on different threads.
 */
#include "engine/backend/sdl/picture_raster.h"

#include <algorithm>
#include <cmath>

namespace engine::raster {
namespace {

// Signed distance to a centred box with rounded corners: negative inside, zero on the edge. With
// hx 10, hy 5 and radius 2, the point (10, 0) gives qx 2 and qy -3, so 2 + 0 - 2 = 0; the centre
// gives 0 - 3 - 2 = -5.
float boxDistance(float px, float py, float hx, float hy, float radius) {
    float qx = std::fabs(px) - hx + radius;
    float qy = std::fabs(py) - hy + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Expects r, g, b in 0..255 and a in 0..1; larger values would spill into the neighbouring
// channel's bits. Colour is weighted by the source alpha alone, as SDL's blend mode does, while
// alpha accumulates.
uint32_t blendOver(uint32_t dst, float r, float g, float b, float a) {
    float da = (dst >> 24) / 255.0f;
    float dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
    auto mix = [a](float s, float d) { return static_cast<uint32_t>(std::lround(s * a + d * (1 - a))); };
    uint32_t oa = static_cast<uint32_t>(std::lround((a + da * (1 - a)) * 255));
    return (oa << 24) | (mix(r, dr) << 16) | (mix(g, dg) << 8) | mix(b, db);
}

// Share of the pixel [cell, cell + 1] that lies between lo and hi. For lo 2.25 and hi 5, cell 2
// gives 3 - 2.25 = 0.75, and cell 1 gives a negative length that clamps to 0.
float overlap(float lo, float hi, int cell) { return std::clamp(std::min(hi, cell + 1.0f) - std::max(lo, float(cell)), 0.0f, 1.0f); }
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float shapeCoverage(const PictureDesc& desc, float width, float height, float px, float py) {
    float shorter = std::min(width, height);
    float soft = std::max(desc.softness, 0.0f) * shorter;
    // A soft edge fades out exactly at the box border, so the shape itself sits half the blur inside.
    float hx = std::max(width / 2 - soft / 2, 0.0f);
    float hy = std::max(height / 2 - soft / 2, 0.0f);
    // Corner radius and thickness are fractions of the shrunken box's shorter side, not of the
    // full box. For 100 x 60 with softness 0.2, soft is 12, hx 44, hy 24 and inner 48.
    float inner = 2 * std::min(hx, hy);
    float thickness = std::clamp(desc.thickness, 0.0f, 1.0f) * inner;
    float d = 0;
    switch (desc.shape) {
        case ShapeKind::Rect: d = boxDistance(px, py, hx, hy, 0); break;
        case ShapeKind::RoundRect:
            d = boxDistance(px, py, hx, hy, std::clamp(desc.cornerRadius, 0.0f, 0.5f) * inner);
            break;
        case ShapeKind::Circle: d = std::sqrt(px * px + py * py) - inner / 2; break;
        case ShapeKind::Ring:
            // Folds the disc's distance about the middle of the band, so both rims become edges.
            // With inner 48 and thickness 8, radii 24 and 16 both give 0 and radius 20 gives -4.
            d = std::fabs(std::sqrt(px * px + py * py) - inner / 2 + thickness / 2) - thickness / 2;
            break;
        case ShapeKind::RoundRectOutline: {
            float box = boxDistance(px, py, hx, hy, std::clamp(desc.cornerRadius, 0.0f, 0.5f) * inner);
            // The same fold applied to the box: the outer edge stays at box = 0 and the inner one
            // falls at box = -thickness.
            d = std::fabs(box + thickness / 2) - thickness / 2;
            break;
        }
    }
    // A hard edge ramps over one pixel, with half coverage exactly on the outline. Taking this
    // branch for small blurs also keeps smoothstep from dividing by a zero width.
    if (soft <= 1) return std::clamp(0.5f - d, 0.0f, 1.0f);
    return 1 - smoothstep(-soft / 2, soft / 2, d);
}

Pixels rasteriseShape(const PictureDesc& desc, int width, int height, int pad, Vec2 sampleBox) {
    Pixels out;
    if (width <= 0 || height <= 0 || pad < 0) return out;
    out.width = width + 2 * pad;
    out.height = height + 2 * pad;
    // The margin is transparent white rather than transparent black, so filtering across the
    // border does not darken the edge.
    out.argb.assign(static_cast<size_t>(out.width) * out.height, 0x00FFFFFFu);
    // Circles keep their round shape in the box's shorter edge.
    const float boxW = sampleBox.x > 0 ? sampleBox.x : static_cast<float>(width);
    const float boxH = sampleBox.y > 0 ? sampleBox.y : static_cast<float>(height);
    // Converts raster pixels to box units. A circle in a 100 x 50 raster with a 100 x 100 sample
    // box has sy 2, so row 0 samples at (0.5 - 25) * 2 = -49 and the circle comes out squashed to
    // half height.
    const float sx = boxW / width, sy = boxH / height;
    for (int y = 0; y < height; ++y) {
        float py = (y + 0.5f - height / 2.0f) * sy;
        for (int x = 0; x < width; ++x) {
            float px = (x + 0.5f - width / 2.0f) * sx;
            float c = shapeCoverage(desc, boxW, boxH, px, py);
            uint32_t a = static_cast<uint32_t>(std::lround(c * 255));
            out.at(x + pad, y + pad) = (a << 24) | 0x00FFFFFFu;
        }
    }
    return out;
}

int shapeEdgeTexels(const PictureDesc& desc, float shorterSide) {
    if (desc.shape != ShapeKind::Rect && desc.shape != ShapeKind::RoundRect && desc.shape != ShapeKind::RoundRectOutline)
        return 0;
    if (!(shorterSide > 0)) return 0;
    // What shapeCoverage reaches in from a side: the corner, the outline, the blur, and two texels of slack
    // for the anti-aliased edge and for filtering at the join.
    const float soft = std::max(desc.softness, 0.0f) * shorterSide;
    const float inner = std::max(shorterSide - soft, 0.0f);
    const float corner = desc.shape == ShapeKind::Rect ? 0 : std::clamp(desc.cornerRadius, 0.0f, 0.5f) * inner;
    const float outline = desc.shape == ShapeKind::RoundRectOutline ? std::clamp(desc.thickness, 0.0f, 1.0f) * inner : 0;
    // The blur counts in full: the outline sits soft / 2 inside the side and the fade runs another
    // soft / 2 inwards. A RoundRect with shorter side 100, softness 0.25 and cornerRadius 0.25 has
    // soft 25, inner 75 and corner 18.75, which gives 45.75, rounded up to 46.
    return static_cast<int>(std::ceil(corner + outline + soft + 2));
}

Pixels rasteriseShapeEdges(const PictureDesc& desc, float boxW, float boxH, int edgeX, int edgeY, int pad) {
    Pixels out;
    if (!(boxW > 0) || !(boxH > 0) || edgeX < 0 || edgeY < 0 || pad < 0) return out;
    // Where texel i of an axis samples the box, from the box's centre.
    auto samples = [](float box, int edge) {
        std::vector<float> at;
        if (edge == 0) {
            // The whole axis is sampled at pixel centres, at least one of them; a box of 4 gives
            // -1.5, -0.5, 0.5, 1.5.
            const int n = std::max(1, static_cast<int>(std::lround(box)));
            for (int i = 0; i < n; ++i) at.push_back(i + 0.5f - n / 2.0f);
            return at;
        }
        // Near side, middle, far side, in ascending order. A box of 100 with edge 3 gives -49.5,
        // -48.5, -47.5, 0, 47.5, 48.5, 49.5, so the single middle texel stands for the repeated
        // stretch.
        for (int i = 0; i < edge; ++i) at.push_back(i + 0.5f - box / 2);
        at.push_back(0);
        for (int i = edge - 1; i >= 0; --i) at.push_back(box / 2 - i - 0.5f);
        return at;
    };
    const std::vector<float> xs = samples(boxW, edgeX), ys = samples(boxH, edgeY);
    // An unsliced axis uses its rounded sample count as the box size, so the outline lines up with
    // the texels: a box of 10.4 has 10 samples and is treated as 10 wide.
    const float width = edgeX == 0 ? static_cast<float>(xs.size()) : boxW;
    const float height = edgeY == 0 ? static_cast<float>(ys.size()) : boxH;
    out.width = static_cast<int>(xs.size()) + 2 * pad;
    out.height = static_cast<int>(ys.size()) + 2 * pad;
    out.argb.assign(static_cast<size_t>(out.width) * out.height, 0x00FFFFFFu);
    for (size_t y = 0; y < ys.size(); ++y)
        for (size_t x = 0; x < xs.size(); ++x) {
            const float c = shapeCoverage(desc, width, height, xs[x], ys[y]);
            out.at(static_cast<int>(x) + pad, static_cast<int>(y) + pad) = (static_cast<uint32_t>(std::lround(c * 255)) << 24) | 0x00FFFFFFu;
        }
    return out;
}

Pixels halve(const Pixels& src) {
    Pixels out;
    if (src.empty()) return out;
    out.width = std::max(1, (src.width + 1) / 2);
    out.height = std::max(1, (src.height + 1) / 2);
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // With an odd size the last column or row is read twice instead of running
                    // past the end, so n is 4 for each block.
                    int sx = std::min(2 * x + dx, src.width - 1), sy = std::min(2 * y + dy, src.height - 1);
                    uint32_t p = src.at(sx, sy);
                    uint32_t a = p >> 24;
                    sa += a;
                    // Weighting by alpha keeps the colour of transparent pixels out of the mean.
                    // One opaque red pixel among three transparent ones stays full red, with alpha
                    // (255 + 2) / 4 = 64.
                    sr += ((p >> 16) & 0xFF) * a;
                    sg += ((p >> 8) & 0xFF) * a;
                    sb += (p & 0xFF) * a;
                    ++n;
                }
            }
            uint32_t pixel = 0;
            if (sa > 0) {
                uint32_t r = (sr + sa / 2) / sa, g = (sg + sa / 2) / sa, b = (sb + sa / 2) / sa;
                pixel = (((sa + n / 2) / n) << 24) | (r << 16) | (g << 8) | b;
            } else {
                // A fully transparent block has no weights to divide by; it keeps its first
                // pixel's colour, so bled colour survives the halving.
                pixel = src.at(std::min(2 * x, src.width - 1), std::min(2 * y, src.height - 1)) & 0x00FFFFFFu;
            }
            out.at(x, y) = pixel;
        }
    }
    return out;
}

void bleedColour(Pixels& pixels) {
    if (pixels.empty()) return;
    // Two passes reach the pixels a bilinear tap can touch from a visible one, even after a halving.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads from a snapshot. Reading the buffer being written would let colour run
        // on along the scan direction within a single pass.
        Pixels src = pixels;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                if (src.at(x, y) >> 24) continue;
                uint32_t sr = 0, sg = 0, sb = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= pixels.width || ny >= pixels.height) continue;
                        uint32_t p = src.at(nx, ny);
                        // In the second pass bled pixels (alpha 0, colour set) spread further too.
                        bool usable = (p >> 24) != 0 || (pass > 0 && (p & 0x00FFFFFFu) != 0);
                        if (!usable) continue;
                        sr += (p >> 16) & 0xFF;
                        sg += (p >> 8) & 0xFF;
                        sb += p & 0xFF;
                        ++n;
                    }
                }
                // Alpha stays 0, so only the hidden colour changes. A pixel with no usable
                // neighbour keeps what it had.
                if (n) pixels.at(x, y) = ((sr / n) << 16) | ((sg / n) << 8) | (sb / n);
            }
        }
    }
}

// Works in two stages: the segments first write their coverage into a scratch buffer, then each
// pixel is blended once, so a translucent line does not darken where segments overlap. Points are
// cast to int here and must be finite; executePolyline checks that before calling.
void blendPolyline(uint32_t* pixels, int width, int height, int pitch, const std::vector<Vec2>& points, float startWidth,
                   float endWidth, Color color) {
    const float widest = std::max(startWidth, endWidth);
    if (!pixels || width <= 0 || height <= 0 || points.empty() || !(startWidth >= 0) || !(endWidth >= 0) ||
        !(widest > 0))
        return;
    // Half a pixel beyond the half width is where the anti-aliased edge reaches zero.
    float reach = widest / 2 + 0.5f;
    // Coverage is the max over segments, so joints neither darken nor leave gaps. Thinner than a pixel,
    // a piece fades instead of thinning further.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    int x0 = std::max(0, static_cast<int>(std::floor(minX - reach))), y0 = std::max(0, static_cast<int>(std::floor(minY - reach)));
    int x1 = std::min(width - 1, static_cast<int>(std::ceil(maxX + reach))), y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY + reach)));
    if (x0 > x1 || y0 > y1) return;
    int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    std::vector<float> cover(static_cast<size_t>(bw) * bh, 0.0f);
    // A lone point counts as one segment from the point to itself, which draws a dot of the widest
    // width.
    size_t segments = std::max<size_t>(1, points.size() - 1);
    float total = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) total += (points[i + 1] - points[i]).length();
    float covered = 0;
    for (size_t i = 0; i < segments; ++i) {
        Vec2 a = points[i], b = points[std::min(i + 1, points.size() - 1)];
        Vec2 ab = b - a;
        const float length = ab.length();
        // The width follows the length covered: wa at a, wb at b.
        const float wa = total > 0 ? startWidth + (endWidth - startWidth) * (covered / total) : widest;
        // Advanced between wa and wb, so this segment's end width is the next one's start width.
        // For points at x 0, 10 and 40 with widths 2 to 6, the joint gets 2 + 4 * 10 / 40 = 3.
        covered += length;
        const float wb = total > 0 ? startWidth + (endWidth - startWidth) * (covered / total) : widest;
        const float segReach = std::max(wa, wb) / 2 + 0.5f;
        int sx0 = std::max(x0, static_cast<int>(std::floor(std::min(a.x, b.x) - segReach)));
        int sx1 = std::min(x1, static_cast<int>(std::ceil(std::max(a.x, b.x) + segReach)));
        int sy0 = std::max(y0, static_cast<int>(std::floor(std::min(a.y, b.y) - segReach)));
        int sy1 = std::min(y1, static_cast<int>(std::ceil(std::max(a.y, b.y) + segReach)));
        float len2 = ab.sqrLength();
        for (int y = sy0; y <= sy1; ++y) {
            for (int x = sx0; x <= sx1; ++x) {
                Vec2 p{x + 0.5f, y + 0.5f};
                // Clamping to the segment's ends makes distance there radial, which is what rounds
                // the caps and joints.
                float t = len2 > 0 ? std::clamp(Vec2::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                float d = (p - (a + ab * t)).length();
                float w = wa + (wb - wa) * t;
                // A width of 4 gives 0.5 at distance 2, its edge. A width of 0.5 gives 0.75 * 0.5
                // = 0.375 on the centre line.
                float c = std::clamp(w / 2 + 0.5f - d, 0.0f, 1.0f) * std::min(w, 1.0f);
                float& slot = cover[static_cast<size_t>(y - y0) * bw + (x - x0)];
                slot = std::max(slot, c);
            }
        }
    }
    float alpha = clamp01(color.a);
    float cr = clamp01(color.r) * 255, cg = clamp01(color.g) * 255, cb = clamp01(color.b) * 255;
    for (int y = y0; y <= y1; ++y) {
        // pitch counts bytes, so the row is found through a byte pointer before going back to
        // pixels.
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = x0; x <= x1; ++x) {
            float a = alpha * cover[static_cast<size_t>(y - y0) * bw + (x - x0)];
            if (a <= 0) continue;
            row[x] = blendOver(row[x], cr, cg, cb, a);
        }
    }
}

void blendGradient(uint32_t* pixels, int width, int height, int pitch, float x0, float y0, float x1, float y1, Color top,
                   Color bottom) {
    if (!pixels || !(x1 > x0) || !(y1 > y0)) return;
    // The last column is the one holding x1, excluded when x1 falls on a pixel border: 1.25 to 4
    // covers columns 1 to 3.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))), ix1 = std::min(width - 1, static_cast<int>(std::ceil(x1)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(height - 1, static_cast<int>(std::ceil(y1)) - 1);
    for (int y = iy0; y <= iy1; ++y) {
        // An edge row's centre can lie outside the rectangle, so the clamp keeps its colour from
        // passing top or bottom.
        float t = std::clamp((y + 0.5f - y0) / (y1 - y0), 0.0f, 1.0f);
        Color c = Color::lerp(top, bottom, t);
        float rowCover = overlap(y0, y1, y);
        float r = clamp01(c.r) * 255, g = clamp01(c.g) * 255, b = clamp01(c.b) * 255;
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        uint32_t solid = (255u << 24) | (static_cast<uint32_t>(std::lround(r)) << 16) |
                         (static_cast<uint32_t>(std::lround(g)) << 8) | static_cast<uint32_t>(std::lround(b));
        float rowAlpha = clamp01(c.a) * rowCover;
        for (int x = ix0; x <= ix1; ++x) {
            float a = rowAlpha * overlap(x0, x1, x);
            if (a >= 1) {
                // Opaque run up to the last fully covered pixel.
                int end = std::min(ix1, static_cast<int>(std::floor(x1)) - 1);
                // A pixel reaches full alpha only in an opaque, fully covered row, so the rest of
                // the run needs no blending. With x1 at 9.5 the fill ends at pixel 8, and pixel 9
                // is blended at half.
                std::fill(row + x, row + std::max(x, end) + 1, solid);
                x = std::max(x, end);
            } else if (a > 0) {
                row[x] = blendOver(row[x], r, g, b, a);
            }
        }
    }
}

// Above 8, sizes follow 8 * 1.12^k, rounded up. For 20, log(2.5) / log(1.12) is about 8.09, so k
// is 9 and 22.18 becomes 23. The small tolerances keep a value already on a step from jumping to
// the next, and the final max keeps the result from falling below the request.
int quantiseSize(float pixels) {
    if (!(pixels > 0)) return 1;
    if (pixels <= 8) return static_cast<int>(std::ceil(pixels));
    constexpr float growth = 1.12f;
    float steps = std::ceil(std::log(pixels / 8) / std::log(growth) - 1e-4f);
    int size = static_cast<int>(std::ceil(8 * std::pow(growth, steps) - 1e-3f));
    return std::max(size, static_cast<int>(std::ceil(pixels)));
}

// Rounds in log space, so steps are even in proportion: 0.5 lies at -23.45 steps, rounds to -23
// and returns about 0.507. Zero, negative and NaN ratios give 1.
float quantiseRatio(float ratio) {
    if (!(ratio > 0)) return 1;
    ratio = std::min(ratio, 1.0f);
    constexpr float step = 1.03f;
    float steps = std::round(std::log(ratio) / std::log(step));
    return std::min(1.0f, std::pow(step, steps));
}

}  // namespace engine::raster
