// The link search on small live boards with a pitch of 100: link mode from the second tap toward the
// start tile, and partner mode for hints.
#include <gtest/gtest.h>

#include <random>

#include "board/board_model.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

struct LinkCase {
    const char* name;
    int rows, columns;
    std::vector<std::string> layout;  // from the top row
    Cell start, tapped;
    int numberLine;                   // 0: the pick is rejected
    std::vector<Vec2> points;         // in cells, tapped tile first
    std::vector<Cell> blockers = {};  // plain colliders laid on cells outside the board
};

class LinkSearchTest : public BoardTest {};

TEST_F(LinkSearchTest, LinkModeTakesTheFirstPathInProbeOrder) {
    const LinkCase cases[] = {
        {"worked example: down, along the ring below, up", 3, 4, {"1 2 3 4", "5 6 7 8", "0 9 10 0"},
         {3, 0}, {0, 0}, 3, {{0, 0}, {0, -1}, {3, -1}, {3, 0}}},
        {"neighbours in one row: one segment", 3, 4, {"1 1 2 3", "4 5 6 7", "8 9 10 11"},
         {0, 2}, {1, 2}, 1, {{1, 2}, {0, 2}}},
        {"top row through the ring above", 3, 4, {"1 2 3 1", "4 5 6 7", "8 9 10 11"},
         {3, 2}, {0, 2}, 3, {{0, 2}, {0, 3}, {3, 3}, {3, 2}}},
        {"a same-kind tile that is not the start tile blocks", 3, 4, {"1 1 1 2", "3 4 5 6", "7 8 9 10"},
         {0, 2}, {2, 2}, 3, {{2, 2}, {2, 3}, {0, 3}, {0, 2}}},
        {"three segments through the near corner before two through the far one", 4, 4,
         {"5 6 7 8", "9 . 1 10", "11 . . 12", "1 . . 13"},
         {2, 2}, {0, 0}, 3, {{0, 0}, {1, 0}, {1, 2}, {2, 2}}},
        {"two segments: down, then across to the start tile", 3, 4, {"1 2 3 4", ". . 1 5", "6 7 8 9"},
         {2, 1}, {0, 2}, 2, {{0, 2}, {0, 1}, {2, 1}}},
        {"straight row blocked, no way around", 3, 4, {"1 2 3 4", "5 0 6 0", "7 8 9 10"},
         {3, 1}, {1, 1}, 0, {}},
        {"only path two cells outside the board", 3, 4, {"1 2 3 1", "4 5 6 7", "8 9 10 11"},
         {3, 2}, {0, 2}, 0, {}, {{1, 3}, {2, 3}}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        engine::Log::clear();
        frozenBoard({.rows = c.rows, .columns = c.columns, .kinds = c.rows * c.columns / 2});
        play();
        ASSERT_EQ(board_->distance2items, 100);
        ASSERT_EQ(board_->minPoint, (Vec2{0, (c.rows - 1) * 100.0f}));
        ASSERT_EQ(board_->maxPoint, (Vec2{(c.columns - 1) * 100.0f, 0}));
        layout(c.layout);
        for (Cell b : c.blockers) {
            engine::GameObject* blocker = engine::GameObject::create("Blocker");
            blocker->setLocalPosition(Vec3{cellCentre(b.column, b.row)});
            blocker->addComponent<engine::BoxCollider2D>()->setSize({96, 96});
        }
        PairoItem* start = at(c.start.column, c.start.row);
        PairoItem* tapped = at(c.tapped.column, c.tapped.row);
        ASSERT_TRUE(start && tapped);
        const size_t before = board_->pairoItems.size();
        board_->numberLine = 0;
        start->Pick();
        ASSERT_EQ(board_->startItem.get(), start);
        tapped->Pick();
        EXPECT_FALSE(board_->startItem) << "Pick clears the start tile either way";
        EXPECT_EQ(board_->numberLine, c.numberLine);
        if (c.numberLine == 0) {
            EXPECT_TRUE(board_->Points.empty());
            EXPECT_EQ(board_->pairoItems.size(), before);
            EXPECT_TRUE(start->enabled() && tapped->enabled());
            EXPECT_FALSE(start->anim->getBool("ispicked"));
            EXPECT_FALSE(tapped->anim->getBool("ispicked"));
            continue;
        }
        std::vector<Vec2> expected;
        for (Vec2 p : c.points) expected.push_back(cellCentre(p.x, p.y));
        EXPECT_EQ(board_->Points, expected);
        EXPECT_EQ(board_->pairoItems.size(), before - 2) << "both tiles leave the board list";
        EXPECT_FALSE(start->enabled());
        EXPECT_FALSE(tapped->enabled());
    }
}

TEST_F(LinkSearchTest, WorkedExampleFillsTheWorkListsOfTheProbingTile) {
    frozenBoard({});
    play();
    layout({"1 2 3 4", "5 6 7 8", "0 9 10 0"});
    PairoItem* start = at(3, 0);
    PairoItem* tapped = at(0, 0);
    start->Pick();
    tapped->Pick();
    ASSERT_EQ(board_->numberLine, 3);
    EXPECT_EQ(tapped->Line1, (std::vector<Vec2>{{0, -100}}));
    EXPECT_EQ(tapped->Line2, (std::vector<Vec2>{{100, -100}, {200, -100}, {300, -100}, {400, -100}}));
    EXPECT_EQ(tapped->point1, (Vec2{0, -100}));
    EXPECT_EQ(tapped->point2, (Vec2{300, -100}));
    EXPECT_EQ(tapped->pointLine1, 1);
    EXPECT_EQ(tapped->pointLine2, 4);
}

TEST_F(LinkSearchTest, RejectedPickResetsComboAndReportsTheWrongLink) {
    controller();
    frozenBoard({.mode = GameMode::NoMistake});
    play();
    layout({"1 2 3 4", "5 0 6 0", "7 8 9 10"});
    gm_->Combo = 3;
    at(3, 1)->Pick();
    engine::Log::clear();
    at(1, 1)->Pick();
    EXPECT_EQ(gm_->Combo, 0);
    EXPECT_EQ(logCount("GameManager.WrongLink"), 1) << "WrongLink reached the controller once";
    EXPECT_EQ(logCount("sound \"wrong\""), 1);
    EXPECT_EQ(logCount("sound \"correct\""), 0);
}

TEST_F(LinkSearchTest, FoundLinkRaisesComboAfterBothTilesScored) {
    controller();
    frozenBoard({});
    play();
    layout({"1 1 2 3", "4 5 6 7", "8 9 10 11"});
    gm_->Combo = 2;
    gm_->Score = 0;
    at(0, 2)->Pick();
    at(1, 2)->Pick();
    EXPECT_EQ(gm_->Combo, 3);
    EXPECT_EQ(gm_->Score, 2 * (2 * 5 + 5)) << "both removals scored with the combo from before the link";
}

TEST_F(LinkSearchTest, PartnerModeTriesEveryCornerOfTheRun) {
    BoardSetup setup;
    setup.rows = 4;
    setup.kinds = 8;
    frozenBoard(setup);
    play();
    // From (0, 1) the run to the right holds (1, 1) and (2, 1); the near corner leads up into a dead
    // end, only the far corner turns up to (2, 3).
    layout({"2 3 1 4", "5 . . 7", "1 . . 8", "9 10 11 12"});
    PairoItem* probe = at(0, 1);
    PairoItem* partner = at(2, 3);
    EXPECT_TRUE(probe->CheckHint(false));
    EXPECT_FALSE(board_->hint1);
    EXPECT_FALSE(board_->hint2);
    EXPECT_FALSE(probe->anim->getTrigger("hint"));
    EXPECT_TRUE(probe->CheckHint(true));
    EXPECT_EQ(board_->hint1.get(), probe);
    EXPECT_EQ(board_->hint2.get(), partner);
    EXPECT_TRUE(probe->anim->getTrigger("hint"));
    EXPECT_TRUE(partner->anim->getTrigger("hint"));
    EXPECT_EQ(probe->point1, cellCentre(2, 1));
    // With the far corner closed there is no partner, and nothing is marked.
    engine_.clearScene();
    frozenBoard(setup);
    play();
    layout({"2 3 1 4", "5 . 13 7", "1 . . 8", "9 10 11 12"});
    EXPECT_FALSE(at(0, 1)->CheckHint(true));
    EXPECT_FALSE(board_->hint1);
    EXPECT_FALSE(at(0, 1)->anim->getTrigger("hint"));
}

TEST_F(LinkSearchTest, RunsToAGlidingTileRoundHalfToEven) {
    // A tile caught mid-glide between two cells: the run to it counts the cells strictly before it,
    // from the distance to its centre in pitches, rounded half to even.
    struct Case {
        float x;  // where the obstacle in the middle row stands
        int numberLine;
    };
    const Case cases[] = {{250, 0}, {260, 2}};  // 2.5 pitches: one free cell; 2.6: two
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "obstacle at x " << c.x);
        engine_.clearScene();
        frozenBoard({});
        play();
        layout({"5 6 1 7", "1 . 8 9", "10 11 12 13"});
        at(2, 1)->gameObject().setWorldPosition({c.x, 100, 0});
        board_->numberLine = 0;
        at(2, 2)->Pick();
        at(0, 1)->Pick();
        EXPECT_EQ(board_->numberLine, c.numberLine);
    }
}

