// The program's own answers to --version and --help: what they print and that they exit cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "app/version.h"
#include "support/child_process.h"

namespace {

// Runs the program with args; its standard output and error, and the exit status.
std::string run(const std::string& args, int& status) {
    const testing_child::Result r = testing_child::run("pairo " + args, std::string(PAIRO_BINARY) + " " + args + " 2>&1");
    status = r.status;
    return r.output;
}

TEST(Version, VersionAndHelpAnswerAndExitCleanly) {
    const struct {
        const char* args;
        std::string expected;
        int status;
    } cases[] = {
        {"--version", std::string("pairo ") + pairo::kVersion + "\n", 0},
        {"--help", "pairo --help | --version", 0},
        {"--help", "Enter/Space press, Esc back", 0},
        {"--help", "P pause, F11 full screen", 0},
        {"--no-such-option", "unknown option --no-such-option", 2},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = run(c.args, status);
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.args << ": " << out;
        EXPECT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    }
}

}  // namespace
