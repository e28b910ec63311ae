// GPU devices under /dev, and questions asked of a forked child down a pipe.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/platform.h"

namespace engine::platform {

// Mesa draws on the GPU only through a DRM device it may open; NVIDIA's driver through its control node.
bool gpuDeviceOpenable() {
    if (access("/dev/nvidiactl", R_OK | W_OK) == 0) return true;
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
            access(("/dev/dri/" + name).c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

ChildQuestion::ChildQuestion(const std::function<std::string()>& ask) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string text = ask();
        if (!text.empty()) (void)!write(fds[1], text.data(), text.size());
        _exit(text.empty() ? 1 : 0);  // no destructors or atexit handlers of the parent's copy
    }
    close(fds[1]);
    if (pid_ < 0)
        close(fds[0]);
    else
        pipe_ = fds[0];
}

ChildQuestion::~ChildQuestion() {
    if (pipe_ >= 0) close(pipe_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

const std::string& ChildQuestion::answer(int timeoutMs) {
    if (answered_ || pipe_ < 0) return answer_;
    answered_ = true;
    // The child writes its short answer at once and exits: read until the end or the time runs out.
    char buffer[256];
    for (;;) {
        pollfd p{pipe_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) break;
        const ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n <= 0) break;
        answer_.append(buffer, static_cast<size_t>(n));
    }
    close(pipe_);
    pipe_ = -1;
    kill(pid_, SIGKILL);  // gone already, unless it hung
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return answer_;
}

}  // namespace engine::platform
