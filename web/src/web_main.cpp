// The browser's entry point: builds the same engine and game as the desktop window, then lets the
// browser's animation frame run one engine frame at a time (no loop of our own, no waiting). It also
// answers the page's driver calls, keeps the preference store's folder synchronised with the browser's
// storage after each write (and is told when the browser refuses a copy, or another tab owns it), and
// pauses the game when the tab is hidden.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <dirent.h>

#include <memory>
#include <string>

#include "app/ads_driver.h"
#include "app/borrowed_renderer.h"
#include "app/driver.h"
#include "app/game_driver.h"
#include "app/journey_driver.h"
#include "app/runner.h"
#include "app/script_registry.h"
#include "engine/audio/audio.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "game/focus_pause.h"
#include "web_driver.h"
#include "web_services.h"

namespace {
// The page mounts the browser's storage here before main runs (page.js).
constexpr const char* storeFolder = "/prefs";
constexpr double driverDt = 1.0 / 30.0;

struct WebGame {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<pairo::Driver> driver;
    double startMs = 0;
    double lastStep = 0;  // seconds since startMs at the last step
    std::string storeSignature;
    int64_t storeWrites = 0;
    std::string reply;
};
WebGame* game = nullptr;

// Sizes and times of the files in the store's folder: any write changes them.
std::string storeSignature() {
    std::string out;
    if (DIR* dir = opendir(storeFolder)) {
        while (dirent* entry = readdir(dir)) {
            struct stat info {};
            const std::string path = std::string(storeFolder) + "/" + entry->d_name;
            if (entry->d_name[0] == '.' || stat(path.c_str(), &info) != 0) continue;
            out += path + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtime) + ";";
        }
        closedir(dir);
    }
    return out;
}

void syncStoreIfWritten() {
    // A rewrite of one page in the same second keeps a file's size and time, so the store's own count of
    // writes decides too; the signature still catches a checkpoint, which writes no rows.
    const int64_t writes = engine::Prefs::writeCount();
    std::string now = storeSignature();
    if (now == game->storeSignature && writes == game->storeWrites) return;
    game->storeSignature = std::move(now);
    game->storeWrites = writes;
    EM_ASM(if (Module.pairoSyncStore) Module.pairoSyncStore(););
}

// In the page SDL stops the browser's mouse copies of touches, and the window drops SDL's own copies (a
// desktop system makes real ones), so here the first finger down is also the pointer, as the driver's
// drags send both: buttons and tiles answer touches.
void injectTouchAsPointer(const engine::PlatformEvent& ev) {
    using Kind = engine::PlatformEvent::Kind;
    static long long pointerFinger = -1;
    engine::PlatformEvent pointer = ev;
    if (ev.kind == Kind::TouchDown && pointerFinger < 0) {
        pointerFinger = ev.finger;
        pointer.kind = Kind::PointerDown;
    } else if (ev.kind == Kind::TouchMove && ev.finger == pointerFinger) {
        pointer.kind = Kind::PointerMove;
    } else if (ev.kind == Kind::TouchUp && ev.finger == pointerFinger) {
        pointerFinger = -1;
        pointer.kind = Kind::PointerUp;
    } else {
        return;
    }
    game->engine->input().inject(pointer);
}

// The page's safe-area insets (left, top, right, bottom, in drawing-buffer pixels), taken when they change.
void syncSafeArea() {
    const engine::EdgeInsets insets{static_cast<float>(EM_ASM_DOUBLE(return Module.pairoInset(0))),
                                    static_cast<float>(EM_ASM_DOUBLE(return Module.pairoInset(1))),
                                    static_cast<float>(EM_ASM_DOUBLE(return Module.pairoInset(2))),
                                    static_cast<float>(EM_ASM_DOUBLE(return Module.pairoInset(3)))};
    engine::Renderer& renderer = game->engine->renderer();
    if (!(renderer.safeAreaInsets() == insets)) renderer.setSafeAreaInsets(insets);
}

void frame() {
    syncSafeArea();
    for (const auto& ev : game->window->pollEvents()) {
        if (ev.kind == engine::PlatformEvent::Kind::Quit) continue;  // a page is closed by the browser, not us
        game->engine->input().inject(ev);
        injectTouchAsPointer(ev);
    }
    pairo::stepWallClock(*game->engine, (emscripten_get_now() - game->startMs) / 1000.0, game->lastStep);
    syncStoreIfWritten();
}

