// One frame of the desktop window and the wait after it: the window's events, one engine step over the
// time since the last frame, the counts, the timed screenshot, and how long the loop may then sleep in
// the event wait (Engine::quietFor: until an event or the first due time). Frames are due a period after
// the last one was due. While it runs, the level's time bar steps with the clock as on the page. The
// browser's frame shares its step (stepWallClock) and is driven by the animation callback instead.
#pragma once
#include <functional>
#include <string>

#include "app/options.h"

namespace engine {
class Engine;
class SdlWindow;
}  // namespace engine

namespace pairo {

class DesktopFrame {
public:
    struct Result {
        bool finished = false;  // the window closed (exitCode -1) or the screenshot ended the run
        int exitCode = -1;
        double waitSeconds = 0;  // until the next frame is due; an event ends the wait earlier
    };
    // Seconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;
    static double steadySeconds();

    // entered: the clock when the runner started (for the first-frame line).
    DesktopFrame(engine::Engine& e, engine::SdlWindow& window, const Options& o, double entered,
                 Clock clock = steadySeconds);
    ~DesktopFrame();
    DesktopFrame(const DesktopFrame&) = delete;
    DesktopFrame& operator=(const DesktopFrame&) = delete;

    Result run();
    void logCounts() const;
    long long frames() const { return frames_; }

private:
    // A still game wakes at least this often (the window's own bookkeeping, a missed due time).
    static constexpr double kLongestWait = 10;
    // Seconds of the clock per step of the level's time bar while the window runs (GUI_UI::setBarStep).
    static constexpr double kBarStep = 0.5;

    // When the next frame is due (on the clock), given this frame's start and the frame period.
    double nextDue(double now, double period);
    // stepStart: when the frame's step began on the clock.
    void countFrame(double stepStart);
    void noteFirstPresent();

    engine::Engine& e_;
    engine::SdlWindow& window_;
    const Options& o_;
    Clock clock_;
    double entered_, start_, lastStats_;
    double last_ = 0;  // seconds since start_ at the last step
    bool presentedOnce_ = false;
    long long frames_ = 0, presented_ = 0;
    double due_ = 0;      // when the next frame is due, on the clock (0: the first frame)
    double planned_ = 0;  // the wait the game asked for after the last frame (0: one frame period)
    double quietFor_ = 0;
    std::string awakeFor_;  // what asked for the soonest frame, for the stats lines
    double slowest_ = 0;  // the longest step since the last stats line
};

}  // namespace pairo
