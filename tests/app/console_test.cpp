// What the program writes to the console: warnings and errors by default, information with --verbose,
// while the driver's `log` keeps every line either way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "support/child_process.h"

namespace {

// Checks which log lines reach standard error, first in the built program and then in the logger
// itself. runHeadless pipes a fixed set of driver commands into the binary and hands back both
// output streams, so one test can compare a quiet run with a verbose one. The other test points
// file descriptor 2 at a temporary file for each pair of console level and line level, and reads
// back what was written.
struct ConsoleRun {
    std::string console;  // standard error
    std::string answers;  // standard output
};

ConsoleRun runHeadless(const std::string& flags) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_console_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path err = dir / "stderr.txt";
    // The doubled backslashes leave \n for the shell's printf to expand, so the driver reads four
    // separate commands. Standard error goes to a file of its own, which keeps console lines out
    // of the captured answers.
    const std::string cmd = "printf 'load play\\nframes 60\\nlog\\nquit\\n' | " + std::string(PAIRO_BINARY) +
                            " --headless --prefs :memory: " + flags + " 2>" + err.string();
    ConsoleRun run;
    run.answers = testing_child::run("pairo --headless " + flags, cmd).output;
    std::ifstream in(err);
    run.console.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

TEST(Console, ShowsInformationOnlyWhenVerboseAndTheDriverLogKeepsEveryLine) {
    const ConsoleRun quiet = runHeadless("");
    const ConsoleRun verbose = runHeadless("--verbose");
    for (const ConsoleRun* run : {&quiet, &verbose}) {
        // The log command answers with the play scene's information lines either way.
        EXPECT_NE(run->answers.find("\"level\":\"info\""), std::string::npos) << run->answers;
    }
    EXPECT_EQ(quiet.console.find("[info]"), std::string::npos) << quiet.console;
    EXPECT_NE(verbose.console.find("[info]"), std::string::npos) << verbose.console;
}

TEST(Console, LevelsReachStandardErrorFromTheConsoleLevelUp) {
    using engine::Log;
    using engine::LogLevel;
    struct Case {
        LogLevel console, line;
        bool shown;
    } cases[] = {
        {LogLevel::Warning, LogLevel::Info, false},  {LogLevel::Warning, LogLevel::Warning, true},
        {LogLevel::Warning, LogLevel::Error, true},  {LogLevel::Info, LogLevel::Info, true},
        {LogLevel::Error, LogLevel::Warning, false}, {LogLevel::Error, LogLevel::Error, true},
    };
    for (const Case& c : cases) {
        char name[] = "/tmp/pairo-console-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        fflush(stderr);
        // The duplicate keeps the real standard error reachable while descriptor 2 points at the
        // temporary file; without it the stream could not be put back for the next case.
        const int saved = dup(2);
        dup2(fd, 2);
        Log::setEcho(true);
        Log::setConsoleLevel(c.console);
        Log::clear();
        switch (c.line) {
            case LogLevel::Info: Log::info("the line"); break;
            case LogLevel::Warning: Log::warning("the line"); break;
            case LogLevel::Error: Log::error("the line"); break;
        }
        // Flushed before the descriptor is switched back, or buffered text would land on the real
        // standard error.
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        // The console level is shared by the whole process, so it must not leak into later tests.
        Log::setConsoleLevel(LogLevel::Warning);
        std::ifstream in(name);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        close(fd);
        std::remove(name);
        const std::string expected = std::string("[") + Log::levelName(c.line) + "] the line\n";
        EXPECT_EQ(written, c.shown ? expected : "") << Log::levelName(c.line) << " at " << Log::levelName(c.console);
        ASSERT_EQ(Log::lines().size(), 1u) << "kept whatever the console shows";
        EXPECT_EQ(Log::lines()[0].level, c.line);
    }
    Log::clear();
}

}  // namespace
