// Large rectangular shapes (rects, rounded rects and their outlines) kept as their edges: rows and
// columns past a side's edge repeat up to the middle, so the texture holds each side's edge texels and
// one middle texel, and a draw stretches the middle. A 1080p panel then costs tens of kilobytes and a
// fraction of a millisecond to rasterise instead of megabytes and tens of milliseconds.
#pragma once
#include <vector>

namespace engine {

// One piece of a draw along an axis: texels [src0, src1) land on output pixels [dst0, dst1).
struct EdgeSpan {
    int src0 = 0, src1 = 0;
    float dst0 = 0, dst1 = 0;
    bool middle = false;  // the one middle texel
};

// The pieces along one axis of a box drawn over output pixels [from, to), from a texture axis of `pad`
// margin texels either side of `edge` texels, one middle texel and `edge` texels again (or, with edge 0,
// of `whole` texels), at `texelsPerPixel`. With `wholePixels` every boundary is rounded to a pixel, so
// pieces drawn by a renderer that cuts positions to whole pixels neither overlap nor part; a piece
// rounded to nothing is left out.
std::vector<EdgeSpan> edgeSpans(float from, float to, int pad, int edge, int whole, float texelsPerPixel,
                                bool wholePixels);

}  // namespace engine
