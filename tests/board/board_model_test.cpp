// The board model alone (worked examples, removals, slides, the shuffle) and beside the live board:
// on random boards every link, partner, hint, availability answer and slide is the tiles' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "board/board_solver.h"
#include "board_fixture.h"
#include "model_layout.h"

namespace boardtest {
namespace {

using board::BoardModel;
using board::Path;
using board::Slide;

// Rows from the bottom, as the live tests give cells, to the model's rows from the top.
board::Cell fromBottom(int rows, float column, float rowFromBottom) {
    return {static_cast<int>(column), rows - 1 - static_cast<int>(rowFromBottom)};
}

struct ModelLinkCase {
    const char* name;
    std::vector<std::string> layout;  // from the top row
    Cell start, tapped;               // rows from the bottom
    int segments;                     // 0: no link
    std::vector<Vec2> points;         // in cells, rows from the bottom, tapped tile first
};

TEST(BoardModelTest, WorkedExamplesGiveTheLiveSearchsPoints) {
    const ModelLinkCase cases[] = {
        {"worked example: down, along the ring below, up",
         {"1 2 3 4", "5 6 7 8", "0 9 10 0"},
         {3, 0},
         {0, 0},
         3,
         {{0, 0}, {0, -1}, {3, -1}, {3, 0}}},
        {"neighbours in one row: one segment",
         {"1 1 2 3", "4 5 6 7", "8 9 10 11"},
         {0, 2},
         {1, 2},
         1,
         {{1, 2}, {0, 2}}},
        {"top row through the ring above",
         {"1 2 3 1", "4 5 6 7", "8 9 10 11"},
         {3, 2},
         {0, 2},
         3,
         {{0, 2}, {0, 3}, {3, 3}, {3, 2}}},
        {"a same-kind tile that is not the start tile blocks",
         {"1 1 1 2", "3 4 5 6", "7 8 9 10"},
         {0, 2},
         {2, 2},
         3,
         {{2, 2}, {2, 3}, {0, 3}, {0, 2}}},
        {"three segments through the near corner before two through the far one",
         {"5 6 7 8", "9 . 1 10", "11 . . 12", "1 . . 13"},
         {2, 2},
         {0, 0},
         3,
         {{0, 0}, {1, 0}, {1, 2}, {2, 2}}},
        {"two segments: down, then across to the start tile",
         {"1 2 3 4", ". . 1 5", "6 7 8 9"},
         {2, 1},
         {0, 2},
         2,
         {{0, 2}, {0, 1}, {2, 1}}},
        {"straight row blocked, no way around", {"1 2 3 4", "5 0 6 0", "7 8 9 10"}, {3, 1}, {1, 1}, 0, {}},
        {"other kinds never link", {"1 2", "3 4"}, {0, 0}, {1, 0}, 0, {}},
    };
    for (const ModelLinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardModel model = modelOf(c.layout);
        const int rows = model.rows();
        const board::Cell tapped = fromBottom(rows, c.tapped.column, c.tapped.row);
        const board::Cell start = fromBottom(rows, c.start.column, c.start.row);
        const Path path = model.link(tapped, start);
        ASSERT_EQ(path.segments, c.segments);
        ASSERT_EQ(path.count(), static_cast<int>(c.points.size()));
        for (int k = 0; k < path.count(); ++k) {
            const Vec2 p = c.points[static_cast<size_t>(k)];
            EXPECT_EQ(path.points[static_cast<size_t>(k)], fromBottom(rows, p.x, p.y)) << "point " << k;
        }
        // The range test is blind to kinds: it answers for the cells alone.
        if (model.at(tapped).kind == model.at(start).kind) {
            EXPECT_EQ(model.connects(tapped, start), c.segments > 0);
        }
    }
}

TEST(BoardModelTest, PartnerModeTriesEveryCornerOfTheRun) {
    // From (0, 2) the run to the right holds (1, 2) and (2, 2); the near corner leads up into a dead end,
    // only the far corner turns up to (2, 0).
    BoardModel model = modelOf({"2 3 1 4", "5 . . 7", "1 . . 8", "9 10 11 12"});
    Path path = model.partner({0, 2});
    ASSERT_EQ(path.segments, 2);
    EXPECT_EQ(path.end(), (board::Cell{2, 0}));
    EXPECT_EQ(path.points[1], (board::Cell{2, 2}));
    model.place({2, 1}, {13});
    EXPECT_FALSE(model.partner({0, 2}));
}

TEST(BoardModelTest, TakeUnlocksRemovesAndExplodes) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        board::Cell first, second;
        int removed;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"a plain pair leaves", {"1 1 2", "3 4 2"}, {0, 0}, {1, 0}, 2, {". . 2", "3 4 2"}},
        {"a locked tile is unlocked, its partner leaves", {"1L 1 1", "2 3 2"}, {0, 0}, {1, 0}, 1, {"1 . 1", "2 3 2"}},
        {"two locked tiles both stay, unlocked", {"1L 1L 1", "2 3 2"}, {0, 0}, {1, 0}, 0, {"1 1 1", "2 3 2"}},
        {"an explosive first tile clears its kind, locked ones too",
         {"1X 1 2", "1L 1 2"},
         {0, 0},
         {1, 0},
         4,
         {". . 2", ". . 2"}},
        {"an explosive second tile clears its kind", {"1 1X 2", "1 1 2"}, {0, 0}, {1, 0}, 4, {". . 2", ". . 2"}},
        {"a locked explosive tile only unlocks", {"1LX 1 2", "1 3 2"}, {0, 0}, {1, 0}, 1, {"1X . 2", "1 3 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel model = modelOf(c.before);
        EXPECT_EQ(model.take(c.first, c.second), c.removed);
        EXPECT_EQ(rowsOf(model), c.after);
        EXPECT_EQ(model.tileCount(), modelOf(c.after).tileCount());
    }
}

TEST(BoardModelTest, SlidesCloseUpEachLineInOrder) {
    const std::vector<std::string> before = {"1 . 2", ". 3 .", "4 . 5", ". 6 ."};
    struct Case {
        Slide slide;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {Slide::Up, {"1 3 2", "4 6 5", ". . .", ". . ."}},
        {Slide::Down, {". . .", ". . .", "1 3 2", "4 6 5"}},
        {Slide::Left, {"1 2 .", "3 . .", "4 5 .", "6 . ."}},
        {Slide::Right, {". 1 2", ". . 3", ". 4 5", ". . 6"}},
        {Slide::None, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slide));
        BoardModel model = modelOf(before);
        model.slide(c.slide);
        EXPECT_EQ(rowsOf(model), c.after);
    }
    // A link on a sliding board comes to rest at once.
    BoardModel model = modelOf({"1 2", "3 1", "1 2"}, {Slide::Up});
    model.take({0, 0}, {1, 1});
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"3 2", "1 2", ". ."}));
    // A board placed out of rest comes to rest in every line at its first link, not only in the link's.
    BoardModel loose = modelOf({"1 1 2", ". 3 4"}, {Slide::Left});
    loose.take({0, 0}, {1, 0});
    EXPECT_EQ(rowsOf(loose), (std::vector<std::string>{"2 . .", "3 4 ."}));
}

