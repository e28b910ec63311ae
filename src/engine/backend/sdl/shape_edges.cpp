#include "engine/backend/sdl/shape_edges.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/picture_raster.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr float minEdgesTexels = 256 * 256;  // smaller shapes stay whole: one copy, little memory
// Long thin ones (a timer bar) are cut too: as it shrinks, its start and middle stay as they were drawn.
constexpr float minEdgesLength = 512;
constexpr int minMiddle = 8;                // an axis is cut when its middle is at least this long
}  // namespace

std::vector<EdgeSpan> edgeSpans(float from, float to, int pad, int edge, int whole, float texelsPerPixel,
                                bool wholePixels) {
    std::vector<EdgeSpan> spans;
    // Written as negated comparisons so that a NaN is turned away along with empty spans and zero
    // scales.
    if (!(to > from) || !(texelsPerPixel > 0)) return spans;
    const float margin = pad / texelsPerPixel, side = edge / texelsPerPixel;
    auto add = [&](int s0, int s1, float d0, float d1, bool middle = false) {
        // Neighbouring pieces pass the same boundary value, so both round to the same pixel and
        // still meet.
        if (wholePixels) {
            d0 = std::round(d0);
            d1 = std::round(d1);
        }
        if (d1 > d0 && s1 > s0) spans.push_back({s0, s1, d0, d1, middle});
    };
    if (edge == 0) {
        add(0, whole + 2 * pad, from - margin, to + margin);
        return spans;
    }
    // With pad 2, edge 10, scale 1 and a box from 0 to 100, texels 0-12 land on -2..10, texel 12
    // alone on 10..90, and texels 13-25 on 90..102.
    add(0, pad + edge, from - margin, from + side);
    add(pad + edge, pad + edge + 1, from + side, to - side, true);
    add(pad + edge + 1, 2 * pad + 2 * edge + 1, to - side, to + margin);
    return spans;
}

bool SdlRenderer::edgesSource(const PictureDesc& desc, Vec2 drawSize, Source& out) {
    const float shorter = std::min(drawSize.x, drawSize.y);
    if (!(shorter > 0) || !std::isfinite(drawSize.x) || !std::isfinite(drawSize.y)) return false;
    // The shorter side in texels as whole shapes step it; the longer follows at the same scale.
    const int side = std::min(raster::quantiseSize(shorter), maxShapeEdge);
    const float perPixel = side / shorter;
    const int edge = raster::shapeEdgeTexels(desc, static_cast<float>(side));
    if (edge == 0) return false;
    const bool wide = drawSize.x >= drawSize.y;
    const float boxW = wide ? drawSize.x * perPixel : static_cast<float>(side);
    const float boxH = wide ? static_cast<float>(side) : drawSize.y * perPixel;
    if (boxW * boxH < minEdgesTexels && std::max(boxW, boxH) < minEdgesLength) return false;
    const int edgeX = boxW >= 2 * edge + minMiddle ? edge : 0, edgeY = boxH >= 2 * edge + minMiddle ? edge : 0;
    if (edgeX == 0 && edgeY == 0) return false;
    const int w = edgeX ? 2 * edgeX + 1 : side, h = edgeY ? 2 * edgeY + 1 : side;
    ShapeKey key{desc.shape, desc.cornerRadius, desc.thickness, desc.softness, w, h, side};
    auto found = shapes_.find(key);
    if (found == shapes_.end()) {
        raster::Pixels pixels = shapePixels(key, [desc, boxW, boxH, edgeX, edgeY] {
            return raster::rasteriseShapeEdges(desc, boxW, boxH, edgeX, edgeY, shapePad);
        });
        if (pixels.empty()) return preparing_;  // queued while preparing: the shape is not wanted whole
        const Uint8 middle = static_cast<Uint8>(pixels.at(shapePad + w / 2, shapePad + h / 2) >> 24);
        SDL_Texture* t = upload(pixels);
        if (!t) return false;
        found = shapes_.emplace(key, ShapeEntry{t, 0, middle}).first;
    }
    found->second.lastUsed = frameNumber_;
    out = Source{};
    out.texture = found->second.texture;
    out.texW = w + 2 * shapePad;
    out.texH = h + 2 * shapePad;
    out.edgeX = edgeX;
    out.edgeY = edgeY;
    out.texelsPerPixel = perPixel;
    out.middleAlpha = found->second.middleAlpha;
    out.aspect = drawSize.x / drawSize.y;
    return true;
}

void SdlRenderer::drawEdges(const Source& src, const PictureDraw& draw, Vec2 size) {
    const float x0 = draw.center.x - size.x / 2, y0 = draw.center.y - size.y / 2;
    const std::vector<EdgeSpan> xs = edgeSpans(x0, x0 + size.x, shapePad, src.edgeX, src.texW - 2 * shapePad,
                                               src.texelsPerPixel, softwareSampling_);
    const std::vector<EdgeSpan> ys = edgeSpans(y0, y0 + size.y, shapePad, src.edgeY, src.texH - 2 * shapePad,
                                               src.texelsPerPixel, softwareSampling_);
    for (const EdgeSpan& y : ys)
        for (const EdgeSpan& x : xs) {
            const SDL_FRect to{x.dst0, y.dst0, x.dst1 - x.dst0, y.dst1 - y.dst0};
            // The middle is one texel stretched: plain colour, or nothing, needs no stretched copy (whose
            // blending goes through a temporary surface of the whole middle).
            const bool middle = x.middle && y.middle;
            // A middle of partial alpha, say 128, passes both tests and is copied like the edges.
            if (middle && src.middleAlpha == 0) continue;
            if (middle && src.middleAlpha == 255) {
                fillRect(to, draw.tint);
                continue;
            }
            copy(src.texture, SDL_Rect{x.src0, y.src0, x.src1 - x.src0, y.src1 - y.src0}, to, 0, SDL_FPoint{},
                 draw.tint);
        }
}

void SdlRenderer::fillRect(const SDL_FRect& rect, Color color) {
    // Where the software renderer fills it: the rectangle cut to whole pixels, as copies are.
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    const SDL_Color c = toSdl(color);
    const PixelRect at{x, y, x + std::max(static_cast<int>(rect.w), 1), y + std::max(static_cast<int>(rect.h), 1)};
    if (measuredPiece(Piece{at, nullptr, {}, (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a})) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
}

}  // namespace engine
