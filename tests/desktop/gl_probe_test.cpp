// The renderer choice's question, whether OpenGL would rasterise on the CPU: driver names, the
// environment's answer, and the probing child under a real X server (Xvfb's OpenGL is always Mesa's
// software rasteriser) and without one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/backend/sdl/gl_probe.h"
#include "support/child_process.h"

namespace engine {
namespace {

// Sets an environment variable for the scope, restoring what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(GlProbe, KnowsTheCpuRasterisersByName) {
    const struct {
        const char* name;
        bool cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCpuRasteriserName(c.name), c.cpu) << c.name;
}

TEST(GlProbe, TheEnvironmentsSoftwareGlAnswersWithoutAChild) {
    ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    ScopedEnv noDisplay("DISPLAY", nullptr);
    GlProbe probe(true);
    EXPECT_EQ(probe.cpuRasteriser(), std::optional<std::string>("LIBGL_ALWAYS_SOFTWARE"));
}

TEST(GlProbe, AChildWithoutOpenGlAnswersNothingAndSoon) {
    ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", nullptr);
    ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
    const auto start = std::chrono::steady_clock::now();
    GlProbe probe(true);
    EXPECT_EQ(probe.cpuRasteriser(), std::nullopt);
    EXPECT_EQ(probe.cpuRasteriser(), std::nullopt) << "the answer is kept";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "waited for the time limit";
}

// Run by the next test under an Xvfb of its own; skipped on its own.
TEST(GlProbe, UnderXvfbTheChildNamesItsSoftwareDriver) {
    if (!std::getenv("PAIRO_GL_PROBE_UNDER_XVFB")) GTEST_SKIP() << "runs under the next test's Xvfb only";
    ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", nullptr);
    GlProbe probe(true);
    const std::optional<std::string> answer = probe.cpuRasteriser();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(isCpuRasteriserName(*answer)) << *answer;
}

TEST(GlProbe, TheChildAnswersUnderARealXServer) {
    if (!testing_child::Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    const testing_child::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::string cmd = x.env() + "PAIRO_GL_PROBE_UNDER_XVFB=1 /proc/" + std::to_string(getpid()) +
                            "/exe --gtest_filter=GlProbe.UnderXvfbTheChildNamesItsSoftwareDriver >/dev/null 2>&1";
    EXPECT_EQ(testing_child::run("the probing test under Xvfb", cmd).status, 0) << cmd;
}

}  // namespace
}  // namespace engine
