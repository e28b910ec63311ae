#include "app/desktop_frame.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/runner.h"
#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/platform_event.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "game/gui_ui.h"

namespace pairo {

double DesktopFrame::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DesktopFrame::DesktopFrame(engine::Engine& e, engine::SdlWindow& window, const Options& o, double entered, Clock clock)
    : e_(e), window_(window), o_(o), clock_(std::move(clock)), entered_(entered), start_(clock_()), lastStats_(start_) {
    // A level left alone presents two frames a second, not one per pixel of the time bar.
    GUI_UI::setBarStep(kBarStep);
}

DesktopFrame::~DesktopFrame() { GUI_UI::setBarStep(0); }

DesktopFrame::Result DesktopFrame::run() {
    const std::vector<engine::PlatformEvent> events = window_.pollEvents();
    const double now = clock_();
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
    const double period = 1.0 / fps;
    // After a wait the game asked for, the steps cover all of it (nothing was due in between). Input
    // that ended it comes one frame's step after the rest, as it would at the frame rate: what it sets
    // going (a picked tile's pop, an ease) starts from its beginning.
    if (!events.empty() && planned_ > 0 && now - start_ - last_ > period) {
        stepWallClock(e_, now - start_ - period, last_, kMaxStep + planned_);
        countFrame(now);
    }
    for (const auto& ev : events) {
        using Kind = engine::PlatformEvent::Kind;
        if (ev.kind == Kind::Quit) return {true, -1, 0};
        if (ev.kind == Kind::KeyDown && ev.key == engine::Key::F11) window_.toggleFullscreen();
        else e_.input().inject(ev);
    }
    const double stepStart = o_.frameStats ? clock_() : now;
    stepWallClock(e_, now - start_, last_, kMaxStep + planned_);
    countFrame(stepStart);
    if (o_.frameStats && now - lastStats_ >= 1) {
        lastStats_ = now;
        logCounts();
        slowest_ = 0;
    }
    if (!o_.screenshotFile.empty() && engine::Time::unscaledTime() >= o_.screenshotAfter) {
        const bool saved = e_.renderer().savePng(o_.screenshotFile);
        engine::Prefs::save();
        return {true, saved ? 0 : 1, 0};
    }
    // Wait, do not poll: while nothing asks for the next frame, the loop sleeps in the event wait until
    // an event or the first due time (a task's wait, a script's next change, the timed screenshot, the
    // next stats line).
    double quiet = o_.frameStats ? e_.quietFor(&awakeFor_) : e_.quietFor();
    quietFor_ = quiet;
    if (!o_.screenshotFile.empty())
        quiet = std::min(quiet, static_cast<double>(o_.screenshotAfter) - engine::Time::state().unscaledTime);
    if (o_.frameStats) quiet = std::min(quiet, 1 - (now - lastStats_));
    planned_ = quiet > period ? std::min(quiet, kLongestWait) : 0;
    return {false, -1, std::max(0.0, nextDue(now, period) - clock_())};
}

double DesktopFrame::nextDue(double now, double period) {
    // From deadlines, not from "a period after this frame": the window's wait rounds up to whole
    // milliseconds and each frame's work varies, so waiting a period minus the time spent would drift
    // late a little every frame and never catch up.
    if (planned_ > 0)
        due_ = now + planned_;
    else if (now < due_)
        due_ = std::min(due_, now + period);  // an event came first, or the game woke up
    else {
        due_ += period;
        if (now - due_ > period) due_ = now + period;  // more than a frame late: skip, do not rush
    }
    return due_;
}

void DesktopFrame::countFrame(double stepStart) {
    ++frames_;
    const bool shown = e_.renderer().stats().presented;
    if (shown) ++presented_;
    if (o_.frameStats) slowest_ = std::max(slowest_, clock_() - stepStart);
    if (shown && !presentedOnce_) noteFirstPresent();
}

void DesktopFrame::logCounts() const {
    engine::Log::info("window: " + std::to_string(frames_) + " frames in " + std::to_string(clock_() - start_) + " s, " +
                      std::to_string(presented_) + " drawn and presented");
    if (o_.frameStats) {
        engine::Log::info("window: the game asks for a frame in " + std::to_string(quietFor_) + " s" +
                          (awakeFor_.empty() ? std::string() : ", for " + awakeFor_));
        engine::Log::info("window: slowest frame " + std::to_string(slowest_ * 1000) + " ms of work");
    }
}

void DesktopFrame::noteFirstPresent() {
    // Wall-clock time, so a measuring script can count from the moment it started the process.
    presentedOnce_ = true;
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(wall);
    const long long sinceEntryMs = static_cast<long long>((clock_() - entered_) * 1000);
    engine::Log::info("window: first frame presented at unix ns " + std::to_string(wallNs.count()) + ", " +
                      std::to_string(sinceEntryMs) + " ms after the runner started");
}

}  // namespace pairo
