// Timed tasks: when they run and resume, what their waits count, and when their frames are freed.
#include <gtest/gtest.h>

#include "journal.h"

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

using enginetest::Journal;
using enginetest::journal;
// Hooks and task bodies write to one shared journal, so the order of its lines is the order in
// which the engine ran them.
void note(std::string line) { journal().push_back(std::move(line)); }

// Lives in a coroutine frame; tells the test when the frame is freed.
struct Sentinel {
    // The destructor only ever sets the flag, so a test that reuses one has to reset it first. The
    // flag must outlive the frame that points to it.
    bool* freed;
    ~Sentinel() { *freed = true; }
};

// The hooks mark the phases of a frame, and the task bodies write their own lines between them.
// Comparing the journal then shows in which phase, and in which frame, a body resumed.
class Worker : public Component {
public:
    // Set by tests to start a task from inside update (once).
    std::function<void(Worker&)> onUpdate;

    void update() override {
        note("update");
        if (onUpdate) {
            // Taken out and cleared before the call, so it runs in one update only, and an action
            // that sets a new onUpdate does not destroy the function being executed.
            auto action = std::move(onUpdate);
            onUpdate = nullptr;
            action(*this);
        }
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onGui() override { note("gui"); }

    Task twoSteps(bool* freed) {
        // A local of the coroutine, made when the body starts and destroyed either when the body
        // finishes or when its suspended frame is destroyed. Both ways set the flag.
        Sentinel guard{freed};
        note("begin");
        co_await nextFrame();
        note("end");
    }
    Task forever(bool* freed) {
        Sentinel guard{freed};
        for (;;) {
            co_await nextFrame();
            note("tick");
        }
    }
    Task seconds(float s) {
        co_await waitSeconds(s);
        // The frame number goes into the line, so a test can check the exact frame of the resume
        // and not just that it happened.
        note("seconds@" + std::to_string(Time::frameCount()));
    }
    Task oneFrame() {
        co_await nextFrame();
        note("next@" + std::to_string(Time::frameCount()));
    }
    Task frameAndEnd() {
        for (;;) {
            co_await nextFrame();
            note("task.next");
            co_await endOfFrame();
            note("task.endOfFrame");
        }
    }
    Task until(const bool* flag) {
        // The lambda reads through the pointer at each call, so the test can change the flag while
        // the task is suspended. As a named local it stays in the frame across the wait.
        auto ready = [flag] { return *flag; };
        co_await waitUntil(ready);
        note("until@" + std::to_string(Time::frameCount()));
    }
    Task switchesOwnObjectOff(bool* freed) {
        Sentinel guard{freed};
        co_await nextFrame();
        // Deactivation ends the task, but the body is running at this point, so it still goes on
        // to its next wait. The line after that wait must never appear in the journal.
        gameObject().setActive(false);
        note("after setActive(false)");
        co_await nextFrame();
        note("unreachable");
    }
    Task destroysOwnObject(bool* freed) {
        Sentinel guard{freed};
        co_await nextFrame();
        GameObject::destroy(&gameObject());
        // Destruction waits for the end of the frame, so the object can still be asked for its
        // name here.
        note("after destroy: " + gameObject().name());
        co_await nextFrame();
        note("unreachable");
    }
    Task destroysOwnScript(bool* freed) {
        Sentinel guard{freed};
        co_await nextFrame();
        GameObject::destroy(this);
        note("after destroy script");
        // The script is still there for this frame's end-of-frame resumes, so this wait is served.
        // The nextFrame wait after it is not, since the script is gone by then.
        co_await endOfFrame();
        note("end of frame still runs");
        co_await nextFrame();
        note("unreachable");
    }
    Task child(bool* freed) {
        Sentinel guard{freed};
        note("child.begin");
        co_await nextFrame();
        note("child.end");
    }
    Task parent(bool* parentFreed, bool* childFreed) {
        Sentinel guard{parentFreed};
        note("parent.begin");
        // The child's body starts within this call and runs to its own first wait. The parent goes
        // on in the same frame in which the child finishes.
        co_await child(childFreed);
        note("parent.after child");
        co_await nextFrame();
        note("parent.end");
    }
    // With wait false the exception leaves the body inside startTask; with wait true it comes out
    // of a later engine step. With standard false an int is thrown, which carries no text to
    // report.
    Task throwsAfter(bool wait, bool standard) {
        if (wait) co_await nextFrame();
        if (standard) throw std::runtime_error("tile 7 is out of range");
        throw 7;
    }
    Task awaitsAThrowingChild() {
        // The child throws one frame later, when the parent is already suspended on it.
        co_await throwsAfter(true, true);
        note("parent goes on");
    }
    // The token is copied into the coroutine frame when the function is called, before the body
    // runs. Its value therefore tells whether the body ran, and its use count whether the frame
    // still exists, which a Sentinel could not show for a body that never began.
    Task probe(std::shared_ptr<int> token) {
        ++*token;
        co_await nextFrame();
    }
};

constexpr double kFrame = 1.0 / 30.0;

// Gives each test a running engine with one started Worker, an empty log and an empty journal.
// Tests start tasks on the worker, step the engine by hand, and compare what was written.
class TaskTest : public ::testing::Test {
protected:
    TaskTest() : engine(EngineConfig{}) {
        Log::setEcho(false);
        Log::clear();
        journal().clear();
        object = GameObject::create("Worker");
        worker = object->addComponent<Worker>();
        // One frame is run here so that the worker's start is behind it; the lines of that frame
        // are then dropped.
        engine.step(kFrame);
        journal().clear();
    }
    // Empties the journal as it returns it, so each call yields only what was written since the
    // last one.
    Journal take() {
        Journal out;
        out.swap(journal());
        return out;
    }
    // Steps and keeps only the task's lines (drops the worker's own hook lines).
    Journal stepTaskLines(double dt = kFrame) {
        engine.step(dt);
        Journal out;
        for (auto& line : take())
            if (line != "update" && line != "lateUpdate" && line != "gui") out.push_back(line);
        return out;
    }
    // Frame-freed flags outlive the engine (declared first), so a task still alive at shutdown may set them.
    bool freed = false;
    bool parentFreed = false;
    bool childFreed = false;
    Engine engine;
    GameObject* object = nullptr;
    Worker* worker = nullptr;
};

// Says nothing of itself changes; its tasks decide when the loop may wake.
class Sleeper : public Component {
public:
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }
    Task sleep(float seconds) {
        co_await waitSeconds(seconds);
        note("slept");
    }
    Task oneFrame() {
        co_await nextFrame();
        note("framed");
    }
};

