// A desktop window on SDL's dummy video driver (no display needed), for tests of what the window shows:
// opens it with the environment set for the driver and puts the environment back when it closes.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_window.h"

namespace engine {

class DummyWindow {
public:
    DummyWindow(int width, int height) {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = SdlWindow::open("window test", width, height);
        // The window type keeps its SDL window to itself; it is the only one this process has open.
        for (Uint32 id = 1; window_ && id < 1000 && !sdl_; ++id) sdl_ = SDL_GetWindowFromID(id);
    }
    ~DummyWindow() {
        window_.reset();
        if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
    bool opened() const { return window_ && sdl_; }
    SdlWindow& window() { return *window_; }
    SDL_Window* sdl() { return sdl_; }

private:
    std::unique_ptr<SdlWindow> window_;
    SDL_Window* sdl_ = nullptr;
    std::optional<std::string> oldDriver_;
};

// Where two frames first differ in colour, or "" when they look the same (a window shows no alpha).
inline std::string firstDifference(const FrameImage& got, const FrameImage& want) {
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " vs " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    for (size_t i = 0; i < got.rgba.size(); ++i)
        if ((got.rgba[i] ^ want.rgba[i]) & 0xFFFFFF00u) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%d, %d): %08X vs %08X", static_cast<int>(i % got.width),
                          static_cast<int>(i / got.width), got.rgba[i], want.rgba[i]);
            return text;
        }
    return "";
}

}  // namespace engine
