// Cost of the board's searches, 16 to 900 tiles: one pair query that needs three segments and one
// availability check over a board without a linkable pair, each answered by the board's occupancy grid
// (every tile on its cell) and by rays (a stray box off the lattice, as while a tile glides), beside a
// row/column range-intersection reference on the same board; one shuffle and one frame of play with
// gravity on at 112 tiles; the board model's pair query and availability check on the same boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/script_registry.h"
#include "board/board_model.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/runtime/engine.h"
#include "engine/scene/template_asset.h"
#include "engine/ui/grid_layout.h"
#include "game/game_manager.h"

namespace {
using namespace engine;

constexpr float kPitch = 100;

struct Shape {
    int columns, rows;
};
// 16, 112 (the largest shipped board), 256, 448 and 900 tiles.
const Shape kShapes[] = {{4, 4}, {16, 7}, {16, 16}, {28, 16}, {30, 30}};

struct Board {
    Engine engine;
    int columns, rows;
    HandleGameplay* board = nullptr;
    GameManager* gm = nullptr;

    std::vector<PairoItem*> cells;  // by position (row from the top, then column), as dealt

    explicit Board(Shape shape) : engine(config()), columns(shape.columns), rows(shape.rows) {
        Log::setEcho(false);
        pairo::registerAllScripts();
        Random::seed(99);
        gm = GameObject::create("Controller")->addComponent<GameManager>();
        GameObject* object = GameObject::create("Board");
        object->setActive(false);
        object->setSize({kPitch * static_cast<float>(columns), kPitch * static_cast<float>(rows)});
        object->addComponent<GridLayout>();
        board = object->addComponent<HandleGameplay>();
        board->rowItems = rows;
        board->columnItem = columns;
        board->sizeOfItem = kPitch;
        board->maxTypeOfItems = std::min(30, columns * rows / 2);
        for (int k = 0; k < 40; ++k) board->itemSprites.push_back(Picture::emoji({0x1F400u + unsigned(k)}));
        board->_ArcadeGravityDirection = HandleGameplay::ArcadeGravityDirection::None;
        board->pairoObj = Template::load("BoardTile");
        object->setActive(true);
        for (int f = 0; f < 40; ++f) engine.step(1.0 / 30);  // past the layout freeze
        gm->StartGame();
        for (const Ref<PairoItem>& ref : board->pairoItems) cells.push_back(ref.get());
    }
    static EngineConfig config() {
        EngineConfig c;
        c.assetsDir = PAIRO_SOURCE_ASSETS "/../tests/fixtures/board";
        return c;
    }
    size_t tiles() const { return static_cast<size_t>(columns * rows); }
    PairoItem* tile(int column, int rowFromTop) const { return cells[static_cast<size_t>(rowFromTop * columns + column)]; }
    // Every tile a kind of its own, so nothing links.
    void uniqueKinds() {
        for (size_t k = 0; k < board->pairoItems.size(); ++k) board->pairoItems[k]->ID = 1000 + static_cast<int>(k);
    }
    // Out of the board, as a removal leaves it: off the list, collider and script off.
    void remove(PairoItem* t) {
        std::erase_if(board->pairoItems, [t](const Ref<PairoItem>& r) { return r.get() == t; });
        t->getComponent<BoxCollider2D>()->setEnabled(false);
        t->setEnabled(false);
    }
    // A small box between lattice lines far from the board: no ray meets it, but the grid cannot
    // stand, so every probe is a raycast (what a gliding tile causes).
    void forceRays() {
        GameObject* stray = GameObject::create("Stray");
        const Vec2 corner = tile(0, rows - 1)->centre();
        stray->setLocalPosition({corner.x - 7.5f * kPitch, corner.y - 7.5f * kPitch, 0});
        stray->addComponent<BoxCollider2D>()->setSize({kPitch / 2, kPitch / 2});
    }
    bool gridStands() { return board->restingGrid() != nullptr; }
};

// Row/column range intersection over a plain occupancy array with a free ring: for a pair, the free
// runs of both tiles along rows and columns, and a connecting column (row) inside both runs that is
// free between them, by prefix sums.
class Reference {
public:
    explicit Reference(const Board& b) : columns_(b.columns + 2), rows_(b.rows + 2) {
        kind_.assign(static_cast<size_t>(columns_ * rows_), kFree);
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < b.columns; ++c)
                if (PairoItem* t = b.tile(c, r); t && t->enabled()) kind_[index(c + 1, r + 1)] = t->ID;
        columnPrefix_.assign(static_cast<size_t>(columns_ * (rows_ + 1)), 0);
        rowPrefix_.assign(static_cast<size_t>(rows_ * (columns_ + 1)), 0);
        for (int c = 0; c < columns_; ++c)
            for (int r = 0; r < rows_; ++r)
                columnPrefix_[static_cast<size_t>(c * (rows_ + 1) + r + 1)] =
                    columnPrefix_[static_cast<size_t>(c * (rows_ + 1) + r)] + (taken(c, r) ? 1 : 0);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                rowPrefix_[static_cast<size_t>(r * (columns_ + 1) + c + 1)] =
                    rowPrefix_[static_cast<size_t>(r * (columns_ + 1) + c)] + (taken(c, r) ? 1 : 0);
    }
    // Cells by (column, row from the top) of the board.
    bool links(int ac, int ar, int bc, int br) const {
        ++ac, ++ar, ++bc, ++br;
        auto freeCell = [&](int c, int r) { return !taken(c, r) || (c == ac && r == ar) || (c == bc && r == br); };
        auto run = [&](int c, int r, int dc, int dr, int& lo, int& hi) {
            int x = c, y = r;
            while (x + dc >= 0 && x + dc < columns_ && y + dr >= 0 && y + dr < rows_ && freeCell(x + dc, y + dr))
                x += dc, y += dr;
            lo = dc ? x : y;
            x = c, y = r;
            while (x - dc >= 0 && x - dc < columns_ && y - dr >= 0 && y - dr < rows_ && freeCell(x - dc, y - dr))
                x -= dc, y -= dr;
            hi = dc ? x : y;
            if (lo > hi) std::swap(lo, hi);
        };
        int aLo, aHi, bLo, bHi;
        run(ac, ar, 1, 0, aLo, aHi);
        run(bc, br, 1, 0, bLo, bHi);
        for (int x = std::max(aLo, bLo); x <= std::min(aHi, bHi); ++x)
            if (columnTaken(x, std::min(ar, br), std::max(ar, br)) == 0) return true;
        run(ac, ar, 0, 1, aLo, aHi);
        run(bc, br, 0, 1, bLo, bHi);
        for (int y = std::max(aLo, bLo); y <= std::min(aHi, bHi); ++y)
            if (rowTaken(y, std::min(ac, bc), std::max(ac, bc)) == 0) return true;
        return false;
    }
    // Whether any two tiles of one kind link.
    bool anyLink() const {
        std::unordered_map<int, std::vector<int>> byKind;
        for (int i = 0; i < columns_ * rows_; ++i)
            if (kind_[static_cast<size_t>(i)] != kFree) byKind[kind_[static_cast<size_t>(i)]].push_back(i);
        for (const auto& [kind, cells] : byKind)
            for (size_t p = 0; p < cells.size(); ++p)
                for (size_t q = p + 1; q < cells.size(); ++q)
                    if (links(cells[p] % columns_ - 1, cells[p] / columns_ - 1, cells[q] % columns_ - 1,
                              cells[q] / columns_ - 1))
                        return true;
        return false;
    }

private:
    static constexpr int kFree = -1;
    size_t index(int c, int r) const { return static_cast<size_t>(r * columns_ + c); }
    bool taken(int c, int r) const { return kind_[index(c, r)] != kFree; }
    // Taken cells of column x strictly between rows lo and hi (of row y between columns lo and hi); the
    // pair's own cells never lie there.
    int columnTaken(int x, int lo, int hi) const {
        if (hi - lo < 2) return 0;
        return columnPrefix_[static_cast<size_t>(x * (rows_ + 1) + hi)] -
               columnPrefix_[static_cast<size_t>(x * (rows_ + 1) + lo + 1)];
    }
    int rowTaken(int y, int lo, int hi) const {
        if (hi - lo < 2) return 0;
        return rowPrefix_[static_cast<size_t>(y * (columns_ + 1) + hi)] -
               rowPrefix_[static_cast<size_t>(y * (columns_ + 1) + lo + 1)];
    }
    int columns_, rows_;
    std::vector<int> kind_, columnPrefix_, rowPrefix_;
};

