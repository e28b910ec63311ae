// The window program on a machine with no display: it says that no window can be opened and how to run
// headless, and exits with a failure instead of running unseen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "app/runner.h"

#include "support/child_process.h"

namespace {

// Each case must end by itself with the message printed. The text checks are EXPECTs, so a wrong
// message still lets the exit be judged, and args in each failure tells which command line broke.
TEST(NoDisplay, TheWindowProgramSaysHowToRunHeadlessAndFails) {
    const char* const cases[] = {"--prefs :memory:", "--prefs :memory: --screenshot /dev/null --after 0"};
    for (const char* args : cases) {
        // env -u takes the three variables from the child alone, so the result doesn't depend on
        // the desktop running the tests. 2>&1 puts both streams in r.output.
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(PAIRO_BINARY) +
                                " " + args + " 2>&1";
        const testing_child::Result r = testing_child::run("pairo with no display", cmd, 20);
        EXPECT_NE(r.output.find("no window can be opened"), std::string::npos) << args << ": " << r.output;
        EXPECT_NE(r.output.find("pairo --headless"), std::string::npos) << args << ": " << r.output;
        // WEXITSTATUS means something only after a normal exit, so death by a signal stops the
        // test here.
        ASSERT_TRUE(WIFEXITED(r.status)) << args << ": " << r.status;
        EXPECT_NE(WEXITSTATUS(r.status), 0) << args;
    }
}

TEST(NoDisplay, ADisplayOrANamedDriverIsEnough) {
    const struct {
        const char* name;
        const char* value;
        bool named;
    } cases[] = {
        {nullptr, nullptr, false},          {"DISPLAY", "", false},
        {"DISPLAY", ":7", true},            {"WAYLAND_DISPLAY", "wayland-1", true},
        {"SDL_VIDEODRIVER", "dummy", true}, {"WAYLAND_DISPLAY", "", false},
    };
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // Copies, since later setenv calls may overwrite what getenv returned; had tells an unset
    // variable from an empty one.
    std::string kept[3];
    bool had[3];
    for (int i = 0; i < 3; ++i)
        if ((had[i] = std::getenv(names[i]) != nullptr)) kept[i] = std::getenv(names[i]);
    for (const auto& c : cases) {
        // Without this, "dummy" from the fifth row would still name a driver in the sixth, which
        // expects false.
        for (const char* n : names) unsetenv(n);
        if (c.name) setenv(c.name, c.value, 1);
        EXPECT_EQ(pairo::displayNamed(), c.named) << (c.name ? c.name : "nothing") << "=" << (c.value ? c.value : "");
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], kept[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
