// Arrow navigation over points: on random grids with holes, from every point and every arrow with a
// point in that half-plane, the answer is the nearest such point (ties to the smaller sideways offset),
// worked out again on whole cells; with none that way, no answer.
#include "engine/ui/spatial_nav.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {
using engine::Vec2;

struct Cell {
    int x, y;
};

int expected(const std::vector<Cell>& cells, size_t from, int dx, int dy) {
    int best = -1;
    long bestDistance = 0, bestSideways = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const long along = (cells[i].x - cells[from].x) * dx + (cells[i].y - cells[from].y) * dy;
        const long sideways = std::labs((cells[i].x - cells[from].x) * dy - (cells[i].y - cells[from].y) * dx);
        if (along <= 0) continue;
        const long distance = along * along + sideways * sideways;
        if (best < 0 || distance < bestDistance || (distance == bestDistance && sideways < bestSideways)) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestSideways = sideways;
        }
    }
    return best;
}

TEST(SpatialNav, EveryArrowWithAPointThatWayReachesTheNearest) {
    std::mt19937 random(7);
    const int arrows[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    int checked = 0, stayed = 0;
    for (int grid = 0; grid < 200; ++grid) {
        const int columns = 2 + static_cast<int>(random() % 15), rows = 2 + static_cast<int>(random() % 9);
        const float pitch = 60 + static_cast<float>(random() % 50), left = -400.5f, top = 310.25f;
        std::vector<Cell> cells;
        std::vector<Vec2> points;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (random() % 100 < 35) {  // sparse boards: the cases that used to get stuck
                    cells.push_back({c, -r});
                    points.push_back({left + c * pitch, top - r * pitch});
                }
        for (size_t from = 0; from < cells.size(); ++from)
            for (const auto& a : arrows) {
                const int want = expected(cells, from, a[0], a[1]);
                const int got = engine::nearestAhead(points[from], {static_cast<float>(a[0]), static_cast<float>(a[1])}, points, pitch / 4);
                ASSERT_EQ(got, want) << "grid " << grid << " from cell " << cells[from].x << "," << cells[from].y
                                     << " arrow " << a[0] << "," << a[1];
                ++checked;
                stayed += want < 0;
            }
    }
    EXPECT_GT(checked, 5000);
    EXPECT_GT(stayed, 0) << "edges were met too";
}

TEST(SpatialNav, NothingAheadOrNoDirectionGivesNoAnswer) {
    const std::vector<Vec2> points{{0, 0}, {0, 100}, {-100, 0}};
    EXPECT_EQ(engine::nearestAhead({0, 0}, {1, 0}, points, 1), -1) << "nothing to the right";
    EXPECT_EQ(engine::nearestAhead({0, 0}, {0, 0}, points, 1), -1);
    EXPECT_EQ(engine::nearestAhead({0, 0}, {0, 1}, points, 1), 1);
    EXPECT_EQ(engine::nearestAhead({0, 0}, {0, 1}, {}, 1), -1);
}

}  // namespace

namespace {
TEST(SpatialNav, ButtonsLevelWithTheFocusBeatSmallerOnesNearerOnASlant) {
    using engine::Rect;
    // Two wide cards side by side, a wide card under them and a row of small icons at the bottom.
    const std::vector<Rect> buttons{{{-400, 40}, {740, 230}}, {{400, 40}, {740, 230}}, {{0, -250}, {760, 140}},
                                    {{-275, -470}, {84, 84}}, {{275, -470}, {84, 84}}};
    const struct {
        int from;
        engine::Vec2 arrow;
        int to;
    } cases[] = {
        {0, {1, 0}, 1},   // right: the card beside, not the one below that starts nearer
        {1, {-1, 0}, 0},  {0, {0, -1}, 2}, {1, {0, -1}, 2},  // down: the card under both
        {2, {0, 1}, 0},   // up: both cards touch it; the tie goes to the earlier
        {2, {0, -1}, 3},  {3, {1, 0}, 4},  {4, {0, 1}, 2}, {0, {0, 1}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::nearestAhead(buttons[static_cast<size_t>(c.from)], c.arrow, buttons, 1, 2), c.to)
            << c.from << " by " << c.arrow.x << "," << c.arrow.y;
}
}  // namespace
