#include "app/runner.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>

#include "app/ads_driver.h"
#include "app/borrowed_renderer.h"
#include "app/desktop_driver.h"
#include "app/driver.h"
#include "app/game_driver.h"
#include "app/journey_driver.h"
#include "app/script_registry.h"
#include "app/start_emoji.h"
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
using Clock = std::chrono::steady_clock;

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

constexpr double kMaxStep = 0.1;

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

double stepWallClock(engine::Engine& e, double now, double& last) {
    const double dt = std::min(now - last, kMaxStep);
    last = now;
    engine::Time::state().realTime = now;
    e.step(dt);
    return dt;
}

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

namespace {
// One frame of the window: its events, one engine step over the time since the last frame, counts,
// the timed screenshot. The desktop loop runs it and then waits for the time it names; the browser's
// frame shares its step (stepWallClock) and is driven by the animation callback instead.
class DesktopFrame {
public:
    struct Result {
        bool finished = false;  // the window closed (exitCode -1) or the screenshot ended the run
        int exitCode = -1;
        double waitSeconds = 0;  // until the next frame is due; an event ends the wait earlier
    };

    DesktopFrame(engine::Engine& e, engine::SdlWindow& window, const Options& o, Clock::time_point entered)
        : e_(e), window_(window), o_(o), entered_(entered), start_(Clock::now()), lastStats_(start_) {}

    Result run() {
        bool input = false;
        for (const auto& ev : window_.pollEvents()) {
            using Kind = engine::PlatformEvent::Kind;
            input = true;
            if (ev.kind == Kind::Quit) return {true, -1, 0};
            if (ev.kind == Kind::KeyDown && ev.key == engine::Key::F11) window_.toggleFullscreen();
            else e_.input().inject(ev);
        }
        const auto now = Clock::now();
        const double dt = stepWallClock(e_, std::chrono::duration<double>(now - start_).count(), last_);
        ++frames_;
        const bool shown = e_.renderer().stats().presented;
        if (shown) ++presented_;
        if (shown && !presentedOnce_) noteFirstPresent();
        if (o_.frameStats && now - lastStats_ >= std::chrono::seconds(1)) {
            lastStats_ = now;
            logCounts();
        }
        if (!o_.screenshotFile.empty() && engine::Time::unscaledTime() >= o_.screenshotAfter) {
            const bool saved = e_.renderer().savePng(o_.screenshotFile);
            engine::Prefs::save();
            return {true, saved ? 0 : 1, 0};
        }
        // A still screen with no input for a while is stepped ten times a second instead of every
        // frame: each step still covers the whole time since the last (the stall cap), so timers and
        // tasks lose nothing, and the first input or change brings back the full rate.
        stillFor_ = shown || input ? 0 : stillFor_ + dt;
        const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        const double period = stillFor_ >= kStillBeforeIdle ? kMaxStep : 1.0 / fps;
        const double spent = std::chrono::duration<double>(Clock::now() - now).count();
        return {false, -1, std::max(0.0, period - spent)};
    }

    void logCounts() const {
        logFrameCounts(frames_, std::chrono::duration<double>(Clock::now() - start_).count(), presented_);
    }

private:
    static constexpr double kStillBeforeIdle = 1.0;

    void noteFirstPresent() {
        // Wall-clock time, so a measuring script can count from the moment it started the process.
        presentedOnce_ = true;
        using std::chrono::duration_cast;
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        const auto wallNs = duration_cast<std::chrono::nanoseconds>(wall);
        const auto sinceEntry = duration_cast<std::chrono::milliseconds>(Clock::now() - entered_);
        engine::Log::info("window: first frame presented at unix ns " + std::to_string(wallNs.count()) + ", " +
                          std::to_string(sinceEntry.count()) + " ms after the runner started");
    }

    engine::Engine& e_;
    engine::SdlWindow& window_;
    const Options& o_;
    Clock::time_point entered_, start_, lastStats_;
    double last_ = 0;  // seconds since start_ at the last step
    bool presentedOnce_ = false;
    long long frames_ = 0, presented_ = 0;
    double stillFor_ = 0;
};
}  // namespace

int runDesktop(const Options& o) {
    const auto entered = Clock::now();
    registerAllScripts();
    seed(o);
    const engine::EngineConfig config = configFor(o, false);
    auto window = engine::SdlWindow::open("Pairo", o.width, o.height,
                                          [dir = config.assetsDir, scene = o.startScene] { return startSceneEmoji(dir, scene); });
    if (!window) {
        std::cerr << "pairo: no window could be opened (no display?). Try --headless.\n";
        return 1;
    }
    engine::Engine e(config);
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

    DesktopFrame frame(e, *window, o, entered);
    for (;;) {
        const DesktopFrame::Result result = frame.run();
        if (result.finished) {
            if (result.exitCode >= 0) return result.exitCode;
            break;
        }
        window->waitForEvent(result.waitSeconds);
    }
    frame.logCounts();
    ::StoreOnClose();  // the window closed during play keeps what Home would
    engine::Prefs::save();
    return 0;
}

}  // namespace pairo