TEST_F(LinkSearchTest, BeforePlayOpenRunsCountAgainstTheOrigin) {
    // minPoint and maxPoint hold (0, 0) until play starts: the run along the ring above the top row
    // stops after one cell, so the pair of the top corners is out of reach until then.
    frozenBoard({});
    EXPECT_EQ(board_->minPoint, (Vec2{0, 0}));
    layout({"1 2 3 1", "4 5 6 7", "8 9 10 11"});
    EXPECT_FALSE(at(0, 2)->CheckHint(false));
    play();
    EXPECT_TRUE(at(0, 2)->CheckHint(false));
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// A plain grid model of the same rules: two cells join when at most three straight segments through free
// cells (removed tiles, and the ring one cell outside the board) lead from one to the other; every other
// tile is in the way.
class GridReference {
public:
    GridReference(int columns, int rows) : columns_(columns), rows_(rows), kinds_(static_cast<size_t>(columns * rows), -1) {}
    int& kind(Cell c) { return kinds_[static_cast<size_t>(c.row * columns_ + c.column)]; }
    int kind(Cell c) const { return kinds_[static_cast<size_t>(c.row * columns_ + c.column)]; }

    bool linked(Cell a, Cell b, bool ring = true) const {
        // Breadth first over (cell, heading), counting segments; the ring is the frame from -1 to the size.
        const int lo = ring ? -1 : 0, hiX = ring ? columns_ : columns_ - 1, hiY = ring ? rows_ : rows_ - 1;
        const int w = columns_ + 2, h = rows_ + 2;
        std::vector<int> best(static_cast<size_t>(w * h * 4), 99);
        struct State {
            int x, y, d, segments;
        };
        std::vector<State> queue;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) queue.push_back({a.column, a.row, d, 1});
        for (size_t q = 0; q < queue.size(); ++q) {
            const State s = queue[q];
            const int x = s.x + dx[s.d], y = s.y + dy[s.d];
            if (x < lo || x > hiX || y < lo || y > hiY) continue;
            if (x == b.column && y == b.row) return true;
            const bool inside = x >= 0 && x < columns_ && y >= 0 && y < rows_;
            if (inside && kind({x, y}) >= 0) continue;
            for (int d = 0; d < 4; ++d) {
                const int segments = s.segments + (d != s.d);
                if (segments > 3) continue;
                int& seen = best[static_cast<size_t>(((y + 1) * w + (x + 1)) * 4 + d)];
                if (segments >= seen) continue;
                seen = segments;
                queue.push_back({x, y, d, segments});
            }
        }
        return false;
    }
    bool hasPartner(Cell a) const {
        for (int x = 0; x < columns_; ++x)
            for (int y = 0; y < rows_; ++y)
                if ((x != a.column || y != a.row) && kind({x, y}) == kind(a) && linked(a, {x, y})) return true;
        return false;
    }

private:
    int columns_, rows_;
    std::vector<int> kinds_;
};