// Links played at random on random boards of every slide, bombs and locks among them: after each, the
// board is the one that removing the tiles and closing up every line gives, hash and all.
TEST(BoardModelTest, TakeClosesUpAsAFullSlideDoes) {
    std::mt19937 random(20270107);
    const Slide slides[] = {Slide::Up, Slide::Down, Slide::Left, Slide::Right, Slide::None};
    int links = 0;
    for (int deal = 0; deal < 100; ++deal) {
        const int columns = 2 + static_cast<int>(random() % 15), rows = 2 + static_cast<int>(random() % 7);
        BoardModel model(columns, rows, {slides[deal % 5]});
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (random() % 10 < 8)
                    model.place({c, r}, {static_cast<int>(random() % 4), random() % 9 == 0, random() % 13 == 0, 0});
        for (bool linked = true; linked;) {
            linked = false;
            for (board::Cell a : model.tiles())
                for (board::Cell b : model.tiles())
                    if (!linked && !(a == b) && model.at(a).kind == model.at(b).kind && model.connects(a, b) &&
                        random() % 3 == 0) {
                        BoardModel expected = model;
                        board::Tile first = expected.at(a), second = expected.at(b);
                        // The reference: unlock or clear each tile, clear a bomb's kind, close up every line.
                        const bool explodes = (first.explosive && !first.locked) || (second.explosive && !second.locked);
                        if (explodes) {
                            for (board::Cell c : expected.tiles())
                                if (expected.at(c).kind == first.kind) expected.clear(c);
                        } else {
                            for (auto [cell, tile] : {std::pair{a, first}, std::pair{b, second}}) {
                                tile.locked = false;
                                if (expected.at(cell).locked)
                                    expected.place(cell, tile);
                                else
                                    expected.clear(cell);
                            }
                        }
                        expected.slide(expected.rules().slide);
                        model.take(a, b);
                        ASSERT_EQ(rowsOf(model), rowsOf(expected)) << "deal " << deal;
                        ASSERT_EQ(model.hash(), expected.hash()) << "deal " << deal;
                        linked = true;
                        ++links;
                    }
        }
    }
    EXPECT_GT(links, 500);
}

