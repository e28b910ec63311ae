// What the engine asks of the operating system beyond SDL and the C++ library, behind plain names. Each
// system has its folder (linux/); other/ holds the plain answers any system can give, and CMakeLists.txt
// picks one folder by platform (the browser build takes other/). A port starts by copying other/.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace engine::platform {

// Keeps every shared library loaded now from being unloaded later (the sanitizer builds' leak checks need
// the libraries that leaked still loaded at exit to name them). Safe while other threads load libraries.
// A library that cannot be pinned is left as it was; without a loader to ask, nothing happens.
void pinLoadedLibraries();

// Backs the pages of [begin, begin + bytes) with memory now, so first writes there take no page faults.
// Pages the system will not back fault in later as before.
void backMemory(void* begin, size_t bytes);

// Set while the window system starts and put back when it goes: the environment SDL video reads at start
// that the game wants otherwise (on X, no compose table to read and no session bus to launch). Made before
// any thread starts and gone after they are joined: the environment is not for threads.
class VideoStartEnvironment {
public:
    VideoStartEnvironment();
    ~VideoStartEnvironment();
    VideoStartEnvironment(const VideoStartEnvironment&) = delete;
    VideoStartEnvironment& operator=(const VideoStartEnvironment&) = delete;

private:
    bool composeSet_ = false;
    bool busSet_ = false;
};

// Whether this process may open a GPU device; true where the system gives no way to tell.
bool gpuDeviceOpenable();

// A question answered in a short-lived child process, so what answering loads or breaks stays there. The
// child runs ask() at once and its text is the answer. Where there are no child processes nothing runs and
// the answer is empty.
class ChildQuestion {
public:
    explicit ChildQuestion(const std::function<std::string()>& ask);
    ~ChildQuestion();  // a child still running is stopped
    ChildQuestion(const ChildQuestion&) = delete;
    ChildQuestion& operator=(const ChildQuestion&) = delete;

    // Waits for the answer at most timeoutMs the first time; later calls give the same answer.
    const std::string& answer(int timeoutMs);

private:
    int pid_ = -1;
    int pipe_ = -1;
    bool answered_ = false;
    std::string answer_;
};

// Has the sound library SDL plays through (ALSA) hand its errors to report, one line each ("function:
// text (error n)"), instead of printing them on standard error. From the first call on, for good; nothing
// where there is no such library. report may be called on any thread.
void catchSoundLibraryErrors(void (*report)(const std::string& line));

// The file of an installed font by family and style ("Noto Color Emoji", "Regular"), as the system's font
// configuration lists it; empty when the system has none by that name or keeps no such list.
std::string findFontFile(const std::string& family, const std::string& style);

}  // namespace engine::platform