// The bottom row's two end tiles (at most 16 apart, within the rays' open run) on a full board: down
// to the ring, along it, and up again. The pair query is the search alone.
void BM_PairQueryThreeSegments(benchmark::State& state, bool rays) {
    Board b(kShapes[state.range(0)]);
    b.uniqueKinds();
    if (rays) b.forceRays();
    PairoItem* tapped = b.tile(0, b.rows - 1);
    PairoItem* start = b.tile(std::min(b.columns, 16) - 1, b.rows - 1);
    tapped->ID = start->ID = 1;
    b.board->startItem = start;
    if (b.gridStands() == rays) state.SkipWithError("the grid should stand exactly without the stray box");
    for (auto _ : state) benchmark::DoNotOptimize(tapped->LinkTo());
    if (tapped->LinkTo() != 3) state.SkipWithError("no three-segment link");
    state.counters["tiles"] = static_cast<double>(b.tiles());
}

// The same pair linked by the second tap: the search, then the removal's bookkeeping (both tiles are
// locked, so the link only unlocks them and the same pair serves every iteration).
void BM_LinkThreeSegments(benchmark::State& state) {
    Board b(kShapes[state.range(0)]);
    b.uniqueKinds();
    PairoItem* tapped = b.tile(0, b.rows - 1);
    PairoItem* start = b.tile(std::min(b.columns, 16) - 1, b.rows - 1);
    tapped->ID = start->ID = 1;
    int links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tapped->lockedObj->setActive(true);
        start->lockedObj->setActive(true);
        b.board->startItem = start;
        b.gm->Combo = 0;
        b.engine.step(1.0 / 30);  // runs the availability checks the links leave behind
        Log::clear();
        state.ResumeTiming();
        tapped->CheckCollide();
        links += b.gm->Combo;
    }
    if (links != static_cast<int>(state.iterations()) || b.board->numberLine != 3) state.SkipWithError("no link");
    state.counters["tiles"] = static_cast<double>(b.tiles());
}

