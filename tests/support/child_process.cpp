/*
 * Starts child processes for tests and bounds how long each may take. A run reads the child's
 * output through a pipe until end of file, then reaps it, both against one steady-clock deadline.
 * The X server uses a pipe too, but only to learn its display number; its process then lives until
 * the owning object is destroyed. Reaping goes through one polling helper, whose -1 tells the
 * caller to kill the child and collect it.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace testing_child {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as "wait forever". With 0.4 ms left this
// also gives 0, so poll() just checks once.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reaps CHILD by the deadline; -1 when it is still running then.
int reapBy(pid_t child, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child runs, so the loop can watch the clock. The deadline is
        // tested afterwards, so a child that has already exited is still reaped when the deadline
        // has passed.
        const pid_t got = waitpid(child, &status, WNOHANG);
        if (got == child) return status;
        if (got < 0 && errno != EINTR) return 0;
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

Result run(const std::string& name, const std::string& command, int seconds) {
    Result result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << name << ": no pipe to start it with";
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // its own group, so a timeout takes whatever it started along
        // dup2 clears close-on-exec on the copy, so the shell keeps stdout while both original
        // pipe ends close at exec.
        dup2(out[1], STDOUT_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the atexit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its write end, or read() would never see end of file.
    close(out[1]);
    if (child < 0) {
        close(out[0]);
        ADD_FAILURE() << name << ": cannot be started";
        return result;
    }
    setpgid(child, child);  // also here, so the group exists before a kill could need it
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    char buf[65536];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // The wait is recomputed on each pass, so steady output cannot stretch the limit: 44 s
        // into a 45 s run, poll() gets about 1000 ms.
        const int ready = poll(&p, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            result.timedOut = true;
            break;
        }
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (!result.timedOut) {
        // Its output is closed; the exit follows at once unless a grandchild kept the pipe and it hangs.
        result.status = reapBy(child, deadline);
        result.timedOut = result.status == -1;
    }
    if (result.timedOut) {
        // A negative pid signals the whole process group, including what the shell started.
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
        result.status = -1;
        ADD_FAILURE() << name << " did not finish within " << seconds << " s and was killed: " << command;
    }
    return result;
}

int waitFor(pid_t child, const std::string& name, int seconds) {
    const int status = reapBy(child, Clock::now() + std::chrono::seconds(seconds));
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        ADD_FAILURE() << name << " did not finish within " << seconds << " s and was killed";
    }
    return status;
}

bool Xvfb::installed() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

Xvfb::Xvfb(const std::string& screen) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        problem_ = "no pipe for Xvfb's display number";
        return;
    }
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        // The write end stays open across exec: Xvfb writes the display number there.
        fcntl(fds[1], F_SETFD, 0);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        problem_ = "cannot start Xvfb";
        return;
    }
    // The number comes once the server accepts connections; a server that never gets there is ended.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    std::string number;
    char buf[64];
    // The number may arrive in pieces, so only the newline completes it: "1" then "2\n" becomes
    // ":12".
    while (number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        // pid_ stays set here, so the destructor still ends the process.
        problem_ = "Xvfb did not report a display within 20 s";
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
}

Xvfb::~Xvfb() {
    // pid_ is -1 when the pipe or fork failed, and kill(-1) would signal every process this user
    // may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (reapBy(pid_, Clock::now() + std::chrono::seconds(5)) == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace testing_child
