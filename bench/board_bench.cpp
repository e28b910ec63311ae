// Cost of the board's searches on the largest board (112 tiles as 16 columns by 7 rows): one link
// search that needs three segments, one availability check over a board without a linkable pair, one
// shuffle, and one frame of play with gravity on.
#include <benchmark/benchmark.h>

#include <string>

#include "app/script_registry.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/template_asset.h"
#include "engine/ui/grid_layout.h"
#include "game/game_manager.h"

namespace {
using namespace engine;

constexpr int kColumns = 16, kRows = 7;
constexpr float kPitch = 100;

struct Board {
    Engine engine;
    HandleGameplay* board = nullptr;
    GameManager* gm = nullptr;

    Board() : engine(config()) {
        Log::setEcho(false);
        pairo::registerAllScripts();
        Random::seed(99);
        gm = GameObject::create("Controller")->addComponent<GameManager>();
        GameObject* object = GameObject::create("Board");
        object->setActive(false);
        object->setSize({2000, 1000});
        object->addComponent<GridLayout>();
        board = object->addComponent<HandleGameplay>();
        board->rowItems = kRows;
        board->columnItem = kColumns;
        board->sizeOfItem = kPitch;
        board->maxTypeOfItems = 30;
        for (int k = 0; k < 40; ++k) board->itemSprites.push_back(Picture::emoji({0x1F400u + unsigned(k)}));
        board->_ArcadeGravityDirection = HandleGameplay::ArcadeGravityDirection::None;
        board->pairoObj = Template::load("BoardTile");
        object->setActive(true);
        for (int f = 0; f < 40; ++f) engine.step(1.0 / 30);  // past the layout freeze
        gm->StartGame();
    }
    static EngineConfig config() {
        EngineConfig c;
        c.assetsDir = PAIRO_SOURCE_ASSETS "/../tests/fixtures/board";
        return c;
    }
    PairoItem* tile(int column, int rowFromTop) const {
        return board->pairoItems[static_cast<size_t>(rowFromTop * kColumns + column)].get();
    }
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
};

// The bottom row's two end tiles on a full board: down to the ring, along it, and up again. Both
// are locked, so the link only unlocks them and the same pair serves every iteration.
void BM_LinkSearchThreeSegments(benchmark::State& state) {
    Board b;
    b.uniqueKinds();
    PairoItem* tapped = b.tile(0, kRows - 1);
    PairoItem* start = b.tile(kColumns - 1, kRows - 1);
    tapped->ID = start->ID = 1;
    int links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tapped->lockedObj->setActive(true);
        start->lockedObj->setActive(true);
        b.board->startItem = start;
        b.gm->Combo = 0;
        b.engine.step(1.0 / 30);  // runs the availability checks the links leave behind
        state.ResumeTiming();
        tapped->CheckCollide();
        links += b.gm->Combo;
    }
    if (links != static_cast<int>(state.iterations()) || b.board->numberLine != 3) state.SkipWithError("no link");
}
BENCHMARK(BM_LinkSearchThreeSegments)->Unit(benchmark::kMicrosecond);

// Every third cell empty, every tile its own kind: each partner search runs every corner it can.
void BM_AvailabilityCheckDeadBoard(benchmark::State& state) {
    Board b;
    b.uniqueKinds();
    std::vector<PairoItem*> gone;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if ((r + c) % 3 == 0) gone.push_back(b.tile(c, r));
    for (PairoItem* t : gone) b.remove(t);
    // The board's own check, without its one-second wait.
    auto check = [&b] {
        for (const Ref<PairoItem>& ref : b.board->pairoItems)
            if (PairoItem* t = ref.get(); t && t->enabled() && t->CheckHint(false)) return true;
        return false;
    };
    for (auto _ : state) benchmark::DoNotOptimize(check());
    if (check()) state.SkipWithError("the board links");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.board->pairoItems.size()));
}
BENCHMARK(BM_AvailabilityCheckDeadBoard)->Unit(benchmark::kMicrosecond);

void BM_Swap(benchmark::State& state) {
    Board b;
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
    Board b;
    b.board->_ArcadeGravityDirection = gravity;
    PairoItem* below = b.tile(0, 2);
    const Vec2 cell = b.tile(1, 1)->centre() - Vec2{kPitch, 0};
    std::vector<PairoItem*> gone;
    for (int c = 0; c < kColumns; c += 2) gone.push_back(b.tile(c, 1));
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
