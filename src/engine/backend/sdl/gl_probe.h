// Finding out, without loading OpenGL into this process, whether the system's OpenGL would rasterise on
// the CPU (llvmpipe, softpipe, SwiftShader): such drivers cost several times SDL's own software renderer
// per frame, and loading one costs tens of megabytes and a tenth of a second at start-up.
#pragma once
#include <optional>
#include <string>

#include "engine/platform/platform.h"

namespace engine {

// Whether an OpenGL renderer name (GL_RENDERER) is a CPU rasteriser's.
bool isCpuRasteriserName(const std::string& glRenderer);

// Starts the question before SDL video starts, so the answer can come while the window opens. Without a
// GPU device this process may open (and without LIBGL_ALWAYS_SOFTWARE) nothing runs: the answer is known.
// Otherwise a short-lived child process opens a hidden OpenGL window and reports GL_RENDERER.
class GlProbe {
public:
    // askChild: ask the child even where the devices already answer (tests).
    explicit GlProbe(bool askChild = false);
    ~GlProbe();
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;

    // Why OpenGL would rasterise on the CPU ("no GPU device", or the driver's name); nothing when it
    // would not or the child gave no answer within the time. Waits for the child the first time.
    std::optional<std::string> cpuRasteriser();

private:
    std::optional<std::string> known_;  // decided without a child
    std::optional<platform::ChildQuestion> child_;  // where the devices do not answer
};

}  // namespace engine
