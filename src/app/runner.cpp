#include "app/runner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/ads_driver.h"
#include "app/desktop_driver.h"
#include "app/driver.h"
#include "app/game_driver.h"
#include "app/journey_driver.h"
#include "app/script_registry.h"
#include "engine/audio/audio.h"
#include "engine/backend/sdl/sdl_services.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/platform_event.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/focus_pause.h"

namespace pairo {
namespace {
constexpr const char* applicationId = "com.pairo.game";

// The window keeps its renderer; the engine draws through this forwarder.
class BorrowedRenderer final : public engine::Renderer {
public:
    explicit BorrowedRenderer(engine::Renderer& r) : r_(r) {}
    engine::Vec2 outputSize() const override { return r_.outputSize(); }
    void beginFrame(engine::Color c) override { r_.beginFrame(c); }
    void endFrame() override { r_.endFrame(); }
    void drawPicture(const engine::Picture& p, const engine::PictureDraw& d) override { r_.drawPicture(p, d); }
    void drawText(const std::string& t, const engine::TextDraw& d) override { r_.drawText(t, d); }
    void drawPolyline(const std::vector<engine::Vec2>& p, float w0, float w1, engine::Color c) override {
        r_.drawPolyline(p, w0, w1, c);
    }
    void drawGradientRect(engine::Vec2 c, engine::Vec2 s, engine::Color t, engine::Color b) override {
        r_.drawGradientRect(c, s, t, b);
    }
    engine::Vec2 measureText(const std::string& t, float s, engine::FontFace f) override { return r_.measureText(t, s, f); }
    bool savePng(const std::string& path) override { return r_.savePng(path); }
    engine::FrameImage readFrame() override { return r_.readFrame(); }
    engine::RenderStats stats() const override { return r_.stats(); }

private:
    engine::Renderer& r_;
};

engine::EngineConfig configFor(const Options& o, bool headless) {
    engine::EngineConfig c;
    c.assetsDir = o.assetsDir.empty() ? PAIRO_SOURCE_ASSETS : o.assetsDir;
    c.soundDir = o.soundDir.empty() ? PAIRO_SOUND_DIR : o.soundDir;
    c.headless = headless;
    c.fixedDeltaTime = o.dt;
    return c;
}

}  // namespace

void openStore(const Options& o, engine::Engine& e) {
    std::string path = o.prefsPath.empty() ? engine::PrefStore::defaultPath() : o.prefsPath;
    engine::Prefs::install(engine::PrefStore::open(path));
    // The game stays playable on a store that cannot keep anything, and the player is told so for good.
    const std::string why = engine::Prefs::unsavedReason();
    e.services().setLastingNotice(why.empty() ? std::string() : "Progress cannot be saved: " + why);
}

namespace {

void logFrameCounts(long long frames, double seconds, long long presented) {
    engine::Log::info("window: " + std::to_string(frames) + " frames in " + std::to_string(seconds) + " s, " +
                      std::to_string(presented) + " drawn and presented");
}

bool enterStartScene(engine::Engine& e, const Options& o) {
    if (!e.scenes().readBuildList() || e.scenes().buildList().empty()) {
        engine::Log::error("no scenes to start: the build list is missing or empty");
        return false;
    }
    const std::string first = o.startScene.empty() ? e.scenes().buildList().front() : o.startScene;
    return e.scenes().loadNow(first);
}

void seed(const Options& o) {
    if (o.seed) engine::Random::seed(*o.seed);
    else engine::Random::seedFromClock();
}
}  // namespace

int runHeadless(const Options& o) {
    registerAllScripts();
    installGameDriver();
    registerJourneyDriver();
    seed(o);
    engine::Engine e(configFor(o, true));
    if (o.sizeGiven)
        e.setRenderer(engine::makeHeadlessRenderer({static_cast<float>(o.width), static_cast<float>(o.height)}));
    e.renderer().setSafeAreaInsets(o.safeArea);
    e.input().setTouchScreen(o.touchScreen);
    openStore(o, e);
    if (!enterStartScene(e, o)) engine::Log::error("the driver starts with an empty scene");
    installAdsDriver();
    int rc;
    if (!o.scriptFile.empty()) {
        std::ifstream in(o.scriptFile);
        if (!in) {
            engine::Log::error("cannot read driver script " + o.scriptFile);
            return 2;
        }
        rc = runDriver(e, o.dt, in, std::cout);
    } else {
        rc = runDriver(e, o.dt, std::cin, std::cout);
    }
    engine::Prefs::save();
    return rc;
}

int runDesktop(const Options& o) {
    const auto entered = std::chrono::steady_clock::now();
    registerAllScripts();
    seed(o);
    auto window = engine::SdlWindow::open("Pairo", o.width, o.height);
    if (!window) {
        std::cerr << "pairo: no window could be opened (no display?). Try --headless.\n";
        return 1;
    }
    engine::Engine e(configFor(o, false));
    e.setRenderer(std::make_unique<BorrowedRenderer>(window->renderer()));
    e.renderer().setSafeAreaInsets(o.safeArea);
    e.input().setTouchScreen(o.touchScreen || window->hasTouchScreen());
    // Opening a sound device can take a tenth of a second, failing as long: the first frame does not wait.
    e.setAudio(engine::makeMixerAudioInBackground());
    e.setServices(engine::makeDesktopServices(applicationId, window.get()));
    openStore(o, e);
    if (!enterStartScene(e, o)) {
        std::cerr << "pairo: the start scene could not be loaded (see the log above)\n";
        return 1;
    }
    // A driver script runs first, in the window (staged screenshots, demos); then the window goes on.
    if (!o.scriptFile.empty()) {
        // The same commands as the headless driver, so one script stages both.
        installGameDriver();
        setWindowResizer([&window](engine::Engine&, int width, int height) { window->resize(width, height); });
        registerJourneyDriver();
        installAdsDriver();
        std::ifstream in(o.scriptFile);
        if (!in) {
            engine::Log::error("cannot read driver script " + o.scriptFile);
            return 2;
        }
        runDriver(e, o.dt, in, std::cout);
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    auto lastStats = start;
    bool running = true;
    bool presentedOnce = false;
    long long frames = 0, presented = 0;
    while (running) {
        for (const auto& ev : window->pollEvents()) {
            using Kind = engine::PlatformEvent::Kind;
            if (ev.kind == Kind::Quit) running = false;
            else if (ev.kind == Kind::KeyDown && ev.key == engine::Key::F11) window->toggleFullscreen();
            else e.input().inject(ev);
        }
        if (!running) break;
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall (window dragged, debugger) must not jump the game forward.
        if (dt > 0.1) dt = 0.1;
        engine::Time::state().realTime = std::chrono::duration<double>(now - start).count();
        e.step(dt);
        ++frames;
        if (e.renderer().stats().presented) ++presented;
        if (!presentedOnce && e.renderer().stats().presented) {
            // Wall-clock time, so a measuring script can count from the moment it started the process.
            presentedOnce = true;
            using std::chrono::duration_cast;
            const auto wall = std::chrono::system_clock::now().time_since_epoch();
            const auto wallNs = duration_cast<std::chrono::nanoseconds>(wall);
            const auto sinceEntry = duration_cast<std::chrono::milliseconds>(Clock::now() - entered);
            engine::Log::info("window: first frame presented at unix ns " + std::to_string(wallNs.count()) + ", " +
                              std::to_string(sinceEntry.count()) + " ms after the runner started");
        }

        if (o.frameStats && now - lastStats >= std::chrono::seconds(1)) {
            lastStats = now;
            logFrameCounts(frames, std::chrono::duration<double>(now - start).count(), presented);
        }

        if (!o.screenshotFile.empty() && engine::Time::unscaledTime() >= o.screenshotAfter) {
            const bool saved = e.renderer().savePng(o.screenshotFile);
            engine::Prefs::save();
            return saved ? 0 : 1;
        }
        const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        const auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(frameEnd);
    }
    logFrameCounts(frames, std::chrono::duration<double>(Clock::now() - start).count(), presented);
    ::StoreOnClose();  // the window closed during play keeps what Home would
    engine::Prefs::save();
    return 0;
}

}  // namespace pairo
