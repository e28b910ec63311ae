/*
 * Decides whether OpenGL would draw on the CPU, using the cheapest evidence first: an environment
 * variable, then the GPU device, then a child process that reads the driver's name. The
 * constructor either settles known_ or starts child_, and cpuRasteriser() reads whichever was set.
 */
#include "engine/backend/sdl/gl_probe.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/platform/platform.h"

namespace engine {
namespace {

constexpr int kAnswerTimeoutMs = 3000;  // a driver that hangs must not keep the window from opening

bool forcedSoftware() {
    const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" in any letter case count as off; any other value counts as on.
    return v && *v && std::strcmp(v, "0") != 0 && SDL_strcasecmp(v, "false") != 0;
}

// In the child: SDL video, a hidden OpenGL window, its GL_RENDERER.
std::string askRenderer() {
    std::string name;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window && SDL_GL_CreateContext(window)) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            // Looked up at run time through SDL, so the program itself needs no link to OpenGL.
            auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            if (const unsigned char* text = get ? get(kGlRenderer) : nullptr) name = reinterpret_cast<const char*>(text);
        }
    }
    return name;
}

}  // namespace

bool isCpuRasteriserName(const std::string& glRenderer) {
    std::string name = glRenderer;
    // Lower case lets a name such as "llvmpipe (LLVM 15, 256 bits)" or "SwiftShader" match by
    // substring.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

GlProbe::GlProbe(bool askChild) {
    // Tested before askChild, so the variable decides even when the child was asked for.
    if (forcedSoftware()) {
        known_ = "LIBGL_ALWAYS_SOFTWARE";
        return;
    }
    if (!askChild && !platform::gpuDeviceOpenable()) {
        known_ = "no GPU device";
        return;
    }
    child_.emplace(askRenderer);
}

GlProbe::~GlProbe() = default;

std::optional<std::string> GlProbe::cpuRasteriser() {
    if (known_) return known_;
    const std::string glRenderer = child_ ? child_->answer(kAnswerTimeoutMs) : std::string();
    // A failure or timeout that leaves the name empty matches no rasteriser, so OpenGL is not
    // ruled out.
    if (isCpuRasteriserName(glRenderer)) return glRenderer;
    return std::nullopt;
}

}  // namespace engine