// How long the desktop loop may sleep (Engine::quietFor): until the first due wait or delayed
// destruction, in unscaled time, and not at all while a wait or a script needs the next frame.
TEST(QuietTest, TheLoopMaySleepUntilTheFirstDueWait) {
    constexpr double never = std::numeric_limits<double>::infinity();
    Engine engine(EngineConfig{});
    Log::setEcho(false);
    journal().clear();
    EXPECT_EQ(engine.quietFor(), never) << "an empty scene";
    auto* sleeper = GameObject::create("S")->addComponent<Sleeper>();
    // The component has been added but no frame has run yet, so the loop may not sleep until one
    // has.
    EXPECT_EQ(engine.quietFor(), 0) << "its start is due";
    engine.step(kFrame);
    EXPECT_EQ(engine.quietFor(), never);
    sleeper->startTask(&Sleeper::sleep, 2.0f);
    EXPECT_NEAR(engine.quietFor(), 2, 1e-6);
    Time::setTimeScale(0.5f);
    // Two scaled seconds are left, and at half speed they take 2 / 0.5 = 4 unscaled ones.
    EXPECT_NEAR(engine.quietFor(), 4, 1e-5) << "scaled seconds take longer at half speed";
    Time::setTimeScale(0);
    EXPECT_EQ(engine.quietFor(), never) << "they never come at scale 0";
    Time::setTimeScale(1);
    // Due in 1.5 s, before the 2 s sleep, so the destruction now sets the answer.
    GameObject::destroy(GameObject::create("D"), 1.5f);
    EXPECT_NEAR(engine.quietFor(), 1.5, 1e-6);
    // Takes 1 s from both: the destruction has 0.5 s left and the sleep 1 s.
    engine.step(1.0);
    EXPECT_NEAR(engine.quietFor(), 0.5, 1e-5);
    // A frame wait needs the very next frame, so it outweighs the timed waits still pending.
    sleeper->startTask(&Sleeper::oneFrame);
    EXPECT_EQ(engine.quietFor(), 0) << "a frame wait";
    engine.step(0.5);
    EXPECT_NEAR(engine.quietFor(), 0.5, 1e-5) << "the destruction went; the sleep has half a second left";
    engine.step(0.5);
    EXPECT_EQ(journal(), (Journal{"framed", "slept"}));
    EXPECT_EQ(engine.quietFor(), never);
    // Worker does not override quietFor, and the inherited answer keeps the loop awake.
    GameObject::create("B")->addComponent<Worker>();
    engine.step(kFrame);
    EXPECT_EQ(engine.quietFor(), 0) << "a script that never says otherwise";
    // The Worker has just written its hook lines, and the journal outlives this test.
    journal().clear();
}

