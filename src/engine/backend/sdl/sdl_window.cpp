#include "engine/backend/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/backend/sdl/emoji_preload.h"
#include "engine/backend/sdl/gl_probe.h"
#include "engine/backend/sdl/run_parallel.h"
#include "engine/backend/sdl/sdl_keys.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/engine_thread.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define PAIRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAIRO_ADDRESS_SANITIZER 1
#endif
#endif

namespace engine {
namespace {

// Sanitizer builds only: SDL and Mesa unload the GL driver when the window closes, after which
// LeakSanitizer cannot name the driver's own leaks at exit, and tests/lsan.supp could not suppress them by
// library. Pinning the libraries loaded once the window is up keeps them named. The start scene and the
// emoji may still be loading on their threads meanwhile.
void pinLoadedLibrariesForLeakChecks() {
#if PAIRO_ADDRESS_SANITIZER
    platform::pinLoadedLibraries();
#endif
}

// A new software window's pixels are mapped but not yet backed by memory: its first frame would take a
// page fault for every page of them (10 ms at 1080p here, on one thread). They are backed at once instead,
// while the start scene may still be loading.
void backWindowPixels(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strcmp(info.name, "software") != 0) return;
    const SDL_Surface* surface = SDL_GetWindowSurface(window);  // the one the software renderer draws on
    if (!surface || !surface->pixels) return;
    // In pieces on several threads.
    char* const pixels = static_cast<char*>(surface->pixels);
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h), pieces = 8;
    std::vector<std::function<void()>> work;
    for (size_t k = 0; k < pieces; ++k)
        work.push_back([=] {
            const size_t a = bytes * k / pieces, b = bytes * (k + 1) / pieces;
            if (b > a) platform::backMemory(pixels + a, b - a);
        });
    runInParallel(work);
}

class SdlWindowImpl final : public SdlWindow {
public:
    SdlWindowImpl(SDL_Window* window, SDL_Renderer* sdlRenderer, std::unique_ptr<SdlRenderer> renderer)
        : window_(window), sdlRenderer_(sdlRenderer), renderer_(std::move(renderer)) {
        renderer_->attach(sdlRenderer);
    }

    ~SdlWindowImpl() override {
        // Textures and fonts go before the renderer they belong to, the renderer before its window.
        renderer_.reset();
        SDL_DestroyRenderer(sdlRenderer_);
        SDL_DestroyWindow(window_);
        for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    Renderer& renderer() override { return *renderer_; }

    void waitForEvent(double seconds) override {
        // Controllers start once the first frame is on screen: looking for them takes a few milliseconds.
        if (!controllersTried_) {
            controllersTried_ = true;
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                Log::info(std::string("window: no game controllers: ") + SDL_GetError());
        }
        // Rounded up, so a wait for a due time never ends just before it.
        const int ms = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 10.0) * 1000));
        if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    }

    std::vector<PlatformEvent> pollEvents() override {
        std::vector<PlatformEvent> out;
        bool quit = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            PlatformEvent ev;
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            renderer_->refreshOutputSize();
                            ev.kind = PlatformEvent::Kind::Resized;
                            ev.position = renderer_->outputSize();
                            out.push_back(ev);
                            break;
                        // Frames are drawn only when they change, so a damaged window must be drawn again.
                        case SDL_WINDOWEVENT_EXPOSED: renderer_->invalidate(); break;
                        case SDL_WINDOWEVENT_HIDDEN: renderer_->setVisible(false); break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                            renderer_->setVisible(false);
                            [[fallthrough]];
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            // Focus: a game in play pauses when the player looks away.
                            ev.kind = PlatformEvent::Kind::FocusLost;
                            out.push_back(ev);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            ev.kind = PlatformEvent::Kind::FocusGained;
                            out.push_back(ev);
                            break;
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED: renderer_->setVisible(true); break;
                        default: break;
                    }
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    renderer_->targetsLost();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touches arrive as finger events; their synthesised mouse copies would double them.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Kind::PointerDown : PlatformEvent::Kind::PointerUp;
                    ev.position = toOutput(e.button.x, e.button.y);
                    out.push_back(ev);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    ev.kind = PlatformEvent::Kind::PointerMove;
                    ev.position = toOutput(e.motion.x, e.motion.y);
                    out.push_back(ev);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                    ev.kind = e.type == SDL_FINGERDOWN ? PlatformEvent::Kind::TouchDown
                              : e.type == SDL_FINGERUP ? PlatformEvent::Kind::TouchUp
                                                       : PlatformEvent::Kind::TouchMove;
                    Vec2 size = renderer_->outputSize();
                    ev.position = {e.tfinger.x * size.x, e.tfinger.y * size.y};
                    ev.finger = static_cast<long long>(e.tfinger.fingerId);
                    out.push_back(ev);
                    break;
                }
                // Game controllers: opened as they appear; their buttons arrive as the keys they stand for.
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    ev.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEvent::Kind::KeyDown : PlatformEvent::Kind::KeyUp;
                    ev.key = sdlControllerButtonKeyId(e.cbutton.button);
                    if (ev.key != 0) out.push_back(ev);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (e.key.repeat) break;
                    ev.kind = e.type == SDL_KEYDOWN ? PlatformEvent::Kind::KeyDown : PlatformEvent::Kind::KeyUp;
                    ev.key = sdlKeyId(e.key.keysym.sym);
                    if (ev.key == 0) break;
                    out.push_back(ev);
                    break;
                default: break;
            }
        }
        if (quit) out.push_back(PlatformEvent{PlatformEvent::Kind::Quit, {}, 0, 0});
        return out;
    }

    void toggleFullscreen() override {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::error(std::string("window: cannot change fullscreen: ") + SDL_GetError());
        renderer_->refreshOutputSize();
    }

    bool setClipboardText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            Log::error(std::string("window: cannot set the clipboard: ") + SDL_GetError());
            return false;
        }
        return true;
    }

    bool hasTouchScreen() const override { return SDL_GetNumTouchDevices() > 0; }

    void resize(int width, int height) override {
        SDL_SetWindowSize(window_, width, height);
        renderer_->refreshOutputSize();
    }