TEST(BoardModelTest, ShuffleDealsTheSameRecordsOverTheSameCells) {
    BoardModel model = modelOf({"1 2 3X", ". 1L 2", "3 . 4"});
    const std::vector<board::Cell> cells = model.tilesInOrder();
    auto records = [](const BoardModel& m) {
        std::multiset<std::tuple<int, bool, bool>> out;
        for (board::Cell c : m.tiles()) out.insert({m.at(c).kind, m.at(c).locked, m.at(c).explosive});
        return out;
    };
    const auto before = records(model);
    std::mt19937 random(7);
    bool moved = false;
    for (int n = 0; n < 20; ++n) {
        const BoardModel old = model;
        model.shuffle([&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); });
        EXPECT_EQ(model.tiles(), old.tiles()) << "the same cells";
        EXPECT_EQ(records(model), before);
        for (size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(model.at(cells[k]).order, old.at(cells[k]).order);
        moved |= rowsOf(model) != rowsOf(old);
    }
    EXPECT_TRUE(moved);
    // Drawing the first record left every time keeps the deal as it was.
    const BoardModel old = model;
    model.shuffle([](int) { return 0; });
    EXPECT_EQ(rowsOf(model), rowsOf(old));
}

// Random boards: the order-free test agrees with the search in the probe order, and the first
// linkable tile is the first in the board list that has a partner.
TEST(BoardModelTest, RangeTestAgreesWithTheOrderedSearch) {
    std::mt19937 random(20270103);
    int pairs = 0, joined = 0;
    for (int deal = 0; deal < 60; ++deal) {
        // The first boards are wider than a line of occupancy bits: the model walks their cells instead.
        const int columns = deal < 3 ? 63 + deal : 3 + static_cast<int>(random() % 14);
        const int rows = deal < 3 ? 2 + deal : 2 + static_cast<int>(random() % 8);
        BoardModel model(columns, rows);
        const int keep = 30 + static_cast<int>(random() % 70);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (static_cast<int>(random() % 100) < keep)
                    model.place({c, r}, {static_cast<int>(random() % 5), false, false, r * columns + c});
        bool any = false;
        for (board::Cell a : model.tiles())
            for (board::Cell b : model.tiles()) {
                if (a == b || model.at(a).kind != model.at(b).kind) continue;
                const bool linked = static_cast<bool>(model.link(a, b));
                ASSERT_EQ(linked, model.connects(a, b));
                ASSERT_EQ(linked, static_cast<bool>(model.link(b, a))) << "a link is found both ways";
                ++pairs;
                joined += linked;
                any |= linked;
            }
        EXPECT_EQ(model.anyLinkable(), any);
        const Path hint = model.firstLinkable();
        EXPECT_EQ(static_cast<bool>(hint), any);
        if (hint)
            for (board::Cell c : model.tilesInOrder()) {
                if (c == hint.points[0]) break;
                EXPECT_FALSE(model.partner(c)) << "an earlier tile had a partner";
            }
    }
    EXPECT_GT(pairs, 1000);
    EXPECT_GT(joined, 200);
}

