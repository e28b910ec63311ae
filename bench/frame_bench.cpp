// Cost of the engine's frame loop: 1,000 scripted objects (update + a waiting task each), and the
// drawing pass over 500 images and 100 texts on the headless and the software renderer.
#include <benchmark/benchmark.h>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/runtime/engine_components.h"
#include "engine/render/renderer.h"
#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {
using namespace engine;

// Carries both kinds of per-frame script work at once: an update that turns the object and a task
// that is suspended most of the time.
class Spinner : public Component {
public:
    float angle = 0;
    int ticks = 0;
    void start() override { startTask(&Spinner::tick); }
    void update() override {
        angle += 90 * Time::deltaTime();
        gameObject().setLocalRotation(angle);
    }
    // Never returns; the co_await in each pass is what hands control back to the frame loop. At
    // steps of 1/60 s a half-second wait spans about 30 frames, so most frames only find the task
    // waiting.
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
    // Left out of the timed loop so that one-off first-frame work does not count.
    e.step(1.0 / 60);
    for (auto _ : state) e.step(1.0 / 60);
    // Items are object-frames, so the reported rate is per script rather than per frame.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameLoop1000Scripts)->Unit(benchmark::kMicrosecond);

// A screen's worth of interface: 500 images (shapes and emoji) and 100 texts under one canvas.
void buildInterface() {
    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < 500; ++i) {
        GameObject* o = GameObject::create("Image " + std::to_string(i), canvas);
        // 25 columns by 20 rows: x runs from -912 to 912, y from -500 to 450. The integer division
        // picks the row; at a 50 pitch, 70-high images overlap their vertical neighbours by 20.
        o->setLocalPosition({float(i % 25) * 76 - 912, float(i / 25) * 50 - 500, 0});
        o->setSize({70, 70});
        Image* image = o->addComponent<Image>();
        // Only odd i reach the emoji, so i % 20 yields ten different ones.
        image->picture = i % 2 ? Picture::emoji({0x1F436u + unsigned(i % 20)}) : Picture::shape(ShapeKind::RoundRect);
        image->color = i % 2 ? Color::white() : Color::hex(0xFFF6E5);
    }
    for (int i = 0; i < 100; ++i) {
        GameObject* o = GameObject::create("Text " + std::to_string(i), canvas);
        o->setLocalPosition({float(i % 10) * 190 - 855, float(i / 10) * 100 - 450, 0});
        o->setSize({180, 50});
        Text* text = o->addComponent<Text>();
        text->text = "Score " + std::to_string(i * 10);
        text->fontSize = 32;
    }
}

void BM_DrawInterface(benchmark::State& state, bool software) {
    Log::setEcho(false);
    Engine e(EngineConfig{});
    registerEngineComponents();
    // Must precede the warm-up step, or the first timed draw would meet a fresh renderer.
    if (software) e.setRenderer(makeSoftwareRenderer({1920, 1080}));
    buildInterface();
    e.step(1.0 / 60);  // rasterise once
    for (auto _ : state) e.draw();
}
BENCHMARK_CAPTURE(BM_DrawInterface, headless, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawInterface, software, true)->Unit(benchmark::kMillisecond);

}  // namespace