private:
    // Mouse positions come in window points; on HiDPI screens the output has more pixels than that.
    Vec2 toOutput(int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        Vec2 size = renderer_->outputSize();
        float sx = ww > 0 ? size.x / ww : 1, sy = wh > 0 ? size.y / wh : 1;
        return {x * sx, y * sy};
    }

    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_;
    std::vector<SDL_GameController*> pads_;
    bool controllersTried_ = false;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           std::function<std::vector<std::vector<uint32_t>>()> findStartEmoji,
                                           std::function<void(Renderer&)> whileOpening) {
    if (width <= 0 || height <= 0) {
        Log::error("window: bad size " + std::to_string(width) + "x" + std::to_string(height) + ", using 1280x720");
        width = 1280;
        height = 720;
    }
    // Asked before SDL video starts, so a probing child runs while the window opens. The environment's
    // renderer choice needs no probe. The child is forked before the emoji worker starts, so it never
    // inherits a lock the worker holds.
    const platform::VideoStartEnvironment videoStart;
    const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::optional<GlProbe> probe;
    if (!requested) probe.emplace();
    // Then the emoji render, and the caller goes on with the renderer, while SDL video starts and the
    // window opens.
    auto screen = std::make_unique<SdlRenderer>(Vec2{static_cast<float>(width), static_cast<float>(height)});
    if (findStartEmoji) screen->adopt(std::make_unique<EmojiPreload>(std::move(findStartEmoji)));
    // While whileOpening builds the engine on its thread, this one keeps off the engine until it is joined.
    std::optional<KeepOffEngine> keepOff;
    std::thread meanwhile;
    if (whileOpening) {
        try {
            meanwhile = std::thread([&whileOpening, &screen] { whileOpening(*screen); });
            keepOff.emplace();
        } catch (const std::system_error&) {
            whileOpening(*screen);  // no thread to be had: first the one, then the other
        }
    }
    struct Joined {
        std::thread& thread;
        ~Joined() {
            if (thread.joinable()) thread.join();
        }
    } joined{meanwhile};  // before keepOff goes
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("window: no display: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("window: cannot create the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL would put a software renderer's window surface on an OpenGL texture, loading the whole GL stack
    // (tens of megabytes, a tenth of a second) only to copy pixels; on X11 a plain copy does. The
    // environment variable still overrides this.
    auto plainFramebuffer = [] {
        if (plainFramebufferSuits(SDL_GetCurrentVideoDriver()))
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    };
    SDL_Renderer* renderer = nullptr;
    if (const std::optional<std::string> cpu = probe ? probe->cpuRasteriser() : std::nullopt) {
        // A GL driver that rasterises on the CPU costs about three times SDL's own software renderer per
        // frame (measured with tools/measure-desktop), so the software renderer draws instead.
        Log::info("window: OpenGL rasterises in software here (" + *cpu + "), using the software renderer");
        plainFramebuffer();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        if (requested && SDL_strcasecmp(requested, "software") == 0) plainFramebuffer();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    probe.reset();
    if (!renderer) {
        Log::info(std::string("window: no accelerated renderer (") + SDL_GetError() + "), using software");
        plainFramebuffer();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Log::error(std::string("window: cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) Log::info(std::string("window: renderer ") + info.name);
    pinLoadedLibrariesForLeakChecks();
    backWindowPixels(window, renderer);
    if (meanwhile.joinable()) meanwhile.join();
    keepOff.reset();
    return std::make_unique<SdlWindowImpl>(window, renderer, std::move(screen));
}

bool plainFramebufferSuits(const char* videoDriver) { return videoDriver && SDL_strcasecmp(videoDriver, "x11") == 0; }

std::unique_ptr<Renderer> makeSoftwareRenderer(Vec2 outputSize) {
    int w = static_cast<int>(outputSize.x), h = static_cast<int>(outputSize.y);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        Log::error("render: bad software target size " + std::to_string(w) + "x" + std::to_string(h) + ", clamping it");
        w = std::clamp(w, 1, 16384);
        h = std::clamp(h, 1, 16384);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        // Counting still works, so callers keep running; they just get no pixels.
        Log::error(std::string("render: no software renderer, drawing nothing: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return makeHeadlessRenderer(outputSize);
    }
    return std::make_unique<SdlRenderer>(renderer, surface);
}

}  // namespace engine
