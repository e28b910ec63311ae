// The board's occupancy grid answers the link search's probes as the rays do. On random boards (tiles
// removed, kinds repeated, tiles gliding under gravity and come to rest) every link, partner search,
// hint and availability answer is the same with the grid as with rays alone; a small box lying off
// every lattice line, which no probe can meet, keeps the grid from standing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "board/moving.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

// What a search leaves in the tile's scratch fields: the last runs laid and probed.
struct Scratch {
    std::vector<Vec2> line1, line2;
    int pointLine1 = 0, pointLine2 = 0;
    Vec2 point1, point2;
    explicit Scratch(const PairoItem& t)
        : line1(t.Line1), line2(t.Line2), pointLine1(t.pointLine1), pointLine2(t.pointLine2), point1(t.point1),
          point2(t.point2) {}
    bool operator==(const Scratch&) const = default;
};

struct Answers {
    std::vector<std::tuple<int, Vec2, Vec2>> links;  // per ordered same-kind pair: segments and corners
    std::vector<int> partners;                      // per tile: its partner search
    std::vector<Scratch> scratch;                   // after each link and partner search
    bool available = false;
    PairoItem *hint1 = nullptr, *hint2 = nullptr;
    bool operator==(const Answers&) const = default;
};

class BoardGridTest : public BoardTest {
protected:
    std::vector<PairoItem*> tiles() const {
        std::vector<PairoItem*> out;
        for (auto& ref : board_->pairoItems)
            if (PairoItem* t = ref.get(); t && t->enabled()) out.push_back(t);
        return out;
    }

    // Fields a search does not reach keep what the one before left: each search starts from the same.
    static void clearScratch(PairoItem& t) {
        t.Line1.clear();
        t.Line2.clear();
        t.pointLine1 = t.pointLine2 = -1;
        t.point1 = t.point2 = Vec2{-1, -1};
    }

    Answers answers(bool withHint) {
        Answers a;
        const std::vector<PairoItem*> live = tiles();
        for (PairoItem* start : live)
            for (PairoItem* tapped : live)
                if (start != tapped && start->ID == tapped->ID) {
                    board_->startItem = start;
                    clearScratch(*tapped);
                    const int segments = tapped->LinkTo();
                    a.links.emplace_back(segments, segments >= 2 ? tapped->point1 : Vec2{},
                                         segments == 3 ? tapped->point2 : Vec2{});
                    a.scratch.emplace_back(*tapped);
                }
        board_->startItem.reset();
        for (PairoItem* t : live) {
            clearScratch(*t);
            a.partners.push_back(t->CheckHint(false) ? 1 : 0);
            a.scratch.emplace_back(*t);
        }
        a.available = board_->AnyLinkable();
        if (withHint && a.available) {
            board_->hint1.reset();
            board_->hint2.reset();
            board_->CheckHint();
            a.hint1 = board_->hint1.get();
            a.hint2 = board_->hint2.get();
        }
        return a;
    }

    // The answers from the rays alone, with a box no probe meets keeping the grid down.
    Answers rayAnswers(bool withHint) {
        engine::GameObject* stray = engine::GameObject::create("Stray");
        stray->setLocalPosition({-750, -750, 0});
        stray->addComponent<engine::BoxCollider2D>()->setSize({50, 50});
        EXPECT_EQ(board_->restingGrid(), nullptr) << "a box off the lattice leaves the probes to the rays";
        Answers a = answers(withHint);
        engine::GameObject::destroy(stray);
        engine_.flushDestroyed();
        return a;
    }