void BM_ReferencePairQuery(benchmark::State& state) {
    Board b(kShapes[state.range(0)]);
    b.uniqueKinds();
    const Reference reference(b);
    const int far = std::min(b.columns, 16) - 1;
    for (auto _ : state) benchmark::DoNotOptimize(reference.links(0, b.rows - 1, far, b.rows - 1));
    if (!reference.links(0, b.rows - 1, far, b.rows - 1)) state.SkipWithError("the reference finds no link");
    state.counters["tiles"] = static_cast<double>(b.tiles());
}

// The board model of the same cells (rows from the top, as the model counts them).
board::BoardModel modelOf(const Board& b) {
    board::BoardModel model(b.columns, b.rows);
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.columns; ++c)
            if (PairoItem* t = b.tile(c, r); t && t->enabled())
                model.place({c, r}, {t->ID, false, false, r * b.columns + c});
    return model;
}

// The model's link search (the tiles' probe order, corners and all) and its order-free range test.
void BM_ModelPairQuery(benchmark::State& state, bool ordered) {
    Board b(kShapes[state.range(0)]);
    b.uniqueKinds();
    const int far = std::min(b.columns, 16) - 1;
    b.tile(0, b.rows - 1)->ID = b.tile(far, b.rows - 1)->ID = 1;
    const board::BoardModel model = modelOf(b);
    const board::Cell tapped{0, b.rows - 1}, start{far, b.rows - 1};
    if (ordered)
        for (auto _ : state) benchmark::DoNotOptimize(model.link(tapped, start).segments);
    else
        for (auto _ : state) benchmark::DoNotOptimize(model.connects(tapped, start));
    if (model.link(tapped, start).segments != 3 || !model.connects(tapped, start))
        state.SkipWithError("no three-segment link");
    state.counters["tiles"] = static_cast<double>(b.tiles());
}

// Every third cell empty, every tile its own kind: nothing links.
void deadBoard(Board& b) {
    b.uniqueKinds();
    std::vector<PairoItem*> gone;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.columns; ++c)
            if ((r + c) % 3 == 0) gone.push_back(b.tile(c, r));
    for (PairoItem* t : gone) b.remove(t);
}

// The board's own check (what runs a second after every link), without its wait.
void BM_AvailabilityCheckDeadBoard(benchmark::State& state, bool rays) {
    Board b(kShapes[state.range(0)]);
    const size_t tiles = b.tiles();
    deadBoard(b);
    if (rays) b.forceRays();
    if (b.gridStands() == rays) state.SkipWithError("the grid should stand exactly without the stray box");
    for (auto _ : state) benchmark::DoNotOptimize(b.board->AnyLinkable());
    if (b.board->AnyLinkable()) state.SkipWithError("the board links");
    state.counters["tiles"] = static_cast<double>(tiles);
}

