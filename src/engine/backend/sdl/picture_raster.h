// Software pixel work for the SDL renderer: anti-aliased coverage of the procedural shapes, half-size
// reductions for small draws, colour bleeding under transparent pixels, polylines for the software target
// (whose triangle rasteriser is too coarse for thin fringes), and the size steps that keep the shape cache
// small. Plain functions on owned pixel buffers; no SDL types, no errors (bad sizes give an
// empty buffer).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/picture.h"

namespace engine::raster {

// Straight-alpha pixels as 0xAARRGGBB words, rows top to bottom, no row padding.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    bool empty() const { return argb.empty(); }
    uint32_t& at(int x, int y) { return argb[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// White coverage of the shape filling a width x height box, inside a transparent margin of `pad` pixels
// on every side (so a rotated or scaled draw keeps a soft edge). The result is (width + 2 pad) wide.
// With a sample box the shape is laid out in a box of that size and squeezed into width x height, as a
// draw stretching it would show it (a circle stretched to an ellipse, at the raster's own aspect ratio).
Pixels rasteriseShape(const PictureDesc& desc, int width, int height, int pad, Vec2 sampleBox = {});

// Texels from a side of a width x height box (the shorter side given) within which a rectangular shape
// (Rect, RoundRect, RoundRectOutline) changes; past them, rows and columns repeat up to the middle. 0 for
// the other shapes.
int shapeEdgeTexels(const PictureDesc& desc, float shorterSide);

// A rectangular shape in a boxW x boxH box kept as its edges: along an axis with edge texels E > 0, the E
// texels of each side with one middle texel between (2 E + 1 in all); along an axis with E = 0, the whole
// box (which is then a whole number of texels). Inside a margin of `pad` transparent texels, as above.
Pixels rasteriseShapeEdges(const PictureDesc& desc, float boxW, float boxH, int edgeX, int edgeY, int pad);

// The shape's coverage (0..1) at a point given in pixels from the centre of a width x height box.
float shapeCoverage(const PictureDesc& desc, float width, float height, float px, float py);

// Half of each dimension (rounded up), each pixel the alpha-weighted mean of its 2 x 2 block.
Pixels halve(const Pixels& src);

// Gives fully transparent pixels the colour of their visible neighbours so linear filtering of straight
// alpha does not draw dark fringes.
void bleedColour(Pixels& pixels);

// Blends a round-joined, round-capped polyline (the union of its segments' capsules) with an anti-aliased
// edge into ARGB pixels the caller owns (`pitch` in bytes), the way alpha blending would. The width runs from
// startWidth at the first point to endWidth at the last, in proportion to the length covered.
void blendPolyline(uint32_t* pixels, int width, int height, int pitch, const std::vector<Vec2>& points, float startWidth,
                   float endWidth, Color color);

// Blends an axis-aligned rectangle whose colour runs from `top` to `bottom` into ARGB pixels (partly
// covered edge pixels get partial alpha).
void blendGradient(uint32_t* pixels, int width, int height, int pitch, float x0, float y0, float x1, float y1, Color top,
                   Color bottom);

// The smallest step size >= pixels; steps grow by about 12 % so a scaling animation rasterises rarely.
int quantiseSize(float pixels);
// A width:height ratio (<= 1) rounded to about 3 % steps.
float quantiseRatio(float ratio);

}  // namespace engine::raster