// A 30 x 30 board (wider than a ray's old 20-cell count) on random deals: every answer of the partner
// search and of the link search agrees with the grid model, pairs joined only through the ring among them,
// and with the board model of the same cells.
TEST_F(LinkSearchTest, ALargeBoardAgreesWithAGridReference) {
    constexpr int size = 30, kinds = 6;
    std::mt19937 random(20261224);
    int partnerAnswers = 0, linkAnswers = 0, ringOnly = 0, linksMade = 0;
    for (int deal = 0; deal < 4; ++deal) {
        SCOPED_TRACE(deal);
        engine_.clearScene();
        frozenBoard({.rows = size, .columns = size, .kinds = kinds});
        play();
        GridReference grid(size, size);
        board::BoardModel model(size, size);
        auto modelCell = [](Cell c) { return board::Cell{c.column, size - 1 - c.row}; };
        // Sparse deals leave long free runs and open paths to the ring on every side.
        const int keep = 20 + 15 * deal;  // per cent of the tiles left on the board
        std::vector<std::string> rows;
        for (int r = size - 1; r >= 0; --r) {
            std::string row;
            for (int c = 0; c < size; ++c) {
                const bool kept = static_cast<int>(random() % 100) < keep;
                if (kept) grid.kind({c, r}) = static_cast<int>(random() % kinds);
                if (kept) model.place(modelCell({c, r}), {grid.kind({c, r})});
                row += (c ? " " : "") + (kept ? std::to_string(grid.kind({c, r})) : std::string("."));
            }
            rows.push_back(row);
        }
        layout(rows);
        std::vector<Cell> tiles;
        for (int c = 0; c < size; ++c)
            for (int r = 0; r < size; ++r)
                if (grid.kind({c, r}) >= 0) tiles.push_back({c, r});
        // Availability: the partner search from a sample of tiles.
        for (int n = 0; n < 60; ++n) {
            const Cell t = tiles[random() % tiles.size()];
            SCOPED_TRACE(testing::Message() << "partner of " << t.column << "," << t.row);
            ASSERT_EQ(at(t.column, t.row)->CheckHint(false), grid.hasPartner(t));
            ASSERT_EQ(static_cast<bool>(model.partner(modelCell(t))), grid.hasPartner(t));
            ++partnerAnswers;
        }
        // Links: picks of same-kind pairs; a found link takes both tiles away, and the model follows.
        for (int n = 0; n < 80; ++n) {
            std::vector<Cell> live;
            for (Cell t : tiles)
                if (grid.kind(t) >= 0) live.push_back(t);
            const Cell a = live[random() % live.size()];
            std::vector<Cell> mates;
            for (Cell t : live)
                if (grid.kind(t) == grid.kind(a) && (t.column != a.column || t.row != a.row)) mates.push_back(t);
            if (mates.empty()) continue;
            const Cell b = mates[random() % mates.size()];
            SCOPED_TRACE(testing::Message() << "link " << a.column << "," << a.row << " to " << b.column << "," << b.row);
            const bool expected = grid.linked(b, a);
            ASSERT_EQ(static_cast<bool>(model.link(modelCell(b), modelCell(a))), expected);
            ringOnly += expected && !grid.linked(b, a, false);
            PairoItem* start = at(a.column, a.row);
            PairoItem* tapped = at(b.column, b.row);
            ASSERT_TRUE(start && tapped);
            start->Pick();
            tapped->Pick();
            const bool made = !start->enabled() && !tapped->enabled();
            ASSERT_EQ(made, expected);
            ++linkAnswers;
            if (made) {
                ++linksMade;
                grid.kind(a) = grid.kind(b) = -1;
                model.take(modelCell(a), modelCell(b));
            }
        }
    }
    EXPECT_GE(partnerAnswers, 240);
    EXPECT_GE(linkAnswers, 200);
    EXPECT_GT(linksMade, 20);
    EXPECT_GT(ringOnly, 5) << "pairs that only the ring joins";
}

}  // namespace
}  // namespace boardtest
