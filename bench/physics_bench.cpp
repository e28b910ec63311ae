// Cost of a board's path search on 2D physics: 84 tile colliders (12 x 7, under a scaled board two
// levels below the root) and 200 raycasts per frame along rows and columns, with nothing moving and
// with one tile moving before every cast.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/runtime/engine_components.h"
#include "engine/physics/physics2d.h"

namespace {
using namespace engine;

constexpr int kColumns = 12, kRows = 7, kCasts = 200;

std::vector<GameObject*> buildBoard() {
    GameObject* root = GameObject::create("Game");
    GameObject* board = GameObject::create("Board", root);
    board->setLocalScale({0.8f, 0.8f, 1});
    board->setLocalPosition({40, -20, 0});
    std::vector<GameObject*> tiles;
    for (int i = 0; i < kColumns * kRows; ++i) {
        GameObject* tile = GameObject::create("Tile " + std::to_string(i), board);
        tile->setLocalPosition({float(i % kColumns) * 110 - 605, float(i / kColumns) * 110 - 330, 0});
        tile->addComponent<BoxCollider2D>();
        tiles.push_back(tile);
    }
    return tiles;
}

// Origins at tile centres, the four directions in turn.
int castFrame(const std::vector<GameObject*>& tiles, GameObject* mover, int frame) {
    static const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int hits = 0;
    for (int k = 0; k < kCasts; ++k) {
        if (mover) mover->setLocalPosition({float((frame + k) % 50) - 605, -330, 0});
        const Vec2 origin = tiles[size_t(k) % tiles.size()]->worldPosition().xy();
        if (Physics2D::raycast(origin, directions[k % 4])) ++hits;
    }
    return hits;
}

void BM_Raycast200Over84Colliders(benchmark::State& state, bool moving) {
    Log::setEcho(false);
    Engine e(EngineConfig{});
    registerEngineComponents();
    const std::vector<GameObject*> tiles = buildBoard();
    e.step(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(castFrame(tiles, moving ? tiles.front() : nullptr, frame++));
        state.PauseTiming();  // the frame itself is not what is measured here
        e.step(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK_CAPTURE(BM_Raycast200Over84Colliders, still, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Raycast200Over84Colliders, oneMovingPerCast, true)->Unit(benchmark::kMicrosecond);

}  // namespace
