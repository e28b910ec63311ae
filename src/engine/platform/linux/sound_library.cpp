// ALSA's error lines, caught through its handler, reached by name so the game does not link ALSA itself.
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/platform/platform.h"

namespace engine::platform {
namespace {

std::atomic<void (*)(const std::string&)> reportTo{nullptr};

void onAlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    (void)file;
    (void)line;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    std::string entry = std::string(function ? function : "") + ": " + text;
    if (err != 0) entry += " (error " + std::to_string(err) + ")";
    if (auto report = reportTo.load()) report(entry);
}

}  // namespace

void catchSoundLibraryErrors(void (*report)(const std::string& line)) {
    reportTo = report;
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept open: SDL uses the same copy
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&onAlsaError);
    });
}

}  // namespace engine::platform