TEST_F(TaskTest, RunsAtOnceUpToItsFirstWait) {
    TaskHandle h = worker->startTask(&Worker::twoSteps, &freed);
    EXPECT_TRUE(h);
    // No step has run since startTask, so "begin" was written inside that call.
    EXPECT_EQ(take(), (Journal{"begin"}));
    EXPECT_TRUE(engine.tasks().isRunning(h));
    EXPECT_EQ(stepTaskLines(), (Journal{"end"}));
    EXPECT_FALSE(engine.tasks().isRunning(h));
    EXPECT_TRUE(freed);
    EXPECT_EQ(engine.tasks().count(), 0u);
}

// The wait is 0.5 scaled seconds and each frame brings 0.25 s times the scale: at scale 1 that
// takes 2 frames, at scale 2 one frame of 0.5, and at scale 0.5 four frames of 0.125.
TEST_F(TaskTest, WaitSecondsCountsScaledTimeAndStandsStillAtScaleZero) {
    struct Case {
        float scale;
        int framesToResume;  // of 0.25 s each, once the scale is back
    } cases[] = {{1, 2}, {2, 1}, {0.5f, 4}};
    for (const Case& c : cases) {
        Time::setTimeScale(1);
        worker->startTask(&Worker::seconds, 0.5f);
        Time::setTimeScale(0);
        // Twenty frames of 0.25 s are 5 s of unscaled time, ten times the wait, and none of it may
        // count.
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(stepTaskLines(0.25).empty()) << "scale 0, frame " << i;
        Time::setTimeScale(c.scale);
        int frames = 0;
        Journal lines;
        // The bound makes a wait that never ends fail the check below instead of hanging the test.
        while (lines.empty() && frames < 10) {
            lines = stepTaskLines(0.25);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToResume) << "scale " << c.scale;
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(TaskTest, WaitsStartedDuringUpdateCountFromThatFrame) {
    // Started in the update of frame F: nextFrame resumes in F+1, waitSeconds(0.5) at 0.25 s frames in F+2.
    const uint64_t f = Time::frameCount() + 1;
    worker->onUpdate = [](Worker& w) {
        w.startTask(&Worker::oneFrame);
        w.startTask(&Worker::seconds, 0.5f);
    };
    Journal lines;
    for (int i = 0; i < 4; ++i)
        for (auto& line : stepTaskLines(0.25)) lines.push_back(line);
    // F's own 0.25 s is not counted towards the wait: F+1 brings it to 0.25 and F+2 to 0.5.
    EXPECT_EQ(lines, (Journal{"next@" + std::to_string(f + 1), "seconds@" + std::to_string(f + 2)}));
}

TEST_F(TaskTest, ResumesAfterUpdatesAndEndOfFrameAfterDrawing) {
    worker->startTask(&Worker::frameAndEnd);
    for (int i = 0; i < 3; ++i) {
        engine.step(kFrame);
        // Both waits are served within one frame: nextFrame between update and lateUpdate,
        // endOfFrame after the gui hook. Repeating it shows that an endOfFrame resume followed by
        // nextFrame skips no frame.
        EXPECT_EQ(take(), (Journal{"update", "task.next", "lateUpdate", "gui", "task.endOfFrame"})) << "frame " << i;
    }
}

TEST_F(TaskTest, WaitUntilResumesInTheFrameTheConditionHolds) {
    bool flag = false;
    worker->startTask(&Worker::until, &flag);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(stepTaskLines().empty());
    flag = true;
    const uint64_t next = Time::frameCount() + 1;
    // The flag was set between steps, so the first frame that can see it is the next one.
    EXPECT_EQ(stepTaskLines(), (Journal{"until@" + std::to_string(next)}));
    EXPECT_TRUE(stepTaskLines().empty());
    EXPECT_EQ(engine.tasks().count(), 0u);
}

// How a task ends: by deactivation or destruction of its object, by stop(), not by disabling its script.
TEST_F(TaskTest, EndsAndIsFreedWhenItsObjectIsDeactivated) {
    TaskHandle h = worker->startTask(&Worker::forever, &freed);
    EXPECT_EQ(stepTaskLines(), (Journal{"tick"}));
    object->setActive(false);
    // No step lies between the deactivation and this check, so the frame has to be freed inside
    // setActive itself.
    EXPECT_TRUE(freed) << "the frame is freed when the object goes inactive";
    EXPECT_FALSE(engine.tasks().isRunning(h));
    object->setActive(true);
    // Activating the object again does not bring back a task that has ended.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(stepTaskLines().empty());
}

TEST_F(TaskTest, EndsWhenAnAncestorIsDeactivated) {
    GameObject* holder = GameObject::create("Holder");
    object->setParent(holder);
    worker->startTask(&Worker::forever, &freed);
    // The worker's own object is not switched off itself; it goes inactive through its parent, and
    // that is enough to end the task.
    holder->setActive(false);
    EXPECT_TRUE(freed);
    holder->setActive(true);
    EXPECT_TRUE(stepTaskLines().empty());
}

TEST_F(TaskTest, KeepsRunningWhenOnlyItsScriptIsDisabled) {
    worker->startTask(&Worker::forever, &freed);
    worker->setEnabled(false);
    // A task depends on its object being active, not on its script being enabled, so the ticks go
    // on.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stepTaskLines(), (Journal{"tick"}));
    EXPECT_FALSE(freed);
}

TEST_F(TaskTest, EndsAndIsFreedWhenItsObjectIsDestroyed) {
    worker->startTask(&Worker::forever, &freed);
    GameObject::destroy(object);
    // destroy only marks the object here. The task gets one more tick in this step, and the end of
    // the step removes both.
    EXPECT_EQ(stepTaskLines(), (Journal{"tick"})) << "the object lives until the end of this frame";
    EXPECT_TRUE(freed);
    EXPECT_EQ(engine.tasks().count(), 0u);
    EXPECT_TRUE(stepTaskLines().empty());
}

TEST_F(TaskTest, StopEndsATask) {
    TaskHandle h = worker->startTask(&Worker::forever, &freed);
    // A second task with the same body on the same script: stopping by handle must end just the
    // one it names.
    TaskHandle other = worker->startTask(&Worker::forever, &childFreed);
    worker->stopTask(h);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(engine.tasks().isRunning(h));
    EXPECT_TRUE(engine.tasks().isRunning(other));
    // A single tick, from the task that was not stopped.
    EXPECT_EQ(stepTaskLines(), (Journal{"tick"}));
    worker->stopAllTasks();
    EXPECT_TRUE(childFreed);
    EXPECT_TRUE(stepTaskLines().empty());
}

TEST_F(TaskTest, ATaskMaySwitchOffOrDestroyItsOwnObject) {
    struct Case {
        const char* what;
        // A pointer to a member coroutine, so one loop can start each of the three bodies with the
        // same flag argument.
        Task (Worker::*body)(bool*);
        Journal lines;
        bool objectSurvives;
    } cases[] = {
        {"setActive(false)", &Worker::switchesOwnObjectOff, {"after setActive(false)"}, true},
        {"destroy object", &Worker::destroysOwnObject, {"after destroy: Worker"}, false},
        {"destroy script", &Worker::destroysOwnScript, {"after destroy script", "end of frame still runs"}, true},
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::create("Worker");
        Worker* w = o->addComponent<Worker>();
        Ref<GameObject> ref(o);
        // Lets the new worker have its first frame, whose lines are thrown away before the task
        // starts.
        engine.step(kFrame);
        take();
        // An earlier case has left the flag set, and a Sentinel never clears it.
        freed = false;
        w->startTask(c.body, &freed);
        // The task resumes and ends its own life within this one step, so the frame may be freed
        // only once the body has suspended again.
        EXPECT_EQ(stepTaskLines(), c.lines) << c.what;
        EXPECT_TRUE(freed) << c.what;
        EXPECT_TRUE(stepTaskLines().empty()) << c.what;
        EXPECT_EQ(static_cast<bool>(ref), c.objectSurvives) << c.what;
        // Objects that survived their case are removed here; the step that follows carries out the
        // destruction, so the next case does not meet them.
        if (ref) GameObject::destroy(ref.get());
        engine.step(kFrame);
        take();
    }
}

TEST_F(TaskTest, AwaitsAChildTask) {
    worker->startTask(&Worker::parent, &parentFreed, &childFreed);
    EXPECT_EQ(take(), (Journal{"parent.begin", "child.begin"}));
    // One step gives both lines: no frame is lost between the child's end and the parent's next
    // statement.
    EXPECT_EQ(stepTaskLines(), (Journal{"child.end", "parent.after child"}));
    EXPECT_TRUE(childFreed);
    EXPECT_FALSE(parentFreed);
    EXPECT_EQ(stepTaskLines(), (Journal{"parent.end"}));
    EXPECT_TRUE(parentFreed);
}

TEST_F(TaskTest, EndingAParentWhileItWaitsOnAChildFreesBoth) {
    worker->startTask(&Worker::parent, &parentFreed, &childFreed);
    take();
    // The child is suspended on a frame wait and the parent on the child. Ending the parent must
    // take the child along, or the child would later resume on behalf of a parent that is gone.
    object->setActive(false);
    EXPECT_TRUE(parentFreed);
    EXPECT_TRUE(childFreed);
    object->setActive(true);
    EXPECT_TRUE(stepTaskLines().empty());
}

TEST_F(TaskTest, StartingOnAnInactiveObjectIsRefused) {
    object->setActive(false);
    auto token = std::make_shared<int>(0);
    TaskHandle h = worker->startTask(&Worker::probe, token);
    EXPECT_FALSE(h);
    EXPECT_EQ(*token, 0) << "the body never ran";
    // Only the test's own pointer is left, so the frame holding the copy was destroyed although
    // its body never started.
    EXPECT_EQ(token.use_count(), 1) << "and its frame is gone";
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
    EXPECT_NE(Log::lines()[0].text.find("Worker"), std::string::npos) << Log::lines()[0].text;
    EXPECT_EQ(engine.tasks().count(), 0u);
}

// A task runs a member of the script it is started on; another script's member is refused, so a task
// can never keep running a body whose object has died.
class Bystander : public Component {
public:
    Task wait(std::shared_ptr<int> token) {
        ++*token;
        co_await waitSeconds(1);
        ++*token;
    }
};

TEST_F(TaskTest, AnotherScriptsMemberIsRefused) {
    GameObject* other = GameObject::create("Other");
    other->addComponent<Bystander>();
    auto token = std::make_shared<int>(0);
    // The member belongs to Bystander but is started through the Worker, so the handle comes back
    // empty and the body does not run.
    EXPECT_FALSE(worker->startTask(&Bystander::wait, token));
    EXPECT_EQ(*token, 0);
    EXPECT_EQ(token.use_count(), 1);
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_NE(Log::lines().back().text.find("own script"), std::string::npos);
    // On its own object it runs, and ends with that object.
    EXPECT_TRUE(other->getComponent<Bystander>()->startTask(&Bystander::wait, token));
    EXPECT_EQ(*token, 1);
    GameObject::destroy(other);
    engine.step(kFrame);
    // Forty frames at 1/30 s are about 1.33 s, longer than the one-second wait. Had the task
    // outlived its object, the token would have reached 2 by now.
    for (int i = 0; i < 40; ++i) engine.step(kFrame);
    EXPECT_EQ(*token, 1);
    EXPECT_EQ(token.use_count(), 1);
}

// Whichever way the exception leaves the body, the task must end and the log must hold exactly one
// error, with the owner's path and the exception's text, or a fixed phrase when there is no text.
TEST_F(TaskTest, AnExceptionEndsTheTaskWithItsTextAndItsOwnersPath) {
    struct Case {
        const char* what;
        std::function<TaskHandle(Worker&)> start;
        const char* text;
    } cases[] = {
        {"at once", [](Worker& w) { return w.startTask(&Worker::throwsAfter, false, true); }, "tile 7 is out of range"},
        {"after a wait", [](Worker& w) { return w.startTask(&Worker::throwsAfter, true, true); },
         "tile 7 is out of range"},
        {"not a std::exception", [](Worker& w) { return w.startTask(&Worker::throwsAfter, true, false); },
         "not a std::exception"},
        {"in a child task", [](Worker& w) { return w.startTask(&Worker::awaitsAThrowingChild); },
         "tile 7 is out of range"},
    };
    // The thrower sits under a parent so that the logged path has two parts, not just the object's
    // own name.
    GameObject* board = GameObject::create("Board");
    Worker* thrower = GameObject::create("Thrower", board)->addComponent<Worker>();
    for (const auto& c : cases) {
        Log::clear();
        TaskHandle h = c.start(*thrower);
        // More than enough: the waiting cases throw in the first of these steps.
        for (int i = 0; i < 3; ++i) engine.step(kFrame);
        EXPECT_FALSE(engine.tasks().isRunning(h)) << c.what;
        std::vector<std::string> errors;
        for (const auto& line : Log::lines())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        ASSERT_EQ(errors.size(), 1u) << c.what << ": " << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("\"Board/Thrower\""), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.text), std::string::npos) << c.what << ": " << errors[0];
    }
}

TEST(TaskShutdown, FramesLeftAtShutdownAreFreed) {
    Log::setEcho(false);
    // Made outside the block, so it can still be asked for its use count after the engine is gone.
    auto token = std::make_shared<int>(0);
    {
        Engine engine(EngineConfig{});
        GameObject* o = GameObject::create("Short");
        Worker* w = o->addComponent<Worker>();
        w->startTask(&Worker::probe, token);
        EXPECT_EQ(*token, 1);
        // One pointer is the test's, the other sits in the suspended frame. No step follows, so
        // only the engine's destruction can bring the count back to 1.
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
