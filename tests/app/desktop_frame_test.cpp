// The desktop loop's frame and wait on a clock of the test's own: a still game sleeps until the first
// due time and wakes on it, a game that asks for every frame keeps the frame rate, an event ends a wait.
#include "app/desktop_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/input/platform_event.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "game/gui_ui.h"

using namespace engine;
using pairo::DesktopFrame;
using pairo::Options;

namespace {

// A window whose event wait only moves the test's clock: to the end of the wait, or to the next
// event's time when one comes first.
class ClockWindow : public SdlWindow {
public:
    double now = 0;
    std::vector<double> waits;          // every wait asked for
    std::vector<double> eventsAt;       // times of pointer moves still to come, in order

    Renderer& renderer() override { return *renderer_; }
    std::vector<PlatformEvent> pollEvents() override {
        std::vector<PlatformEvent> out;
        while (!eventsAt.empty() && eventsAt.front() <= now) {
            PlatformEvent ev;
            ev.kind = PlatformEvent::Kind::PointerMove;
            out.push_back(ev);
            eventsAt.erase(eventsAt.begin());
        }
        return out;
    }
    void waitForEvent(double seconds) override {
        waits.push_back(seconds);
        if (roundsToMilliseconds) seconds = std::ceil(seconds * 1000) / 1000;
        const double until = now + seconds;
        now = !eventsAt.empty() && eventsAt.front() < until ? std::max(now, eventsAt.front()) : until;
    }
    void toggleFullscreen() override {}
    bool roundsToMilliseconds = false;  // as SDL's event wait does, rounded up
    bool setClipboardText(const std::string&) override { return false; }
    bool hasTouchScreen() const override { return false; }
    void resize(int, int) override {}

private:
    std::unique_ptr<Renderer> renderer_ = makeHeadlessRenderer({640, 360});
};

// Waits five seconds of game time once, noting the real time it woke at.
class Waiter : public Component {
public:
    double firedAt = -1;
    double unscaledAt = -1;
    void start() override { startTask(&Waiter::waitFive); }
    Task waitFive() {
        co_await waitSeconds(5);
        firedAt = Time::state().realTime;
        unscaledAt = Time::state().unscaledTime;
    }
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }
};

// Changes every frame (the default: it never says otherwise).
class Busy : public Component {
public:
    void update() override {}
};

// Changes every frame and takes some of the test's clock for it, as a frame's work does.
class Working : public Component {
public:
    double* clock = nullptr;
    double spends = 0;
    void update() override { *clock += spends; }
};

class DesktopFrameTest : public ::testing::Test {
protected:
    DesktopFrameTest() : engine(config()) { Log::setEcho(false); }
    static EngineConfig config() {
        EngineConfig c;
        c.headless = false;
        return c;
    }
    // Runs frames and the waits they ask for until the test's clock reaches the end.
    void runUntil(double end) {
        while (window.now < end) {
            const DesktopFrame::Result r = frame.run();
            ASSERT_FALSE(r.finished);
            window.waitForEvent(r.waitSeconds);
        }
    }
    Engine engine;
    ClockWindow window;
    Options options;
    DesktopFrame frame{engine, window, options, 0, [this] { return window.now; }};
};

TEST_F(DesktopFrameTest, ADueTaskFiresOnTimeAfterALongStillWait) {
    auto* waiter = GameObject::create("W")->addComponent<Waiter>();
    runUntil(7);
    EXPECT_GE(waiter->firedAt, 5.0 - 1e-6) << "the scheduler's own tolerance";
    EXPECT_LE(waiter->firedAt, 5.0 + 1.0 / 60) << "not late by more than a frame";
    EXPECT_NEAR(waiter->unscaledAt, waiter->firedAt, 1e-6) << "the step after the wait covered all of it";
    EXPECT_LE(frame.frames(), 4) << "it slept instead of stepping";
    EXPECT_GE(*std::max_element(window.waits.begin(), window.waits.end()), 4.9);
}

TEST_F(DesktopFrameTest, AStillSceneWakesRarely) {
    GameObject::create("Still");
    runUntil(60);
    EXPECT_LE(frame.frames(), 8);
}

TEST_F(DesktopFrameTest, AScriptThatAsksForEveryFrameKeepsTheFrameRate) {
    GameObject::create("B")->addComponent<Busy>();
    runUntil(2);
    EXPECT_GE(frame.frames(), 110);
    EXPECT_LE(frame.frames(), 122);
}

TEST_F(DesktopFrameTest, AnEventEndsTheWaitAtOnce) {
    GameObject::create("Still");
    window.eventsAt = {3.25};
    runUntil(3.25);
    const long long before = frame.frames();
    frame.run();
    EXPECT_DOUBLE_EQ(window.now, 3.25) << "the wait ended with the event";
    EXPECT_NEAR(Time::state().realTime, 3.25, 1e-9);
    EXPECT_NEAR(Time::state().unscaledTime, 3.25, 1e-6) << "the quiet time is counted";
    // As at the frame rate: the quiet time is stepped first, the input a frame after it.
    EXPECT_EQ(frame.frames(), before + 2);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
}

// A level left alone in the window shows two frames a second, as on the page (the quiet-level tests hold
// the bar to that step), and the headless game that follows keeps its bar's pixel steps.
TEST_F(DesktopFrameTest, TheTimeBarStepsWithTheClockWhileTheWindowRuns) {
    EXPECT_DOUBLE_EQ(GUI_UI::barStep(), 0.5);
    {
        DesktopFrame second{engine, window, options, 0, [this] { return window.now; }};
    }
    EXPECT_DOUBLE_EQ(GUI_UI::barStep(), 0);
}

// A frame that takes part of its period, and waits that end on whole milliseconds, still give the full
// frame rate: each frame is due a period after the last one was due, not a period after it ended.
class DesktopFrameRateTest : public DesktopFrameTest, public ::testing::WithParamInterface<double> {};

TEST_P(DesktopFrameRateTest, SixtyFramesFitInOneSecond) {
    window.roundsToMilliseconds = true;
    auto* work = GameObject::create("Working")->addComponent<Working>();
    work->clock = &window.now;
    work->spends = GetParam();
    runUntil(1);
    EXPECT_EQ(frame.frames(), 60);
}

// Seconds of work in each frame.
INSTANTIATE_TEST_SUITE_P(Work, DesktopFrameRateTest, ::testing::Values(0.0, 0.0025, 0.0104));

}  // namespace
