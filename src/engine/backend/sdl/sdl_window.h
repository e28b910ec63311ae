// The desktop window on SDL2: owns the SDL video subsystem, the window, its renderer and the event pump.
// One per program. open() returns null (after an error line) when no display can be had.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/platform_event.h"
#include "engine/render/renderer.h"

namespace engine {

class SdlWindow {
public:
    // With findStartEmoji, a worker calls it and renders those emoji while the window opens
    // (emoji_preload.h); it must only read files. With whileOpening, a thread of its own calls it with
    // the window's renderer, not yet attached, while SDL video starts and the window opens (the start
    // scene loads meanwhile); it must leave SDL's video, events and audio alone. open() returns after it.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           std::function<std::vector<std::vector<uint32_t>>()> findStartEmoji = {},
                                           std::function<void(Renderer&)> whileOpening = {});
    virtual ~SdlWindow() = default;
    virtual Renderer& renderer() = 0;
    virtual std::vector<PlatformEvent> pollEvents() = 0;
    // Sleeps until an event is waiting or the time has passed, whichever comes first (the event stays queued).
    virtual void waitForEvent(double seconds) = 0;
    virtual void toggleFullscreen() = 0;
    virtual bool setClipboardText(const std::string& text) = 0;
    // Whether the system reports a touch screen.
    virtual bool hasTouchScreen() const = 0;
    // Asks for a new size in window points (the driver's resize); the change arrives as a Resized event.
    virtual void resize(int width, int height) = 0;
};

// Whether a software renderer's window may skip SDL's OpenGL copy of its surface
// (SDL_FRAMEBUFFER_ACCELERATION=0) on this video driver: only on X11, whose plain copy SDL does itself;
// Wayland has no surface without it and no window opens.
bool plainFramebufferSuits(const char* videoDriver);

// An offscreen SDL software renderer of the given size (benchmarks, screenshots without a window).
std::unique_ptr<Renderer> makeSoftwareRenderer(Vec2 outputSize);

}  // namespace engine