// Without the tiles' own kinds, each partner search runs every corner it can: the probes alone.
void BM_PartnerSearchesDeadBoard(benchmark::State& state, bool rays) {
    Board b(kShapes[state.range(0)]);
    const size_t tiles = b.tiles();
    deadBoard(b);
    if (rays) b.forceRays();
    auto check = [&b] {
        for (const Ref<PairoItem>& ref : b.board->pairoItems)
            if (PairoItem* t = ref.get(); t && t->enabled() && t->CheckHint(false)) return true;
        return false;
    };
    for (auto _ : state) benchmark::DoNotOptimize(check());
    if (check()) state.SkipWithError("the board links");
    state.counters["tiles"] = static_cast<double>(tiles);
}

void BM_ModelAvailabilityDeadBoard(benchmark::State& state) {
    Board b(kShapes[state.range(0)]);
    const size_t tiles = b.tiles();
    deadBoard(b);
    const board::BoardModel model = modelOf(b);
    for (auto _ : state) benchmark::DoNotOptimize(model.anyLinkable());
    if (model.anyLinkable()) state.SkipWithError("the model links");
    state.counters["tiles"] = static_cast<double>(tiles);
}

void BM_ReferenceAvailabilityDeadBoard(benchmark::State& state) {
    Board b(kShapes[state.range(0)]);
    const size_t tiles = b.tiles();
    deadBoard(b);
    for (auto _ : state) benchmark::DoNotOptimize(Reference(b).anyLink());
    if (Reference(b).anyLink()) state.SkipWithError("the reference links");
    state.counters["tiles"] = static_cast<double>(tiles);
}

void shapes(benchmark::internal::Benchmark* bench) {
    for (int k = 0; k < static_cast<int>(std::size(kShapes)); ++k) bench->Arg(k);
    bench->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(BM_PairQueryThreeSegments, grid, false)->Apply(shapes);
BENCHMARK_CAPTURE(BM_PairQueryThreeSegments, rays, true)->Apply(shapes);
BENCHMARK(BM_LinkThreeSegments)->Apply(shapes);
BENCHMARK(BM_ReferencePairQuery)->Apply(shapes);
BENCHMARK_CAPTURE(BM_ModelPairQuery, ordered, true)->Apply(shapes);
BENCHMARK_CAPTURE(BM_ModelPairQuery, range, false)->Apply(shapes);
BENCHMARK_CAPTURE(BM_AvailabilityCheckDeadBoard, grid, false)->Apply(shapes);
BENCHMARK_CAPTURE(BM_AvailabilityCheckDeadBoard, rays, true)->Apply(shapes);
BENCHMARK_CAPTURE(BM_PartnerSearchesDeadBoard, grid, false)->Apply(shapes);
BENCHMARK_CAPTURE(BM_PartnerSearchesDeadBoard, rays, true)->Apply(shapes);
BENCHMARK(BM_ModelAvailabilityDeadBoard)->Apply(shapes);
BENCHMARK(BM_ReferenceAvailabilityDeadBoard)->Apply(shapes);

void BM_Swap(benchmark::State& state) {
    Board b({16, 7});
    for (auto _ : state) {
        b.board->Swap();
        state.PauseTiming();
        Log::clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Swap)->Unit(benchmark::kMicrosecond);

// A frame of play with Up gravity: every tile casts its ray and keeps its glide target. The same
// frame without gravity is the baseline the ratio is read against.
void BM_FrameOfPlay(benchmark::State& state, HandleGameplay::ArcadeGravityDirection gravity) {
    Board b({16, 7});
    b.board->_ArcadeGravityDirection = gravity;
    PairoItem* below = b.tile(0, 2);
    const Vec2 cell = b.tile(1, 1)->centre() - Vec2{kPitch, 0};
    std::vector<PairoItem*> gone;
    for (int c = 0; c < b.columns; c += 2) gone.push_back(b.tile(c, 1));
    for (PairoItem* t : gone) b.remove(t);
    for (int f = 0; f < 60; ++f) b.engine.step(1.0 / 60);  // the columns close up
    const bool slid = below->centre() == cell;
    if (slid != (gravity == HandleGameplay::ArcadeGravityDirection::Up)) state.SkipWithError("gravity did not act");
    for (auto _ : state) b.engine.step(1.0 / 60);
}
BENCHMARK_CAPTURE(BM_FrameOfPlay, gravityUp, HandleGameplay::ArcadeGravityDirection::Up)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOfPlay, gravityNone, HandleGameplay::ArcadeGravityDirection::None)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
