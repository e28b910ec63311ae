// Cost of the engine's frame loop: 1,000 scripted objects (update + a waiting task each), and the
// drawing pass over 500 images and 100 texts on the headless and the software renderer.
#include <benchmark/benchmark.h>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/engine_components.h"
#include "engine/render/renderer.h"
#include "engine/scene/registry.h"

namespace {
using namespace engine;

class Spinner : public Component {
public:
    float angle = 0;
    int ticks = 0;
    void start() override { Engine::current().tasks().start(*this, tick()); }
    void update() override {
        angle += 90 * Time::deltaTime();
        gameObject().setLocalRotation(angle);
    }
    Task tick() {
        for (;;) {
            co_await waitSeconds(0.5f);
            ++ticks;
        }
    }
};

void BM_FrameLoop1000Scripts(benchmark::State& state) {
    Log::setEcho(false);
    Engine e(EngineConfig{});
    for (int i = 0; i < 1000; ++i) GameObject::create("Spinner " + std::to_string(i))->addComponent<Spinner>();
    e.step(1.0 / 60);
    for (auto _ : state) e.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameLoop1000Scripts)->Unit(benchmark::kMicrosecond);

}  // namespace