// The live board beside the model of the same cells.
class BoardModelLiveTest : public BoardTest {
protected:
    // The model of the live board as it stands (every tile on its cell).
    BoardModel modelOfLive(Slide slide = Slide::None) {
        BoardModel model(spec_.columns, spec_.rows, {slide});
        for (const auto& ref : board_->pairoItems)
            if (PairoItem* t = ref.get()) model.place(cellOf(t), {t->ID, t->isLocked(), t->isExplosive(), orderOf(t)});
        return model;
    }
    board::Cell cellOf(const PairoItem* t) const {
        const Vec2 c = t->centre() - spec_.bottomLeft;
        return fromBottom(spec_.rows, c.x / spec_.cell, c.y / spec_.cell);
    }
    board::Cell cellOf(Vec2 point) const {
        const Vec2 c = point - spec_.bottomLeft;
        return {static_cast<int>(std::lround(c.x / spec_.cell)),
                spec_.rows - 1 - static_cast<int>(std::lround(c.y / spec_.cell))};
    }
    int orderOf(const PairoItem* t) const {
        const auto& list = board_->pairoItems;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k].get() == t) return static_cast<int>(k);
        return -1;
    }
    PairoItem* live(board::Cell c) const { return at(c.column, spec_.rows - 1 - c.row); }
    std::vector<std::string> randomRows(std::mt19937& random, int keep, int kinds) const {
        std::vector<std::string> rows;
        for (int r = 0; r < spec_.rows; ++r) {
            std::string row;
            for (int c = 0; c < spec_.columns; ++c) {
                row += c ? " " : "";
                row += static_cast<int>(random() % 100) < keep ? std::to_string(random() % static_cast<unsigned>(kinds))
                                                               : ".";
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(BoardModelLiveTest, EveryAnswerIsTheLiveSearchsOnRandomBoards) {
    std::mt19937 random(20270104);
    int links = 0, partners = 0, found = 0;
    for (int deal = 0; deal < 12; ++deal) {
        SCOPED_TRACE(deal);
        engine_.clearScene();
        frozenBoard({.rows = 6, .columns = 9, .kinds = 8});
        play();
        layout(randomRows(random, 35 + 5 * deal, 6));
        const BoardModel model = modelOfLive();
        // Link mode, every same-kind pair both ways: segments and corners.
        for (board::Cell a : model.tiles())
            for (board::Cell b : model.tiles()) {
                if (a == b || model.at(a).kind != model.at(b).kind) continue;
                PairoItem* start = live(a);
                PairoItem* tapped = live(b);
                board_->startItem = start;
                const int segments = tapped->LinkTo();
                const Path path = model.link(b, a);
                ASSERT_EQ(path.segments, segments);
                if (segments >= 2) {
                    EXPECT_EQ(path.points[1], cellOf(tapped->point1));
                }
                if (segments == 3) {
                    EXPECT_EQ(path.points[2], cellOf(tapped->point2));
                }
                ++links;
                found += segments > 0;
            }
        board_->startItem.reset();
        // Partner mode from every tile: the partner the hint marks.
        for (board::Cell a : model.tiles()) {
            board_->hint1.reset();
            board_->hint2.reset();
            const bool livePartner = live(a)->CheckHint(true);
            const Path path = model.partner(a);
            ASSERT_EQ(static_cast<bool>(path), livePartner);
            if (livePartner) {
                EXPECT_EQ(path.end(), cellOf(board_->hint2.get()));
            }
            ++partners;
        }
        // The hint and the availability check of the board.
        EXPECT_EQ(board_->AnyLinkable(), model.anyLinkable());
        board_->hint1.reset();
        board_->hint2.reset();
        if (const Path hint = model.firstLinkable()) {
            board_->CheckHint();
            ASSERT_TRUE(board_->hint1 && board_->hint2);
            EXPECT_EQ(cellOf(board_->hint1.get()), hint.points[0]);
            EXPECT_EQ(cellOf(board_->hint2.get()), hint.end());
        }
    }
    EXPECT_GT(links, 300);
    EXPECT_GT(found, 100);
    EXPECT_GT(partners, 300);
}

TEST_F(BoardModelLiveTest, TakeLeavesTheBoardTheLiveLinkLeaves) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        board::Cell first, second;  // picked first, then tapped
    };
    const Case cases[] = {
        {"a plain pair", {"1 1 2", "3 4 2"}, {0, 0}, {1, 0}},
        {"a locked first tile", {"1L 1 1", "2 3 2"}, {0, 0}, {1, 0}},
        {"a locked second tile", {"1 1L 1", "2 3 2"}, {0, 0}, {1, 0}},
        {"two locked tiles", {"1L 1L 1", "2 3 2"}, {0, 0}, {1, 0}},
        {"an explosive first tile", {"1X 1 2", "1L 1 2"}, {0, 0}, {1, 0}},
        {"an explosive second tile", {"1 1X 2", "1 1L 2"}, {0, 0}, {1, 0}},
        {"a locked explosive tile", {"1LX 1 2", "1 3 2"}, {0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        frozenBoard({.rows = 2, .columns = 3, .kinds = 3});
        play();
        layout(c.before);
        BoardModel model = modelOfLive();
        live(c.first)->Pick();
        live(c.second)->Pick();
        ASSERT_GT(board_->numberLine, 0);
        frames(3);  // explosions go off a frame later
        model.take(c.first, c.second);
        EXPECT_EQ(rowsOf(modelOfLive()), rowsOf(model));
    }
}

TEST_F(BoardModelLiveTest, SlidesComeToTheRestOfTheLiveGravity) {
    const std::pair<Gravity, Slide> directions[] = {{Gravity::Up, Slide::Up},
                                                    {Gravity::Down, Slide::Down},
                                                    {Gravity::Left, Slide::Left},
                                                    {Gravity::Right, Slide::Right}};
    std::mt19937 random(5);
    for (auto [gravity, slide] : directions) {
        SCOPED_TRACE(static_cast<int>(slide));
        engine_.clearScene();
        controller();
        frozenBoard({.rows = 5, .columns = 6, .gravity = gravity, .kinds = 8});
        const std::vector<std::string> rows = randomRows(random, 55, 30);
        layout(rows);
        BoardModel model = modelOfLive(slide);
        play();
        seconds(3);
        model.slide(slide);
        EXPECT_EQ(rowsOf(modelOfLive()), rowsOf(model));
    }
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// Seeded deals of a board whose plain spreads are often not clearable (a still 12 x 7 board of 36 kinds,
// most of them on two tiles only): every deal the board shows is one the solver clears, and a seed deals
// the same board again.
TEST_F(BoardTest, EveryDealIsOneTheSolverClears) {
    const BoardSetup setup{.rows = 7, .columns = 12, .kinds = 36, .pictures = 40};
    int checked = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<std::string> dealt[2];
        for (auto& rows : dealt) {
            engine_.clearScene();
            engine::Random::seed(seed);
            makeBoard(setup);
            frames(1);
            const board::BoardModel model = dealtModel(board_, setup.columns, board::Slide::None);
            rows = rowsOf(model);
            ASSERT_EQ(board::solve(model).verdict, board::Verdict::Solvable);
            ++checked;
        }
        EXPECT_EQ(dealt[0], dealt[1]) << "the same seed, the same deal";
    }
    EXPECT_EQ(checked, 16);
}

}  // namespace
}  // namespace boardtest
