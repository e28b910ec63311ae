// Leaving a scene: destroying N top-level objects and N children of one parent should cost time in
// proportion to N (a quadratic teardown took minutes for a million objects).
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace {
using namespace engine;

void BM_LeaveScene(benchmark::State& state) {
    Log::setEcho(false);
    Engine e(EngineConfig{});
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) GameObject::create("top");
        GameObject* parent = GameObject::create("parent");
        for (int i = 0; i < n; ++i) GameObject::create("kid", parent);
        state.ResumeTiming();
        e.clearScene();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_LeaveScene)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
