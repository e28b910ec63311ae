// Large rectangular shapes kept as their edges: the edges' texels are the whole raster's, the rows and
// columns they leave out repeat the middle one, their pieces tile a draw without overlap or gap, and drawn
// on the software target they match the exact shape as a whole raster does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/picture_raster.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/backend/sdl/shape_edges.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

struct ShapeCase {
    const char* what;
    PictureDesc desc;
    Vec2 size;
};

std::vector<ShapeCase> largeShapes() {
    return {
        {"panel", *Picture::shape(ShapeKind::RoundRect, 0.09f, 0.1f).desc(), {520, 310}},
        {"upright card", *Picture::shape(ShapeKind::RoundRect, 0.14f, 0.1f).desc(), {300, 420}},
        {"outline", *Picture::shape(ShapeKind::RoundRectOutline, 0.08f, 0.012f).desc(), {470, 318}},
        {"thick outline", *Picture::shape(ShapeKind::RoundRectOutline, 0.2f, 0.1f).desc(), {400, 300}},
        {"rect", *Picture::shape(ShapeKind::Rect, 0, 0).desc(), {500, 300}},
        {"soft panel", *Picture::shape(ShapeKind::RoundRect, 0.16f, 0.1f, 0.05f).desc(), {480, 290}},
        {"wide bar", *Picture::shape(ShapeKind::RoundRect, 0.5f, 0.1f).desc(), {1800, 40}},
    };
}

// Every texel of the whole raster equals the texel of the edges raster it is kept as (past the edge: the
// middle one).
TEST(ShapeEdgesTest, EdgesAreTheWholeRastersAndTheRestRepeatsTheMiddle) {
    for (const ShapeCase& c : largeShapes()) {
        const int w = static_cast<int>(c.size.x), h = static_cast<int>(c.size.y), pad = 2;
        const int edge = raster::shapeEdgeTexels(c.desc, static_cast<float>(std::min(w, h)));
        ASSERT_GT(edge, 0) << c.what;
        const int ex = w >= 2 * edge + 8 ? edge : 0, ey = h >= 2 * edge + 8 ? edge : 0;
        ASSERT_TRUE(ex || ey) << c.what;
        const raster::Pixels whole = raster::rasteriseShape(c.desc, w, h, pad);
        const raster::Pixels edges = raster::rasteriseShapeEdges(c.desc, float(w), float(h), ex, ey, pad);
        ASSERT_EQ(edges.width, (ex ? 2 * ex + 1 : w) + 2 * pad) << c.what;
        ASSERT_EQ(edges.height, (ey ? 2 * ey + 1 : h) + 2 * pad) << c.what;
        auto keptAs = [](int i, int n, int e) { return e == 0 ? i : i < e ? i : i >= n - e ? 2 * e + 1 - (n - i) : e; };
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = static_cast<int>(whole.at(x + pad, y + pad) >> 24);
                const int b = static_cast<int>(edges.at(keptAs(x, w, ex) + pad, keptAs(y, h, ey) + pad) >> 24);
                worst = std::max(worst, std::abs(a - b));
            }
        // The middle samples the box's centre, half a texel from the nearest whole-raster sample.
        EXPECT_LE(worst, 1) << c.what;
    }
    // Round shapes have no repeating middle.
    EXPECT_EQ(raster::shapeEdgeTexels(*Picture::shape(ShapeKind::Circle).desc(), 500), 0);
    EXPECT_EQ(raster::shapeEdgeTexels(*Picture::shape(ShapeKind::Ring).desc(), 500), 0);
}

TEST(ShapeEdgesTest, PiecesTileTheDrawOnWholePixels) {
    const struct {
        float from, to;
        int pad, edge, whole;
        float perPixel;
    } cases[] = {
        {100.3f, 740.8f, 2, 30, 0, 1.07f},
        {-50.5f, 600.25f, 2, 12, 0, 1.0f},
        {10.6f, 52.4f, 2, 0, 45, 1.07f},
        {0, 1919.5f, 2, 70, 0, 1.11f},
    };
    for (const auto& c : cases) {
        const std::vector<EdgeSpan> spans = edgeSpans(c.from, c.to, c.pad, c.edge, c.whole, c.perPixel, true);
        ASSERT_EQ(spans.size(), c.edge ? 3u : 1u);
        const int texels = c.edge ? 2 * c.pad + 2 * c.edge + 1 : 2 * c.pad + c.whole;
        EXPECT_EQ(spans.front().src0, 0);
        EXPECT_EQ(spans.back().src1, texels);
        EXPECT_NEAR(spans.front().dst0, c.from - c.pad / c.perPixel, 0.5f);
        EXPECT_NEAR(spans.back().dst1, c.to + c.pad / c.perPixel, 0.5f);
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].dst0, std::round(spans[i].dst0));
            EXPECT_EQ(spans[i].middle, c.edge && i == 1);
            if (i == 0) continue;
            EXPECT_EQ(spans[i].src0, spans[i - 1].src1);
            EXPECT_EQ(spans[i].dst0, spans[i - 1].dst1) << "pieces overlap or part";
        }
        if (c.edge) {
            EXPECT_EQ(spans[1].src1 - spans[1].src0, 1);
        }
    }
}

// Drawn on the software target, at fractional positions and translucent: within the box the coverage is
// the exact shape's as closely as whole rasters get, and no seam shows where the pieces meet.
TEST(ShapeEdgesTest, DrawnEdgesMatchTheExactShape) {
    for (const ShapeCase& c : largeShapes()) {
        if (c.size.x > 600) continue;  // the bar is checked by the raster test
        auto r = makeSoftwareRenderer({640, 480});
        const Vec2 center{320.4f, 240.7f};
        const float alpha = 0.8f;
        r->beginFrame(Color::clear());
        r->drawPicture(Picture(std::make_shared<PictureDesc>(c.desc)), {center, c.size, 0, Color{1, 1, 1, alpha}});
        r->endFrame();
        const FrameImage img = r->readFrame();
        ASSERT_FALSE(img.empty());
        float worstEdge = 0, worstInside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const float px = x + 0.5f - center.x, py = y + 0.5f - center.y;
                auto exact = [&](float qx, float qy) {
                    const bool inBox = std::fabs(qx) < c.size.x / 2 && std::fabs(qy) < c.size.y / 2;
                    return inBox ? alpha * raster::shapeCoverage(c.desc, c.size.x, c.size.y, qx, qy) : 0.0f;
                };
                const float expected = exact(px, py);
                // Within two pixels of an edge, sampling and whole-pixel placement move it.
                bool nearEdge = false;
                for (float dy : {-2.0f, 0.0f, 2.0f})
                    for (float dx : {-2.0f, 0.0f, 2.0f}) nearEdge = nearEdge || std::fabs(exact(px + dx, py + dy) - expected) > 0.01f;
                float& worst = nearEdge ? worstEdge : worstInside;
                worst = std::max(worst, std::fabs(img.at(x, y).a - expected));
            }
        EXPECT_LT(worstInside, 0.03f) << c.what;
        EXPECT_LT(worstEdge, 0.6f) << c.what;
    }
}

}  // namespace
}  // namespace engine
