// Pinning the loaded libraries (the sanitizer builds do it as the window opens) while another thread is
// loading a library, as the start scene's and the emoji's threads may be: both finish.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/platform/platform.h"
#include "support/child_process.h"

namespace {

TEST(PinnedLibraries, PinningWhileAnotherThreadLoadsALibraryFinishes) {
    // In a child: a deadlock there is ended by the time limit and cannot leave this process stuck.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fds[2];
        if (pipe(fds) != 0) _exit(3);
        setenv("PAIRO_LOADER_SIGNAL_FD", std::to_string(fds[1]).c_str(), 1);
        bool loaded = false;
        std::thread loader([&loaded] { loaded = dlopen(PAIRO_SLOW_CONSTRUCTOR_LIB, RTLD_NOW) != nullptr; });
        char c;
        if (read(fds[0], &c, 1) != 1) _exit(4);  // the loader is in the library's constructor now
        engine::platform::pinLoadedLibraries();
        loader.join();
        _exit(loaded ? 0 : 5);
    }
    const int status = testing_child::waitFor(child, "pinning the libraries while a library loads", 20);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