    // Random kinds from a few, so that many pairs exist, and a share of the cells emptied.
    std::vector<std::string> randomLayout(std::mt19937& random, int rows, int columns, double empty) {
        std::uniform_int_distribution<int> kind(1, 6);
        std::bernoulli_distribution gone(empty);
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) {
            std::string row;
            for (int c = 0; c < columns; ++c) row += (gone(random) ? std::string(".") : std::to_string(kind(random))) + " ";
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(BoardGridTest, RestingRandomBoardsAnswerAsTheRaysDo) {
    std::mt19937 random(20);
    int gridBoards = 0, links = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("board " + std::to_string(round));
        engine_.clearScene();
        std::uniform_int_distribution<int> side(2, 7);
        const int rows = side(random), columns = 2 * (side(random) / 2 + 1);  // tiles are dealt in pairs
        frozenBoard({.rows = rows, .columns = columns, .kinds = 1, .autoSearch = false});
        play();
        layout(randomLayout(random, rows, columns, round % 3 == 0 ? 0.0 : 0.35));
        if (tiles().empty()) continue;
        ASSERT_NE(board_->restingGrid(), nullptr) << "every tile rests on its cell";
        ++gridBoards;
        const Answers grid = answers(true);
        const Answers rays = rayAnswers(true);
        EXPECT_EQ(grid, rays);
        EXPECT_NE(board_->restingGrid(), nullptr) << "the grid stands again once the box is gone";
        for (const auto& link : grid.links) links += std::get<0>(link) > 0;
    }
    EXPECT_GT(gridBoards, 20);
    EXPECT_GT(links, 50) << "the boards must hold links of every length to compare";
}

TEST_F(BoardGridTest, BlockersOnTheRingAnswerAsTheRaysDo) {
    frozenBoard({.rows = 3, .columns = 4, .kinds = 6});
    play();
    layout({"1 2 3 1", "4 5 6 7", "8 9 10 11"});
    for (Cell b : {Cell{1, 3}, Cell{-1, 1}}) {
        engine::GameObject* blocker = engine::GameObject::create("Blocker");
        blocker->setLocalPosition(Vec3{cellCentre(static_cast<float>(b.column), static_cast<float>(b.row))});
        blocker->addComponent<engine::BoxCollider2D>()->setSize({96, 96});
    }
    ASSERT_NE(board_->restingGrid(), nullptr) << "boxes on cells outside the board are on the lattice too";
    EXPECT_EQ(answers(false), rayAnswers(false));
}

// A run of probes (the corners of one segment probed across it) finds its shared line once; for any
// origin, on that line or not, near a lattice point or not, it answers as a single probe does.
TEST_F(BoardGridTest, ARunOfProbesAnswersAsSingleProbes) {
    frozenBoard({.rows = 3, .columns = 4, .kinds = 6});
    play();
    layout({"1 . 3 1", "4 5 . 7", ". 9 10 11"});
    const BoardGrid* grid = board_->restingGrid();
    ASSERT_NE(grid, nullptr);
    std::vector<Vec2> points;
    const float nudges[] = {0, 0.04f, -0.04f, 0.3f, -0.3f};  // a pitch of 100: within and beyond tolerance
    for (int c = -2; c <= 5; ++c)
        for (int r = -2; r <= 4; ++r)
            for (float n : nudges) points.push_back(cellCentre(c + n / 100, static_cast<float>(r)) + Vec2{0, n});
    points.push_back({-0.0f, 100});
    points.push_back({100, -0.0f});
    points.push_back({std::nanf(""), 100});
    points.push_back({100, std::nanf("")});
    points.push_back({1e30f, 0});
    using Heading = BoardGrid::Heading;
    int met = 0, empty = 0, unanswered = 0;
    for (Heading heading : {Heading::Right, Heading::Left, Heading::Up, Heading::Down})
        for (Vec2 start : points) {
            const BoardGrid::Run run = grid->run(start, heading);
            for (Vec2 origin : points) {
                const BoardGrid::Probe single = grid->first(origin, heading), inRun = run.first(origin);
                ASSERT_EQ(inRun.answered, single.answered) << origin.x << "," << origin.y << " from " << start.x << "," << start.y;
                ASSERT_EQ(inRun.hit, single.hit) << origin.x << "," << origin.y << " from " << start.x << "," << start.y;
                ASSERT_EQ(inRun.tile, single.tile);
                ASSERT_EQ(inRun.position, single.position);
                met += single.hit != nullptr;
                empty += single.answered && !single.hit;
                unanswered += !single.answered;
            }
        }
    EXPECT_GT(met, 0);
    EXPECT_GT(empty, 0);
    EXPECT_GT(unanswered, 0);
    EXPECT_EQ(BoardGrid::Run(Heading::Up).first({0, 0}).answered, false) << "without a grid the rays answer";
}

TEST_F(BoardGridTest, GlidingTilesLeaveTheProbesToTheRaysUntilTheyRest) {
    controller();
    frozenBoard({.rows = 5, .columns = 4, .gravity = Gravity::Up, .kinds = 3, .autoSearch = false});
    play();
    layout({"1 . 2 3", ". 1 . 2", "3 . 1 .", ". 2 . 3", "1 3 2 1"});
    int glidingFrames = 0, restingFrames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        frames(1);
        bool gliding = false, offCell = false;
        for (PairoItem* t : tiles()) {
            const Moving* moving = t->getComponent<Moving>();
            gliding = gliding || (moving && moving->enabled() && !(t->gameObject().worldPosition() == moving->targetPos));
            const Vec2 c = t->centre() / 100.0f;
            offCell = offCell || std::fabs(c.x - std::round(c.x)) > 0.01f || std::fabs(c.y - std::round(c.y)) > 0.01f;
        }
        const bool grid = board_->restingGrid() != nullptr;
        if (offCell) {
            EXPECT_FALSE(grid) << "a tile between cells";
        }
        glidingFrames += gliding;
        restingFrames += grid;
        EXPECT_EQ(answers(false), rayAnswers(false));
    }
    EXPECT_GT(glidingFrames, 0);
    EXPECT_GT(restingFrames, 0);
}

}  // namespace
}  // namespace boardtest
