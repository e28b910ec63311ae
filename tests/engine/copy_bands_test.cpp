// Large stretched copies cut into pieces of whole source texels: the pieces tile the copy on whole output
// pixels in order, skip what lies outside the output, and a cut vignette looks as the whole one did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/copy_bands.h"
#include "engine/core/math.h"
#include "engine/backend/sdl/picture_raster.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

TEST(CopyBandsTest, PiecesTileTheCopyOnWholePixels) {
    const struct {
        SDL_Rect from;
        SDL_FRect to;
        Vec2 output;
        int firstColumn, lastColumn, firstRow, lastRow;  // source texels the pieces must cover
    } cases[] = {
        {{0, 0, 59, 38}, {-240.3f, -210.5f, 2400, 1500}, {1920, 1080}, 5, 53, 5, 32},  // a vignette past every edge
        {{2, 3, 40, 20}, {10.5f, 20.25f, 900, 700}, {1920, 1080}, 0, 39, 0, 19},      // wholly inside
        {{0, 0, 10, 200}, {0, 0, 100, 100}, {1920, 1080}, 0, 9, 0, 199},              // shrunk: many rows a piece
    };
    for (const auto& c : cases) {
        const std::vector<CopyBand> pieces = copyBands(c.from, c.to, 48, c.output.x, c.output.y);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.front().from.x, c.from.x + c.firstColumn);
        EXPECT_EQ(pieces.front().from.y, c.from.y + c.firstRow);
        EXPECT_EQ(pieces.back().from.x + pieces.back().from.w, c.from.x + c.lastColumn + 1);
        EXPECT_EQ(pieces.back().from.y + pieces.back().from.h, c.from.y + c.lastRow + 1);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const CopyBand& p = pieces[i];
            EXPECT_EQ(p.to.x, std::round(p.to.x));
            EXPECT_EQ(p.to.y, std::round(p.to.y));
            EXPECT_LE(p.to.w, 48 + c.to.w / c.from.w) << "a piece far wider than asked";
            EXPECT_LE(p.to.h, 48 + c.to.h / c.from.h) << "a piece far taller than asked";
            EXPECT_LT(p.to.x, c.output.x);
            EXPECT_LT(p.to.y, c.output.y);
            EXPECT_GT(p.to.x + p.to.w, 0);
            EXPECT_GT(p.to.y + p.to.h, 0);
            if (i == 0) continue;
            const CopyBand& before = pieces[i - 1];
            if (p.from.y == before.from.y) {
                EXPECT_EQ(p.from.x, before.from.x + before.from.w) << "columns skipped or repeated";
                EXPECT_EQ(p.to.x, before.to.x + before.to.w) << "pieces overlap or part";
                EXPECT_EQ(p.to.y, before.to.y);
                EXPECT_EQ(p.to.h, before.to.h);
            } else {
                EXPECT_EQ(p.from.y, before.from.y + before.from.h) << "rows skipped or repeated";
                EXPECT_EQ(p.to.y, before.to.y + before.to.h) << "rows overlap or part";
                EXPECT_EQ(p.from.x, pieces.front().from.x) << "a row starts where the first did";
                EXPECT_EQ(p.to.x, pieces.front().to.x);
            }
        }
    }
    // Nothing to cut: the copy comes back whole.
    const SDL_Rect one{0, 0, 1, 1};
    const SDL_FRect dot{0, 0, 800, 3};
    const std::vector<CopyBand> whole = copyBands(one, dot, 48, 1920, 1080);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].to.w, 800);
    EXPECT_EQ(whole[0].to.h, 3);
}

// A vignette larger than the target, drawn in pieces, still matches the exact shape everywhere.
TEST(CopyBandsTest, ABandedVignetteMatchesTheExactShape) {
    const PictureDesc ring = *Picture::shape(ShapeKind::Ring, 0, 0.35f, 0.6f).desc();
    const Vec2 target{960, 540}, size = target * 1.25f, center = target / 2;
    auto r = makeSoftwareRenderer(target);
    r->beginFrame(Color::clear());
    r->drawPicture(Picture(std::make_shared<PictureDesc>(ring)), {center, size});
    r->endFrame();
    const FrameImage img = r->readFrame();
    ASSERT_FALSE(img.empty());
    const float side = std::max(size.x, size.y);
    float worst = 0;
    for (int y = 0; y < 540; y += 2)
        for (int x = 0; x < 960; x += 3) {
            const float px = x + 0.5f - center.x, py = y + 0.5f - center.y;
            const float expected = raster::shapeCoverage(ring, side, side, px * side / size.x, py * side / size.y);
            worst = std::max(worst, std::fabs(img.at(x, y).a - expected));
        }
    EXPECT_LT(worst, 0.06f);
}

}  // namespace
}  // namespace engine
