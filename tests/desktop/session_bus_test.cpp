// The window started where no session bus can be reached (a test machine, a bare X server): it starts no
// bus of its own. The D-Bus library SDL uses would fork dbus-launch for the display while the start scene
// loads on other threads, and such a child could wait for good on a lock one of them held.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"

namespace {

TEST(SessionBus, TheWindowStartsNoBusWhereThereIsNone) {
    namespace fs = std::filesystem;
    if (!testing_child::Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    // D-Bus runs its own dbus-launch when installed, else the first on PATH: this stand-in.
    if (access("/usr/bin/dbus-launch", X_OK) == 0) GTEST_SKIP() << "dbus-launch is installed; the stand-in would not run";
    const testing_child::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.problem();
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_session_bus_" + std::to_string(getpid()));
    const fs::path runtime = dir / "runtime", marker = dir / "dbus-launch-ran";
    fs::create_directories(dir / "bin");
    fs::create_directories(runtime);  // holds no bus socket
    {
        std::ofstream script(dir / "bin" / "dbus-launch");
        script << "#!/bin/sh\necho \"$@\" >>" << marker.string() << "\nexit 1\n";
    }
    fs::permissions(dir / "bin" / "dbus-launch", fs::perms::owner_all);
    const std::string cmd = x.env() + "env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR=" + runtime.string() +
                            " PATH=" + (dir / "bin").string() + ":$PATH ASAN_OPTIONS=detect_leaks=0 " + PAIRO_BINARY +
                            " --assets " + PAIRO_TEST_FIXTURES + "/smoke --prefs :memory: --screenshot " +
                            (dir / "shot.png").string() + " --after 0 >/dev/null 2>&1";
    EXPECT_EQ(testing_child::run("the window with no session bus", cmd).status, 0) << cmd;
    EXPECT_TRUE(fs::exists(dir / "shot.png")) << "the window did not open";
    std::ifstream ran(marker);
    const std::string args((std::istreambuf_iterator<char>(ran)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(fs::exists(marker)) << "the window ran dbus-launch " << args;
    fs::remove_all(dir);
}

}  // namespace
