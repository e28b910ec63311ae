#include "app/runner.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>

#include "app/ads_driver.h"
#include "app/desktop_frame.h"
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

engine::EngineConfig configFor(const Options& o, bool headless) {
    engine::EngineConfig c;
    c.assetsDir = o.assetsDir.empty() ? PAIRO_SOURCE_ASSETS : o.assetsDir;
    c.soundDir = o.soundDir.empty() ? PAIRO_SOUND_DIR : o.soundDir;
    c.headless = headless;
    c.fixedDeltaTime = o.dt;
    return c;
}

}  // namespace

namespace {
void showStoreNotice(engine::Services& services) {
    const std::string why = engine::Prefs::unsavedReason();
    services.setLastingNotice(why.empty() ? std::string() : "Progress cannot be saved: " + why);
}
}  // namespace

void openStore(const Options& o, engine::Engine& e) {
    std::string path = o.prefsPath.empty() ? engine::PrefStore::defaultPath() : o.prefsPath;
    auto store = engine::PrefStore::open(path);
    // A file that stops taking writes during play (a full disk) shows the notice from that write on, and
    // takes it away once a write gets through again. The services are looked up then, not kept: the
    // store outlives engines.
    store->onUnsavedChange([] { showStoreNotice(engine::Services::get()); });
    engine::Prefs::install(std::move(store));
    // The game stays playable on a store that cannot keep anything, and the player is told so for good.
    showStoreNotice(e.services());
}

namespace {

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

double stepWallClock(engine::Engine& e, double now, double& last, double maxStep) {
    const double dt = std::min(now - last, maxStep);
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

bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int runDesktop(const Options& o) {
    // With no display SDL falls through to drivers that show nothing and the game would run unseen.
    // A driver named outright (a console's framebuffer, dummy) is the player's choice.
    if (!displayNamed()) {
        std::cerr << "pairo: no window can be opened: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set).\nTo run without a window: pairo --headless (see pairo --help); to pick a video driver "
                     "anyway, set SDL_VIDEODRIVER.\n";
        return 1;
    }
    const double entered = DesktopFrame::steadySeconds();
    registerAllScripts();
    seed(o);
    const engine::EngineConfig config = configFor(o, false);
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Engine> game;
    bool started = false;
    // The sound device opens once SDL video has started: SDL starts one subsystem at a time.
    std::promise<void> videoStarted;
    std::shared_future<void> afterVideo = videoStarted.get_future().share();
    // While the window opens, on a thread of its own: the engine, the store and the start scene, whose
    // first frame is stepped at time 0 so that its shapes and texts are made before the window can show
    // them.
    auto loadStart = [&](engine::Renderer& screen) {
        game = std::make_unique<engine::Engine>(config);
        game->setRenderer(std::make_unique<BorrowedRenderer>(screen));
        game->renderer().setSafeAreaInsets(o.safeArea);
        game->input().setTouchScreen(o.touchScreen);
        // Opening a sound device can take a tenth of a second, failing as long: the first frame does not wait.
        game->setAudio(engine::makeMixerAudioInBackground(afterVideo));
        game->setServices(engine::makeDesktopServices(applicationId, [&window] { return window.get(); }));
        openStore(o, *game);
        started = enterStartScene(*game, o);
        if (started) game->step(0);
    };
    window = engine::SdlWindow::open(
        "Pairo", o.width, o.height, [dir = config.assetsDir, scene = o.startScene] { return startSceneEmoji(dir, scene); },
        loadStart);
    videoStarted.set_value();
    if (!window) {
        // The renderer the engine borrowed went with the window that never opened.
        if (game) game->setRenderer(engine::makeHeadlessRenderer({static_cast<float>(o.width), static_cast<float>(o.height)}));
        std::cerr << "pairo: no window could be opened (no display?). Try --headless.\n";
        return 1;
    }
    if (!started) {
        std::cerr << "pairo: the start scene could not be loaded (see the log above)\n";
        return 1;
    }
    engine::Engine& e = *game;
    e.input().setTouchScreen(o.touchScreen || window->hasTouchScreen());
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
        // Its frames run back to back: each presented one is logged with its work and the pixels it changed.
        if (o.frameStats) e.renderer().countChanges(true);
        runDriver(e, o.dt, in, std::cout);
        if (o.frameStats) {
            e.renderer().countChanges(false);
            const engine::Renderer::ChangeCounts c = e.renderer().changeCounts();
            engine::Log::info("window: the script's frames: slowest " + std::to_string(c.slowestSeconds * 1000) +
                              " ms from one to the next; " + std::to_string(c.redrawnPixels) + " px drawn again for " +
                              std::to_string(c.changedPixels) + " px changed");
        }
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
