// The processes the tests start (the program, an X server, this test binary again): each runs under a
// time limit well inside ctest's, and one that overruns is killed with everything it started and fails
// the test with its name, instead of hanging the run until ctest gives up on it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_child {

// Well inside ctest's 120 s for a test, which may start two or three children.
constexpr int kDefaultSeconds = 45;

struct Result {
    int status = -1;     // as waitpid reports it; -1 when the child could not be started
    std::string output;  // its standard output (standard error too where the command says 2>&1)
    bool timedOut = false;
};

// Runs COMMAND with /bin/sh in a process group of its own. NAME is what a failure calls it.
Result run(const std::string& name, const std::string& command, int seconds = kDefaultSeconds);

// Waits for a forked child; past the limit kills it and fails the test with its name. The status as
// waitpid reports it, -1 on a timeout.
int waitFor(pid_t child, const std::string& name, int seconds = kDefaultSeconds);

// An X server of this test alone. Xvfb chooses a free display and writes its number to a pipe once it
// accepts connections (-displayfd): no display guessed from lock files other servers share, and no
// readiness signal that can arrive before anyone waits for it.
class Xvfb {
public:
    explicit Xvfb(const std::string& screen = "1280x720x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& problem() const { return problem_; }
    // "DISPLAY=:N " to put before a command.
    std::string env() const { return "DISPLAY=" + display_ + " "; }

    static bool installed();

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
};

}  // namespace testing_child
