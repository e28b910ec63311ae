/*
 * Cuts each axis of a stretched copy into spans on its own, then pairs every row span with every
 * column span to make the pieces. If either axis lies wholly outside the output, no pieces result.
 */
#include "engine/backend/sdl/copy_bands.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Span {
    int from, texels;
    float to, extent;
};

// One axis of the copy cut into runs of whole source texels landing on whole output pixels.
std::vector<Span> spans(int from, int texels, float to, float extent, float maxSide, float limit) {
    if (texels < 2 || !(extent > 0) || !(maxSide > 0)) return {{from, texels, to, extent}};
    const float texel = extent / static_cast<float>(texels);
    // With 10 texels over 100 pixels and maxSide 25, a texel covers 10 pixels, so each span takes
    // 2 texels and 20 pixels.
    const int perSpan = std::max(1, static_cast<int>(maxSide / texel));
    std::vector<Span> out;
    for (int k = 0; k < texels; k += perSpan) {
        const int n = std::min(perSpan, texels - k);
        // A span's end and the next one's start round the same value, so they meet exactly: 3
        // texels over 10 pixels, cut singly, have edges 0, 3, 7, 10. A span that rounds to no
        // pixels is dropped.
        const float start = std::round(to + k * texel), end = std::round(to + (k + n) * texel);
        if (end <= start || end <= 0 || start >= limit) continue;
        out.push_back({from + k, n, start, end - start});
    }
    return out;
}

}  // namespace

std::vector<CopyBand> copyBands(const SDL_Rect& from, const SDL_FRect& to, float maxSide, float outputWidth,
                                float outputHeight) {
    const std::vector<Span> rows = spans(from.y, from.h, to.y, to.h, maxSide, outputHeight);
    const std::vector<Span> columns = spans(from.x, from.w, to.x, to.w, maxSide, outputWidth);
    std::vector<CopyBand> pieces;
    pieces.reserve(rows.size() * columns.size());
    for (const Span& r : rows)
        for (const Span& c : columns)
            pieces.push_back({SDL_Rect{c.from, r.from, c.texels, r.texels}, SDL_FRect{c.to, r.to, c.extent, r.extent}});
    return pieces;
}

}  // namespace engine
