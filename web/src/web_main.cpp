// The browser's entry point: builds the same engine and game as the desktop window, then lets the
// browser's animation frame run one engine frame at a time (no loop of our own). While the game is
// quiet (Engine::quietFor, as the desktop window waits) the animation frames stop until an event, a
// timer or the due time. It also answers the page's driver calls and the phone's Back, keeps the
// preference store's folder synchronised with the browser's storage after each write (and is told when
// the browser refuses a copy, or another tab owns it), and pauses the game when the tab is hidden.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ads_driver.h"
#include "app/borrowed_renderer.h"
#include "app/driver.h"
#include "app/game_driver.h"
#include "app/journey_driver.h"
#include "app/runner.h"
#include "app/script_registry.h"
#include "engine/audio/audio.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/focus.h"
#include "game/focus_pause.h"
#include "game/game_manager.h"
#include "game/gui_ui.h"
#include "web_driver.h"
#include "web_services.h"

extern "C" void pairo_keep_drawing_buffer();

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
    double planned = 0;   // the wait the game asked for after the last frame (0: the next frame)
    bool sleeping = false;
    bool screenKeptOn = false;
    long wakeTimer = 0;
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

// A still game wakes at least this often (a missed due time costs no more than this).
constexpr double longestWait = 10;

double secondsNow() { return (emscripten_get_now() - game->startMs) / 1000.0; }

void wake() {
    if (!game || !game->sleeping) return;
    game->sleeping = false;
    if (game->wakeTimer) emscripten_clear_timeout(game->wakeTimer);
    game->wakeTimer = 0;
    emscripten_resume_main_loop();
}

void wakeOnTimer(void*) {
    game->wakeTimer = 0;
    wake();
}

// SDL calls this as the browser hands it an event (inside the page's event handler): a sleeping page
// takes its next animation frame.
int wakeOnEvent(void*, SDL_Event*) {
    wake();
    return 0;
}

// The screen stays on while a timed level plays (the page holds a Screen Wake Lock), not while paused.
void followWakeLock() {
    const GameManager* gm = GameManager::Instance.get();
    const bool want = gm && gm->State == GameManager::GameState::Playing && gm->Timer > 0 && engine::Time::timeScale() > 0;
    if (want == game->screenKeptOn) return;
    game->screenKeptOn = want;
    EM_ASM(Module.pairoKeepScreenOn($0), want ? 1 : 0);
}

void frame() {
    syncSafeArea();
    const std::vector<engine::PlatformEvent> events = game->window->pollEvents();
    const double now = secondsNow();
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
    const double period = 1.0 / fps;
    // After a wait the game asked for, the steps cover all of it, and input that ended the wait comes one
    // frame's step after the rest, as the desktop window does it.
    if (!events.empty() && game->planned > 0 && now - game->lastStep > period)
        pairo::stepWallClock(*game->engine, now - period, game->lastStep, pairo::kMaxStep + game->planned);
    for (const auto& ev : events) {
        if (ev.kind == engine::PlatformEvent::Kind::Quit) continue;  // a page is closed by the browser, not us
        game->engine->input().inject(ev);
        injectTouchAsPointer(ev);
    }
    pairo::stepWallClock(*game->engine, now, game->lastStep, pairo::kMaxStep + game->planned);
    syncStoreIfWritten();
    followWakeLock();
    const double quiet = game->engine->quietFor();
    game->planned = quiet > period ? std::min(quiet, longestWait) : 0;
    if (game->planned > 0) {
        game->sleeping = true;
        emscripten_pause_main_loop();
        game->wakeTimer = emscripten_set_timeout(wakeOnTimer, game->planned * 1000, nullptr);
    }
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
    wake();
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
    wake();  // what the command changed is drawn by the next frame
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

void pairo::wakeFrames() { wake(); }

namespace {
// The home screen with nothing over it that Escape would close.
bool homeWithNothingOpen() {
    engine::Engine& e = *game->engine;
    return !e.scenes().buildList().empty() && engine::SceneManager::activeSceneName() == e.scenes().buildList().front() &&
           !engine::Focus::hasWayBack();
}
}  // namespace

// 1 on the home screen itself: no card of the services and no panel up (page.js asks full screen then).
extern "C" EMSCRIPTEN_KEEPALIVE int pairo_on_home() {
    if (!game || !game->engine) return 0;
    const engine::MobileServices* mobile = engine::Services::get().mobileIfCreated();
    return homeWithNothingOpen() && !(mobile && mobile->card() != engine::ServiceCardKind::None) ? 1 : 0;
}

// The phone's Back (page.js): 1 when the game takes it as Escape, 0 on Home with nothing to close (the
// page then leaves).
extern "C" EMSCRIPTEN_KEEPALIVE int pairo_back() {
    if (!game || !game->engine) return 0;
    engine::Engine& e = *game->engine;
    if (homeWithNothingOpen()) return 0;
    using Kind = engine::PlatformEvent::Kind;
    e.input().inject({Kind::KeyDown, {}, 0, engine::Key::Escape});
    e.input().inject({Kind::KeyUp, {}, 0, engine::Key::Escape});
    wake();
    return 1;
}

// page.js has written a piece of music into the sound folder: voices waiting for it start.
extern "C" EMSCRIPTEN_KEEPALIVE void pairo_clip_arrived(const char* name) {
    if (!game || !game->engine || !name) return;
    if (const std::string path = engine::AudioClip::arrived(name); !path.empty()) game->engine->audio().fileArrived(path);
    wake();
}

int main() {
    pairo::registerAllScripts();
    pairo::installGameDriver();
    pairo::registerJourneyDriver();
    engine::Random::seedFromClock();
    const int width = EM_ASM_INT(return window.innerWidth);
    const int height = EM_ASM_INT(return window.innerHeight);
    game = new WebGame;
    pairo_keep_drawing_buffer();
    game->window = engine::SdlWindow::open("Pairo", width, height);
    if (!game->window) {
        EM_ASM(Module.pairoFailed("The game could not open its canvas (WebGL may be turned off)."););
        return 1;
    }
    // A frame that changes little (the timer bar, a tile's pop) draws only that part.
    if (auto* sdl = dynamic_cast<engine::SdlRenderer*>(&game->window->renderer())) sdl->setKeepsPicture(true);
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

    // Each presented frame costs the browser a pass of its compositor (about 2.5 % of a core per frame a
    // second in headless Chromium): the time bar steps once a second, on the frame where the seconds change.
    GUI_UI::setBarStep(1.0);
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

    // The music comes after the home screen (page.js fetches it): the scenes may name it already.
    std::string later;
    if (std::ifstream names("/music-later.txt"); names)
        for (std::string name; std::getline(names, name);)
            if (!name.empty()) {
                engine::AudioClip::announce(name);
                later += (later.empty() ? "" : ",") + name;
            }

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
    SDL_AddEventWatch(wakeOnEvent, nullptr);
    game->startMs = emscripten_get_now();
    EM_ASM(Module.pairoStarted(UTF8ToString($0)), later.c_str());
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
