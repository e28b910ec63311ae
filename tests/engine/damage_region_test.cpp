// The damage of a partial redraw: the rectangles never overlap and hold every pixel added, a rectangle
// that meets another joins it only where the box round both wastes little, and too many are merged.
#include "engine/render/damage_region.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::string show(const PixelRect& r) {
    return "[" + std::to_string(r.x0) + " " + std::to_string(r.y0) + " " + std::to_string(r.x1) + " " +
           std::to_string(r.y1) + "]";
}

// Each pixel of every added rectangle lies in exactly one of the region's.
void expectCoversOnce(const DamageRegion& region, const std::vector<PixelRect>& added, int side) {
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const PixelRect pixel{x, y, x + 1, y + 1};
            int in = 0;
            for (const PixelRect& r : region.rects()) in += r.contains(pixel);
            ASSERT_LE(in, 1) << "rectangles overlap at " << x << "," << y;
            for (const PixelRect& a : added) {
                if (a.contains(pixel)) {
                    ASSERT_EQ(in, 1) << "pixel " << x << "," << y << " of " << show(a) << " lost";
                }
            }
        }
}

struct Case {
    const char* what;
    std::vector<PixelRect> added;
    long long area;  // of the region afterwards
    size_t rects;
};

TEST(DamageRegion, JoinsOnlyWhatCostsLittleToJoin) {
    const Case cases[] = {
        {"one", {{10, 10, 20, 20}}, 100, 1},
        {"held by the first", {{10, 10, 20, 20}, {12, 12, 18, 18}}, 100, 1},
        {"nearly the same place: one box", {{10, 10, 20, 20}, {10, 11, 20, 21}}, 110, 1},
        {"side by side: one box", {{10, 10, 20, 20}, {20, 10, 30, 20}}, 200, 1},
        {"a thin bar under a square it touches: cut, not boxed", {{0, 40, 100, 48}, {40, 0, 60, 40}}, 800 + 800, 2},
        {"a square over a long bar: the square less the bar", {{0, 40, 100, 48}, {40, 30, 60, 50}}, 800 + 200 + 40, 3},
        {"far apart: kept apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamageRegion region;
        for (const PixelRect& r : c.added) region.add(r);
        EXPECT_EQ(region.area(), c.area);
        EXPECT_EQ(region.rects().size(), c.rects);
        expectCoversOnce(region, c.added, 110);
    }
}

TEST(DamageRegion, ARectangleAddedWholeIsHeldByOne) {
    DamageRegion region;
    const std::vector<PixelRect> added{{0, 40, 100, 48}, {40, 0, 60, 40}, {30, 30, 50, 60}};
    region.add(added[0]);
    region.add(added[1]);
    region.addWhole(added[2]);
    EXPECT_TRUE(region.holds(added[2])) << "a turned draw must not be cut by the clip";
    expectCoversOnce(region, added, 110);
}

TEST(DamageRegion, RandomRectanglesStayCoveredWithoutOverlapsAndFew) {
    std::mt19937 rng(20270103);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 40; ++round) {
        DamageRegion region;
        std::vector<PixelRect> added;
        for (int n = 1 + pick(30); n > 0; --n) {
            const int x = pick(60), y = pick(60);
            // Squares, thin bars and specks, as sparks, timer bars and tiles are.
            const int w = 1 + pick(pick(3) == 0 ? 60 : 12), h = 1 + pick(pick(3) == 0 ? 60 : 12);
            added.push_back({x, y, x + w, y + h});
            region.add(added.back());
            ASSERT_LE(region.rects().size(), DamageRegion::maxRects);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expectCoversOnce(region, added, 125);
    }
}

}  // namespace
