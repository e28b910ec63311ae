// Frame cost of a busy play screen: 500 pictures (tiles, frames, glows, emoji) and 100 texts at 1920 x 1080,
// on the headless counter and on the SDL software renderer, moving and still. Time is per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

struct Scene {
    std::vector<Picture> pictures;
    std::vector<std::string> texts;

    Scene() {
        pictures = {Picture::shape(ShapeKind::RoundRect, 0.14f), Picture::shape(ShapeKind::RoundRect, 0.2f, 0.1f, 0.25f),
                    Picture::shape(ShapeKind::RoundRectOutline, 0.14f, 0.06f), Picture::shape(ShapeKind::Circle)};
        for (uint32_t cp : {0x1F436u, 0x1F431u, 0x1F34Eu, 0x1F438u, 0x1F43Cu, 0x1F353u, 0x1F98Au, 0x1F427u})
            pictures.push_back(Picture::emoji({cp}));
        for (int i = 0; i < 100; ++i) texts.push_back("Score " + std::to_string(1000 + i * 37));
    }

    void drawFrame(Renderer& r, int frame) const {
        r.beginFrame(Color::black());
        r.drawGradientRect({960, 540}, {1920, 1080}, Color::hex(0x0E3B43), Color::hex(0x1B1F4B));
        for (int i = 0; i < 500; ++i) {
            // A board of 100-unit cells, a few tiles turning and pulsing as they would in play.
            float x = 60 + (i % 18) * 105.0f, y = 160 + (i / 18) * 32.0f;
            float pulse = (i % 25 == 0) ? 1 + 0.04f * ((frame + i) % 8) : 1;
            PictureDraw d{{x, y}, {100 * pulse, 100 * pulse}, (i % 40 == 0) ? float(frame % 360) : 0};
            d.tint = i % 12 < 4 ? Color::hex(0xFFF6E5) : Color::white();
            r.drawPicture(pictures[i % pictures.size()], d);
        }
        for (int i = 0; i < 100; ++i) {
            TextDraw t{{100 + (i % 10) * 180.0f, 60 + (i / 10) * 100.0f}, {170, 40}, i % 3 == 0 ? 48.0f : 32.0f,
                       i % 2 ? FontFace::Bold : FontFace::Regular};
            r.drawText(texts[i], t);
        }
        r.endFrame();
    }
};

void runFrames(benchmark::State& state, Renderer& r) {
    Scene scene;
    Log::setEcho(false);
    int frame = 0;
    scene.drawFrame(r, frame++);  // warm the caches: steady frames are what a player sees
    for (auto _ : state) scene.drawFrame(r, frame++);
    state.counters["uploads/frame"] = r.stats().textureUploads;
    Log::setEcho(true);
}

void BM_HeadlessFrame(benchmark::State& state) {
    auto r = makeHeadlessRenderer({1920, 1080});
    runFrames(state, *r);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame(benchmark::State& state) {
    auto r = makeSoftwareRenderer({1920, 1080});
    runFrames(state, *r);
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// A still screen: the same 600 draws every frame are recorded and compared, and nothing is drawn.
void BM_SoftwareStillFrame(benchmark::State& state) {
    auto r = makeSoftwareRenderer({1920, 1080});
    Scene scene;
    Log::setEcho(false);
    scene.drawFrame(*r, 0);
    for (auto _ : state) scene.drawFrame(*r, 0);
    state.counters["presented"] = r->stats().presented ? 1 : 0;
    Log::setEcho(true);
}
BENCHMARK(BM_SoftwareStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
