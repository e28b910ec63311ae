#include "engine/backend/sdl/gl_probe.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
constexpr int kAnswerTimeoutMs = 3000;  // a driver that hangs must not keep the window from opening

// Mesa draws on the GPU only through a DRM device it may open; NVIDIA's driver through its control node.
bool gpuDeviceOpenable() {
    if (access("/dev/nvidiactl", R_OK | W_OK) == 0) return true;
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
            access(("/dev/dri/" + name).c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool forcedSoftware() {
    const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return v && *v && std::strcmp(v, "0") != 0 && SDL_strcasecmp(v, "false") != 0;
}

// The child: SDL video, a hidden OpenGL window, GL_RENDERER down the pipe. It never returns.
[[noreturn]] void answerInChild(int out) {
    std::string name;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window && SDL_GL_CreateContext(window)) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            if (const unsigned char* text = get ? get(kGlRenderer) : nullptr) name = reinterpret_cast<const char*>(text);
        }
    }
    if (!name.empty()) (void)!write(out, name.data(), name.size());
    _exit(name.empty() ? 1 : 0);  // no destructors or atexit handlers of the parent's copy
}
#endif

}  // namespace

bool isCpuRasteriserName(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

GlProbe::GlProbe(bool askChild) {
#ifndef __EMSCRIPTEN__
    if (forcedSoftware()) {
        known_ = "LIBGL_ALWAYS_SOFTWARE";
        return;
    }
    if (!askChild && !gpuDeviceOpenable()) {
        known_ = "no GPU device";
        return;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        answerInChild(fds[1]);
    }
    close(fds[1]);
    if (pid_ < 0) close(fds[0]);
    else pipe_ = fds[0];
#else
    (void)askChild;  // the browser's WebGL is the page's own
#endif
}

GlProbe::~GlProbe() {
#ifndef __EMSCRIPTEN__
    if (pipe_ >= 0) close(pipe_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
#endif
}

std::optional<std::string> GlProbe::cpuRasteriser() {
    if (known_) return known_;
#ifndef __EMSCRIPTEN__
    if (!answered_ && pipe_ >= 0) {
        answered_ = true;
        // The child writes its short answer at once and exits: read until the end or the time runs out.
        char buffer[256];
        for (;;) {
            pollfd p{pipe_, POLLIN, 0};
            if (poll(&p, 1, kAnswerTimeoutMs) <= 0) break;
            const ssize_t n = read(pipe_, buffer, sizeof buffer);
            if (n <= 0) break;
            glRenderer_.append(buffer, static_cast<size_t>(n));
        }
        close(pipe_);
        pipe_ = -1;
        kill(pid_, SIGKILL);  // gone already, unless it hung
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
#endif
    if (isCpuRasteriserName(glRenderer_)) return glRenderer_;
    return std::nullopt;
}

}  // namespace engine