// A hidden tab gets no animation frames: the game is told it lost focus and runs one frame, so it pauses
// (and stores) as a desktop window losing focus does.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* ev, void*) {
    using Kind = engine::PlatformEvent::Kind;
    game->engine->input().inject({ev->hidden ? Kind::FocusLost : Kind::FocusGained, {}, 0, 0});
    if (ev->hidden) {
        game->engine->step(0);
        syncStoreIfWritten();
    }
    return EM_FALSE;
}

// The page is going away (tab closed, navigation): what leaving for Home stores is stored now.
EM_BOOL onUnload(int, const void*, void*) {
    ::StoreOnClose();
    engine::Prefs::save();
    syncStoreIfWritten();
    return EM_FALSE;
}
}  // namespace

// window.pairo.command(line): the headless driver's one-line protocol, answered with its JSON line. The
// page hands the line's bytes and their count (library.js), at most one past the driver's cap.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pairo_command(const char* line, size_t length) {
    if (!game || !game->driver) return "{\"ok\":false,\"error\":\"the game has not started\"}";
    game->reply = game->driver->handle(line ? std::string(line, length) : std::string());
    syncStoreIfWritten();
    return game->reply.c_str();
}

// The page's answer to each copy of the store into the browser's storage: why it was refused, or empty
// once one is kept again (the next write retries a refused one).
extern "C" EMSCRIPTEN_KEEPALIVE void pairo_store_copy(const char* refusal) {
    engine::Prefs::setCopyRefused(refusal ? refusal : "");
    const std::string why = engine::Prefs::unsavedReason();  // the store's own reason stays shown
    if (game && game->engine)
        game->engine->services().setLastingNotice(why.empty() ? std::string() : "Progress cannot be saved: " + why);
}

extern "C" EMSCRIPTEN_KEEPALIVE size_t pairo_command_max_bytes() { return pairo::Driver::maxLineBytes; }

int main() {
    pairo::registerAllScripts();
    pairo::installGameDriver();
    pairo::registerJourneyDriver();
    engine::Random::seedFromClock();
    const int width = EM_ASM_INT(return window.innerWidth);
    const int height = EM_ASM_INT(return window.innerHeight);
    game = new WebGame;
    game->window = engine::SdlWindow::open("Pairo", width, height);
    if (!game->window) {
        EM_ASM(Module.pairoFailed("The game could not open its canvas (WebGL may be turned off)."););
        return 1;
    }
    engine::EngineConfig config;
    config.assetsDir = PAIRO_SOURCE_ASSETS;
    config.soundDir = PAIRO_SOUND_DIR;
    config.headless = false;
    game->engine = std::make_unique<engine::Engine>(config);
    engine::Engine& e = *game->engine;
    e.setRenderer(std::make_unique<pairo::BorrowedRenderer>(game->window->renderer()));
    // No threads in the page: the sound device opens here (the browser starts it on the first gesture).
    if (auto mixer = engine::makeMixerAudio()) e.setAudio(std::move(mixer));
    e.setServices(pairo::makeWebServices());

    pairo::Options options;
    const bool storageAllowed = EM_ASM_INT(return Module.pairoStorageRefused ? 0 : 1);
    const bool readOnly = EM_ASM_INT(return Module.pairoReadOnly ? 1 : 0);
    options.prefsPath = storageAllowed ? std::string(storeFolder) + "/prefs.sqlite" : ":memory:";
    // The store opens either way, and says why nothing it takes will be kept (openStore's notice).
    if (!storageAllowed) {
        engine::Log::error("prefs: the browser refuses this page storage; progress will not be saved");
        engine::Prefs::setCopyRefused("this browser does not let the page store data");
    } else if (readOnly) {
        engine::Log::error("prefs: another tab of the game writes the storage; progress here will not be saved");
        engine::Prefs::setCopyRefused("the game is open in another tab");
    }
    pairo::openStore(options, e);
    game->storeSignature = storeSignature();
    game->storeWrites = engine::Prefs::writeCount();

    if (!e.scenes().readBuildList() || e.scenes().buildList().empty() || !e.scenes().loadNow(e.scenes().buildList().front())) {
        EM_ASM(Module.pairoFailed("The game's scenes could not be loaded."););
        return 1;
    }
    pairo::installAdsDriver();
    pairo::installWebDriver();
    game->driver = std::make_unique<pairo::Driver>(e, driverDt);

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_beforeunload_callback(nullptr, [](int type, const void* reserved, void* data) -> const char* {
        onUnload(type, reserved, data);
        return nullptr;
    });
    game->startMs = emscripten_get_now();
    EM_ASM(Module.pairoStarted(););
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
