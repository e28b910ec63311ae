// Large stretched copies cut into bands of whole source rows: the bands tile the copy on whole output
// rows in order, skip what lies outside the output, and a cut vignette looks as the whole one did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/copy_bands.h"
#include "engine/backend/sdl/picture_raster.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

TEST(CopyBandsTest, BandsTileTheCopyOnWholeRows) {
    const struct {
        SDL_Rect from;
        SDL_FRect to;
        float output;
        int firstRow, lastRow;  // source rows the bands must cover
    } cases[] = {
        {{0, 0, 59, 38}, {-240.3f, -210.5f, 2400, 1500}, 1080, 5, 32},  // a vignette past every edge
        {{2, 3, 40, 20}, {10.5f, 20.25f, 900, 700}, 1080, 0, 19},       // wholly inside
        {{0, 0, 10, 200}, {0, 0, 100, 100}, 1080, 0, 199},              // shrunk: many rows a band
    };
    for (const auto& c : cases) {
        const std::vector<CopyBand> bands = copyBands(c.from, c.to, 48, c.output);
        ASSERT_FALSE(bands.empty());
        EXPECT_EQ(bands.front().from.y, c.from.y + c.firstRow);
        EXPECT_EQ(bands.back().from.y + bands.back().from.h, c.from.y + c.lastRow + 1);
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].from.x, c.from.x);
            EXPECT_EQ(bands[i].from.w, c.from.w);
            EXPECT_EQ(bands[i].to.x, c.to.x);
            EXPECT_EQ(bands[i].to.w, c.to.w);
            EXPECT_EQ(bands[i].to.y, std::round(bands[i].to.y));
            EXPECT_LE(bands[i].to.h, 48 + c.to.h / c.from.h) << "a band far taller than asked";
            EXPECT_LT(bands[i].to.y, c.output);
            EXPECT_GT(bands[i].to.y + bands[i].to.h, 0);
            if (i == 0) continue;
            EXPECT_EQ(bands[i].from.y, bands[i - 1].from.y + bands[i - 1].from.h) << "rows skipped or repeated";
            EXPECT_EQ(bands[i].to.y, bands[i - 1].to.y + bands[i - 1].to.h) << "bands overlap or part";
        }
    }
    // Nothing to cut: the copy comes back whole.
    const SDL_Rect one{0, 0, 8, 1};
    const SDL_FRect line{0, 0, 800, 3};
    const std::vector<CopyBand> whole = copyBands(one, line, 48, 1080);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].to.h, 3);
}

// A vignette larger than the target, drawn in bands, still matches the exact shape everywhere.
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
