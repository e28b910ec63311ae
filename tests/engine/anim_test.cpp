// Animator and controller assets: triggers, bools, exit time, clip tracks, events, time scale, broken
// files and the game's tile controller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/tintable.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/runtime/engine_components.h"
#include "engine/scene/registry.h"

using namespace engine;

namespace {

// Counts the operations animation events call on it.
class EventProbe : public Component {
public:
    // A fresh probe comes with each tile the fixtures build, so both counters start at zero for
    // each controller under test.
    int hits = 0;
    int disables = 0;
    void hit() { ++hits; }
    // Runs as a clip event, so it switches the animator off while that animator is still working
    // through its frame. The null check covers a probe on an object without an Animator.
    void disableAnimator() {
        ++disables;
        if (auto* a = getComponent<Animator>()) a->setEnabled(false);
    }
    // The names given here are the ones a clip's "call" entry must use; they differ in case from
    // the C++ methods. An event with a name not bound here ends in an error line.
    template <class B> static void reflect(B& b) {
        b.operation("Hit", &EventProbe::hit).operation("DisableAnimator", &EventProbe::disableAnimator);
    }
};

// Gives color tracks something to write to on a child object. It keeps the last color it was
// handed, so a test can read the blended value back.
class TintProbe : public Component, public Tintable {
public:
    Color color = Color::white();
    void setAnimatedColor(Color c) override { color = c; }
    Color animatedColor() const override { return color; }
};

// The usual step, a thirtieth of a second: three steps make 0.1 s and a 0.3 s clip lasts about
// nine.
constexpr double kFrame = 1.0 / 30.0;

// Counts the lines at Error level held in the log since it was last cleared. Warnings and
// information lines don't count, so a test may expect zero even when something harmless was
// logged.
int errorCount() {
    int n = 0;
    for (const LogLine& l : Log::lines()) n += l.level == LogLevel::Error;
    return n;
}

class AnimTest : public ::testing::Test {
protected:
    // The engine is built first, from the assets folder the derived fixture may replace. The log
    // is then cleared so that error counts start at zero, and the controller cache is emptied so
    // that a name loaded by an earlier test is read again from this test's folder, with its errors
    // logged again.
    explicit AnimTest(std::string assets = PAIRO_TEST_FIXTURES "/anim") : engine_(config(std::move(assets))) {
        Log::setEcho(false);
        Log::clear();
        registerEngineComponents();
        Registry::add<EventProbe>("AnimEventProbe");
        AnimatorController::clearCache();
    }
    // Echo is a process-wide setting, so it is switched back on for tests that use other fixtures.
    ~AnimTest() override { Log::setEcho(true); }

    // Static because it runs while the first member, the engine, is being initialised, before the
    // other members exist.
    static EngineConfig config(std::string assets) {
        EngineConfig c;
        c.assetsDir = std::move(assets);
        return c;
    }

    // An object "Tile" with a probe and an animator running the controller text; prepare adds children
    // before the controller poses the object.
    template <class Prepare = void (*)(GameObject&)>
    Animator* make(const std::string& controllerJson, Prepare prepare = [](GameObject&) {}) {
        // The pointer is overwritten on each call, so a test that builds several tiles must
        // destroy the current one before making the next. It is set before prepare runs, which
        // gets the object with no components yet.
        object_ = GameObject::create("Tile");
        prepare(*object_);
        probe_ = object_->addComponent<EventProbe>();
        Animator* a = object_->addComponent<Animator>();
        a->setController(AnimatorController::fromJson(Json::parse(controllerJson), "inline"));
        return a;
    }

    // Steps the whole engine and not just the animator, so destroyed objects are dealt with here
    // too. The step length is given before the time scale: at scale zero these calls still run,
    // but scaled animators stand still.
    void steps(int frames, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine_.step(dt);
    }

    Engine engine_;
    // Borrowed pointers to the latest tile and its probe. The fixture doesn't free them, and they
    // must not be used once the tile has been destroyed.
    GameObject* object_ = nullptr;
    EventProbe* probe_ = nullptr;
};

// The desktop loop sleeps while every animator says nothing can change (Animator::quietFor).
TEST_F(AnimTest, AsksForFramesOnlyWhileSomethingCanChange) {
    // quietFor answers in seconds: zero means the next frame is needed, and infinity means nothing
    // will change until something from outside does it.
    constexpr double never = std::numeric_limits<double>::infinity();
    Animator* a = make(R"({
        "parameters": [{"name": "go", "type": "trigger"}],
        "states": [{"name": "A", "clip": {"duration": 0.3, "tracks": [{"property": "alpha",
                     "keys": [[0, 0], [0.3, 1]]}]}},
                   {"name": "B"},
                   {"name": "L", "loop": true, "clip": {"duration": 0.5}}],
        "transitions": [{"from": "A", "to": "B", "exitTime": true},
                        {"from": "B", "to": "L", "conditions": [{"param": "go"}]}]})");
    EXPECT_EQ(a->quietFor(), 0) << "just entered";
    // Three frames reach 0.1 s of the 0.3 s clip, so its alpha track is still moving.
    steps(3);
    EXPECT_EQ(a->quietFor(), 0) << "the clip plays";
    // Fifteen frames in total make 0.5 s, well past the clip's end, so the exit-time transition
    // has led to B.
    steps(12);
    ASSERT_EQ(a->currentState(), "B");
    steps(1);
    EXPECT_EQ(a->quietFor(), never) << "finished, with nothing to take";
    // No frame is stepped before the next check. Setting the trigger alone must turn the answer
    // from infinity to zero, or a sleeping loop would not wake for it.
    a->setTrigger("go");
    EXPECT_EQ(a->quietFor(), 0) << "a transition is ready";
    steps(2);
    ASSERT_EQ(a->currentState(), "L");
    EXPECT_EQ(a->quietFor(), 0) << "a loop always moves";
    // Speed, time scale and the unscaled flag are each read when quietFor is called, so the answer
    // changes at once without a frame in between.
    a->speed = 0;
    EXPECT_EQ(a->quietFor(), never) << "standing still";
    a->speed = 1;
    Time::setTimeScale(0);
    EXPECT_EQ(a->quietFor(), never) << "frozen with the game's time";
    a->updateUnscaled = true;
    EXPECT_EQ(a->quietFor(), 0) << "unless it runs on unscaled time";
    // The time scale is global and would otherwise stay at zero for the tests that follow.
    Time::setTimeScale(1);
}

TEST_F(AnimTest, TriggerStaysSetUntilAStateThatTakesItIsReached) {
    // Only B listens for "go"; A reaches B by exit time. "other" is never used and must stay set.
    Animator* a = make(R"({
        "parameters": [{"name": "go", "type": "trigger"}, {"name": "other", "type": "trigger"}],
        "states": [{"name": "A", "clip": {"duration": 0.3}}, {"name": "B"}, {"name": "C"}],
        "transitions": [{"from": "A", "to": "B", "exitTime": true},
                        {"from": "B", "to": "C", "conditions": [{"param": "go"}]}]})");
    // Both triggers are set while A is current, and A has no transition that names either of them.
    a->setTrigger("go");
    a->setTrigger("other");
    int framesInA = 0;
    // The cap ends the loop if the exit never comes. Normally the 0.3 s clip is over after about
    // ten frames.
    while (a->currentState() == "A" && framesInA < 100) {
        EXPECT_TRUE(a->getTrigger("go")) << "consumed while no transition could take it";
        steps(1);
        ++framesInA;
    }
    EXPECT_EQ(a->currentState(), "B");
    // The frame that enters B does not also take B's own transition, so "go" is still set here and
    // is used up by the next frame.
    EXPECT_TRUE(a->getTrigger("go"));
    steps(1);
    EXPECT_EQ(a->currentState(), "C");
    EXPECT_FALSE(a->getTrigger("go"));
    // Taking a transition clears only the trigger it names; the unrelated one is left as it was.
    EXPECT_TRUE(a->getTrigger("other"));
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnimTest, AnyTransitionIntoTheCurrentStateNeedsCanSelf) {
    Animator* a = make(R"({
        "parameters": [{"name": "poke", "type": "trigger"}, {"name": "self", "type": "trigger"}],
        "states": [{"name": "A", "clip": {"duration": 1}}],
        "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "poke"}]},
                        {"from": "Any", "to": "A", "conditions": [{"param": "self"}], "canSelf": true}]})");
    steps(6);
    // Six frames put the clip at about 0.2 s, so a restart would show as a clear drop in the state
    // time.
    const double before = a->stateTime();
    a->setTrigger("poke");
    steps(1);
    // The transition for "poke" leads to the state already playing and lacks canSelf, so it isn't
    // taken: the trigger stays set and the clip runs on.
    EXPECT_TRUE(a->getTrigger("poke"));
    EXPECT_GT(a->stateTime(), before);
    a->setTrigger("self");
    steps(1);
    EXPECT_FALSE(a->getTrigger("self"));
    // The transition is taken before the clip moves on, so the restarted clip ends this frame at
    // one step, 1/30 s, and not at zero.
    EXPECT_NEAR(a->stateTime(), kFrame, 1e-6) << "re-entering restarts the clip";
}

TEST_F(AnimTest, BoolTransitionsBothWays) {
    Animator* a = make(R"({
        "parameters": [{"name": "flag", "type": "bool"}],
        "states": [{"name": "Off"}, {"name": "On"}],
        "transitions": [{"from": "Off", "to": "On", "conditions": [{"param": "flag", "equals": true}]},
                        {"from": "On", "to": "Off", "conditions": [{"param": "flag", "equals": false}]}]})");
    // The flag has no default in the controller and reads as false, which is not what the Off
    // transition asks for.
    steps(3);
    EXPECT_EQ(a->currentState(), "Off");
    a->setBool("flag", true);
    EXPECT_TRUE(a->getBool("flag"));
    steps(1);
    EXPECT_EQ(a->currentState(), "On");
    // A bool is not used up by the transition it allows. These extra frames show that On holds
    // while the flag stays true, since its way back needs false.
    steps(3);
    EXPECT_EQ(a->currentState(), "On");
    a->setBool("flag", false);
    steps(1);
    EXPECT_EQ(a->currentState(), "Off");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnimTest, ExitTimeWaitsForTheWholeClip) {
    // The three steps treat the 0.3 s clip differently: 1/30 fits it about nine times, 0.07 goes
    // from 0.28 to beyond the end, and 0.5 covers the whole clip at once.
    for (double dt : {kFrame, 0.07, 0.5}) {
        SCOPED_TRACE(dt);
        Animator* a = make(R"({
            "states": [{"name": "A", "clip": {"duration": 0.3}}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "exitTime": true}]})");
        double lastTimeInA = 0;
        int frames = 0;
        while (a->currentState() == "A" && frames < 100) {
            // Read before each step, so after the loop it holds the state time of the last frame
            // that ended in A. It must be 0.3 even for a step of 0.5, which means the time is held
            // at the clip's end and that last pose gets a frame.
            lastTimeInA = a->stateTime();
            steps(1, dt);
            ++frames;
        }
        EXPECT_EQ(a->currentState(), "B");
        EXPECT_NEAR(lastTimeInA, 0.3, 1e-6) << "left before the clip ended";
        // Allows the frames needed to cover the clip plus one to leave. For 0.07 that is
        // ceil(4.29) + 1 = 6, and for 0.5 it is 1 + 1 = 2.
        EXPECT_LE(frames, static_cast<int>(std::ceil(0.3 / dt)) + 1) << "lingered after the clip ended";
        // The old tile goes before the next round builds its own, so only one animator runs at a
        // time.
        GameObject::destroy(object_);
        steps(1);
    }
}

// At every frame the probe has been called once per event time the clip has passed, never more.
TEST_F(AnimTest, EventsFireOncePerPassAtTheirTime) {
    // One way for frame steps to meet an event time. The event time lies inside the clip or
    // exactly on its end, and the step may be shorter or longer than the clip.
    struct Case {
        const char* name;
        bool loop;
        double eventTime;
        double dt;
    };
    // Some steps cross the event without landing on it: 0.4 goes from 0.4 to 0.8 past 0.5, and 0.7
    // jumps it from the start. A step of 0.8 covers more than three passes of the 0.25 s loop,
    // each owing its own call.
    const Case cases[] = {
        {"small steps", false, 0.5, kFrame}, {"step lands past", false, 0.5, 0.4},
        {"one step jumps it", false, 0.5, 0.7}, {"at the end", false, 1.0, kFrame},
        {"end, big step", false, 1.0, 3.0},      {"loop, small steps", true, 0.1, kFrame},
        {"loop, step skips passes", true, 0.1, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double duration = c.loop ? 0.25 : 1.0;
        Json event = {{"time", c.eventTime}, {"call", "Hit"}};
        Json clip = {{"duration", duration}, {"events", Json::array({event})}};
        Json state = {{"name", "A"}, {"loop", c.loop}, {"clip", clip}};
        Json controller = {{"states", Json::array({state})}};
        Animator* a = make(controller.dump());
        // Plays at least 2.5 s, which is several passes for the loops and well past the end for
        // the one-second clips, where a repeated call would show up.
        for (double t = 0; t < 2.5; t += c.dt) {
            steps(1, c.dt);
            const double played = a->stateTime();
            int expected = 0;
            // A loop's state time keeps growing across passes, so the passes can be counted from
            // it. At 0.8 s, with the event at 0.1 and a length of 0.25, floor(0.7 / 0.25) + 1 = 3
            // calls are due, at 0.1, 0.35 and 0.6. The small addition keeps rounding from losing a
            // pass.
            if (c.loop) expected = played >= c.eventTime ? static_cast<int>(std::floor((played - c.eventTime) / duration + 1e-9)) + 1 : 0;
            else expected = played >= c.eventTime - 1e-9 ? 1 : 0;
            ASSERT_EQ(probe_->hits, expected) << "at clip time " << played;
        }
        // Guards against a case in which no event was ever due, where the comparisons above would
        // pass with zero calls.
        EXPECT_GE(probe_->hits, 1);
        GameObject::destroy(object_);
        steps(1);
    }
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnimTest, EventWithoutAnOperationLogsOnce) {
    make(R"({"states": [{"name": "A", "loop": true,
             "clip": {"duration": 0.1, "events": [{"time": 0.05, "call": "NoSuchThing"}]}}]})");
    // Twenty frames are about 0.67 s, so the event of the 0.1 s loop comes round seven times, yet
    // only its first failure may be logged.
    steps(20);
    EXPECT_EQ(errorCount(), 1);
    EXPECT_TRUE(Log::contains("NoSuchThing"));
}

TEST_F(AnimTest, AnEventThatDisablesTheAnimatorStopsItWhereItIs) {
    Animator* a = make(R"({"states": [{"name": "A", "loop": true, "clip": {"duration": 1, "events": [
        {"time": 0.1, "call": "DisableAnimator"}, {"time": 0.2, "call": "Hit"}]}}]})");
    steps(1, 0.5);  // both events lie inside this one frame
    EXPECT_EQ(probe_->disables, 1);
    // The disabling event at 0.1 must cut off the rest of the frame's events, so the one at 0.2 is
    // dropped although the step reached past it.
    EXPECT_EQ(probe_->hits, 0);
    // The exact stopping time is left open; what counts is that ten more frames don't change it.
    const double stopped = a->stateTime();
    steps(10);
    EXPECT_EQ(a->stateTime(), stopped);
    // Re-enabled, it plays from the start again, so the disabling event comes round first once more.
    a->setEnabled(true);
    // Enabling resets the clip at once, before a frame is stepped.
    EXPECT_EQ(a->stateTime(), 0);
    steps(1, 0.3);
    EXPECT_EQ(probe_->disables, 2);
    EXPECT_EQ(probe_->hits, 0);
}

TEST_F(AnimTest, ReactivationStartsOverFromTheEntryStateWithDefaultParameters) {
    // Three ways for an animator to go inactive: through its own object, through a parent, or as a
    // component alone. Each must give the same fresh start when undone.
    struct Case {
        const char* what;
        void (*switchOff)(Animator&);
        void (*switchOn)(Animator&);
    } cases[] = {
        {"object", [](Animator& a) { a.gameObject().setActive(false); },
         [](Animator& a) { a.gameObject().setActive(true); }},
        {"parent", [](Animator& a) { a.gameObject().parent()->setActive(false); },
         [](Animator& a) { a.gameObject().parent()->setActive(true); }},
        {"component", [](Animator& a) { a.setEnabled(false); }, [](Animator& a) { a.setEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The parent is made in each round, though only one case switches it. Destroying it at the
        // end of the round takes the tile along.
        GameObject* panel = GameObject::create("Panel");
        Animator* a = make(R"({
            "parameters": [{"name": "open", "type": "bool", "default": true}, {"name": "go", "type": "trigger"}],
            "states": [{"name": "Show", "clip": {"duration": 1, "tracks": [
                           {"property": "alpha", "keys": [[0, 0], [1, 1]]}]}},
                       {"name": "Hide", "clip": {"duration": 1, "tracks": [
                           {"property": "alpha", "keys": [[0, 1], [1, 0.5]]}]}}],
            "transitions": [{"from": "Show", "to": "Hide", "conditions": [{"param": "go"}]}]})");
        object_->setParent(panel, false);
        steps(3, 0.1);
        a->setTrigger("go");
        steps(3, 0.1);  // into Hide and part-way through its clip
        ASSERT_EQ(a->currentState(), "Hide");
        // Both parameters are moved away from their defaults here, so the checks after switching
        // back on can tell a reset from values that were merely kept.
        a->setBool("open", false);
        a->setTrigger("go");  // kept, it would take Show straight back to Hide
        c.switchOff(*a);
        c.switchOn(*a);
        // No frame is stepped between switching on and these checks, so the reset must happen
        // inside the activation itself.
        EXPECT_EQ(a->currentState(), "Show");
        EXPECT_EQ(a->stateTime(), 0);
        EXPECT_FLOAT_EQ(object_->visual().alpha, 0.0f) << "posed at the start before the next frame is drawn";
        EXPECT_TRUE(a->getBool("open"));
        EXPECT_FALSE(a->getTrigger("go"));
        steps(1, 0.25);
        EXPECT_EQ(a->currentState(), "Show") << "a stale trigger must not move it on";
        // Show's alpha goes from 0 to 1 in one second, so 0.25 s after the restart it is 0.25.
        // Hide would give a value between 0.5 and 1.
        EXPECT_FLOAT_EQ(object_->visual().alpha, 0.25f);
        GameObject::destroy(panel);
        steps(1);
    }
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnimTest, TimeScaleZeroFreezesUnlessUnscaled) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        // Starts each round at normal speed, whatever the round before left behind.
        Time::setTimeScale(1);
        Animator* a = make(R"({
            "parameters": [{"name": "go", "type": "trigger"}],
            "states": [{"name": "A", "clip": {"duration": 1, "tracks": [{"property": "scale", "keys": [[0, 1], [1, 2]]}]}},
                       {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "go"}]}]})");
        a->updateUnscaled = unscaled;
        // Six frames are 0.2 s, which takes the scale track from 1 to about 1.2, so there is a
        // half-played pose to freeze.
        steps(6);
        const float scale = object_->visual().scale.x;
        const double time = a->stateTime();
        Time::setTimeScale(0);
        steps(6);
        if (unscaled) {
            EXPECT_GT(object_->visual().scale.x, scale);
        } else {
            // Compared exactly, since a frozen animator must not drift even by a rounding error.
            EXPECT_EQ(object_->visual().scale.x, scale);
            EXPECT_EQ(a->stateTime(), time);
            a->setTrigger("go");
            steps(3);
            // Transitions freeze along with the clip. The trigger isn't lost, though: one frame
            // after time runs again it takes A to B.
            EXPECT_EQ(a->currentState(), "A");
            Time::setTimeScale(1);
            steps(1);
            EXPECT_EQ(a->currentState(), "B");
        }
        GameObject::destroy(object_);
        steps(1);
    }
    // The unscaled round leaves the global scale at zero.
    Time::setTimeScale(1);
}

TEST_F(AnimTest, TracksWriteVisualTintAndStepActiveOnAChild) {
    Animator* a = make(R"({"states": [{"name": "A", "clip": {"duration": 1, "tracks": [
        {"property": "scale", "keys": [[0, [1, 1]], [1, [3, 2]]]},
        {"property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"property": "offset", "ease": "outQuad", "keys": [[0, [0, 0]], [1, [0, 40]]]},
        {"path": "Ring", "property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"path": "Ring", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, "#0000FF"]]},
        {"path": "Ring", "property": "active", "keys": [[0, false], [0.5, true]]}]}}]})",
                       [](GameObject& tile) { GameObject::create("Ring", &tile)->addComponent<TintProbe>(); });
    // The child is found by the same name that the tracks give as their path.
    GameObject* ring = object_->find("Ring");
    auto* tint = ring->getComponent<TintProbe>();
    // A quarter of the one-second clip. The linear tracks give a scale of 1 + 0.25 * 2 = 1.5 by
    // 1.25, an alpha of 0.75 and a rotation of 90 / 4 = 22.5 degrees.
    steps(1, 0.25);
    const VisualOffset& v = object_->visual();
    EXPECT_FLOAT_EQ(v.scale.x, 1.5f);
    EXPECT_FLOAT_EQ(v.scale.y, 1.25f);
    EXPECT_FLOAT_EQ(v.alpha, 0.75f);
    // Out-quad is 1 - (1 - t)^2, so a quarter of the time gives 0.4375 of the way, or 17.5 of the
    // 40 units.
    EXPECT_NEAR(v.offset.y, 40 * (1 - 0.75f * 0.75f), 1e-4);  // out-quad at a quarter
    EXPECT_FLOAT_EQ(ring->visual().rotationDeg, 22.5f);
    // The color track mixes a list key with a hex key. A quarter of the way from red to blue
    // leaves 0.75 red and 0.25 blue.
    EXPECT_NEAR(tint->color.r, 0.75f, 1e-5);
    EXPECT_NEAR(tint->color.b, 0.25f, 1e-5);
    // An active track switches at its keys and does not blend: false holds until 0.5 s. The other
    // tracks have written to the ring even though it is inactive.
    EXPECT_FALSE(ring->activeSelf());
    steps(1, 0.5);
    EXPECT_TRUE(ring->activeSelf());
    steps(1, 1.0);  // past the end: the last keys hold
    EXPECT_FLOAT_EQ(object_->visual().scale.x, 3.0f);
    EXPECT_FLOAT_EQ(object_->visual().alpha, 0.0f);
    EXPECT_TRUE(ring->activeSelf());
    // The transform is never touched.
    EXPECT_EQ(object_->localScale(), (Vec3{1, 1, 1}));
    // Clips write to the separate visual offset, so the position and scale the game sets on the
    // object stay its own.
    EXPECT_EQ(object_->localPosition(), (Vec3{}));
    EXPECT_EQ(a->currentState(), "A");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(AnimTest, EasesStartAtZeroEndAtOneAndOutBackOvershoots) {
    float peak = 0;
    // Exact end points matter because a track has to start and finish on its key values whichever
    // ease it uses.
    for (AnimEase e : {AnimEase::Linear, AnimEase::OutQuad, AnimEase::OutBack, AnimEase::InOutSine}) {
        EXPECT_NEAR(applyEase(e, 0), 0, 1e-6);
        EXPECT_NEAR(applyEase(e, 1), 1, 1e-6);
    }
    // A hundred even steps are fine enough to find the top of the curve, which must lie between 5
    // and 15 percent beyond the target.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, applyEase(AnimEase::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.15f);
}

TEST_F(AnimTest, BrokenControllerFileLogsOneErrorAndTheAnimatorDoesNothing) {
    struct Case {
        const char* name;
        const char* problem;
    };
    const Case cases[] = {{"broken", "parse error"},
                          {"badstate", "no state named \"Nowhere\""},
                          {"badvalue", "expected [x, y]"},
                          {"missing", "cannot open"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so the single error counted below and the first log line both
        // belong to this file.
        Log::clear();
        std::vector<Animator*> animators;
        // Two animators ask for the same bad file but one error is expected, so the failed result
        // is remembered and handed out again without a second message.
        for (int i = 0; i < 2; ++i) {
            GameObject* go = GameObject::create("T" + std::to_string(i));
            Animator* a = go->addComponent<Animator>();
            a->setController(AnimatorController::load(c.name));
            // Setting a trigger on an empty controller must be harmless too; an error from it
            // would raise the count above one.
            a->setTrigger("go");
            animators.push_back(a);
        }
        steps(5);
        // An assertion and not an expectation, because the next line reads the first log entry and
        // must not do so on an empty log.
        ASSERT_EQ(errorCount(), 1);
        const std::string& line = Log::lines().front().text;
        EXPECT_NE(line.find(std::string("animations/") + c.name + ".json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        for (Animator* a : animators) {
            // An empty controller has no current state, which reads as an empty name, and it
            // leaves the visual offset at its defaults.
            EXPECT_EQ(a->currentState(), "");
            EXPECT_EQ(a->gameObject().visual(), VisualOffset{});
            GameObject::destroy(&a->gameObject());
        }
        steps(1);
    }
}

TEST_F(AnimTest, ControllerFieldDecodesFromSceneValues) {
    // Goes through the registered field and not setController, to test how a JSON value is turned
    // into a controller.
    const FieldInfo* field = Registry::find("Animator")->field("controller");
    ASSERT_NE(field, nullptr);
    GameObject* go = GameObject::create("T");
    Animator* a = go->addComponent<Animator>();
    DecodeContext context;
    std::string problem;
    EXPECT_TRUE(field->set(*a, Json("badstate"), context, problem));  // loads, logs, stays empty
    // A name that fails to load still gives a controller object, only an empty one. A null value,
    // tried next in its object form, leaves the animator with no controller at all.
    ASSERT_NE(a->controller(), nullptr);
    EXPECT_TRUE(a->controller()->empty());
    EXPECT_TRUE(field->set(*a, Json{{"controller", nullptr}}, context, problem));
    EXPECT_EQ(a->controller(), nullptr);
    // A value of the wrong type is refused with a false result and a reason in the problem text.
    EXPECT_FALSE(field->set(*a, Json(3), context, problem));
    EXPECT_NE(problem.find("expected a controller name"), std::string::npos) << problem;
}

class TileAnimTest : public AnimTest {
protected:
    // Runs the same fixture on the game's own assets in place of the test files.
    TileAnimTest() : AnimTest(PAIRO_SOURCE_ASSETS) {}

    // Builds the tile by hand, since the controller comes from a file. The ring exists before the
    // controller is set, so the hint can animate it, and the probe supplies the operation that the
    // tile's clips call.
    Animator* makeTile() {
        object_ = GameObject::create("Tile");
        ring_ = GameObject::create("HintRing", object_);
        probe_ = object_->addComponent<EventProbe>();
        Animator* a = object_->addComponent<Animator>();
        a->setController(AnimatorController::load("tile"));
        return a;
    }
    // Steps until the state changes away from the current one (or a second passes); returns frames.
    int runUntilLeaving(Animator* a) {
        // Kept as a copy, so the loop compares against the state it started in while the animator
        // moves on.
        const std::string from = a->currentState();
        int n = 0;
        while (a->currentState() == from && n < 60) {
            steps(1);
            ++n;
        }
        return n;
    }
    GameObject* ring_ = nullptr;
};

TEST_F(TileAnimTest, ShowsUpIdlesAndIsPicked) {
    Animator* a = makeTile();
    ASSERT_FALSE(a->controller()->empty());
    // Setting the controller enters the first state and poses the object at once, before any
    // frame.
    EXPECT_EQ(a->currentState(), "Hidden");
    EXPECT_FLOAT_EQ(object_->visual().scale.x, 0) << "hidden from the first frame";
    steps(5);
    EXPECT_EQ(a->currentState(), "Hidden");

    a->setTrigger("showup");
    steps(1);
    EXPECT_EQ(a->currentState(), "ShowUp");
    float peak = 0;
    for (int i = 0; i < 60 && a->currentState() == "ShowUp"; ++i) {
        // Sampled before each step, so the frame that entered ShowUp counts as well.
        peak = std::max(peak, object_->visual().scale.x);
        steps(1);
    }
    EXPECT_GT(peak, 1.0f) << "pop overshoots";
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_FLOAT_EQ(object_->visual().scale.x, 1);

    a->setBool("ispicked", true);
    // Six frames, 0.2 s, give the picked pose time to settle at its final scale of 1.06.
    steps(6);
    EXPECT_EQ(a->currentState(), "Picked");
    EXPECT_NEAR(object_->visual().scale.x, 1.06f, 1e-4);
    a->setBool("ispicked", false);
    steps(1);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_FLOAT_EQ(object_->visual().scale.x, 1);

    a->setTrigger("swap");
    steps(1);
    EXPECT_EQ(a->currentState(), "Swap");
    float narrowest = 1;
    for (int i = 0; i < 60 && a->currentState() == "Swap"; ++i) {
        narrowest = std::min(narrowest, object_->visual().scale.x);
        // The swap squeezes the tile in width only, so its height must stay at one in each frame.
        EXPECT_FLOAT_EQ(object_->visual().scale.y, 1);
        steps(1);
    }
    EXPECT_LT(narrowest, 0.1f);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(TileAnimTest, HintPulsesUntilResetAndPickingStillWorksAfter) {
    Animator* a = makeTile();
    a->setTrigger("showup");
    // The first call leaves Hidden for ShowUp, and the second waits until the pop is over and Idle
    // begins.
    runUntilLeaving(a);
    runUntilLeaving(a);
    ASSERT_EQ(a->currentState(), "Idle");

    a->setTrigger("hint");
    steps(1);
    EXPECT_EQ(a->currentState(), "Hint");
    // The starting values lie outside the expected range, so the first sample replaces each of
    // them.
    float low = 2, high = 0, ringLow = 2, ringHigh = 0;
    for (int i = 0; i < 60; ++i) {  // two seconds: about three pulses
        steps(1);
        low = std::min(low, object_->visual().scale.x);
        high = std::max(high, object_->visual().scale.x);
        ringLow = std::min(ringLow, ring_->visual().alpha);
        ringHigh = std::max(ringHigh, ring_->visual().alpha);
    }
    EXPECT_EQ(a->currentState(), "Hint");
    EXPECT_NEAR(low, 1.0f, 0.01f);
    EXPECT_NEAR(high, 1.08f, 0.01f);
    EXPECT_GT(ringHigh - ringLow, 0.5f);

    // Both are set in the same frame. The reset leads to Idle first and is used up; the bool stays
    // set and takes Idle to Picked one frame later.
    a->setBool("ispicked", true);
    a->setTrigger("reset");
    steps(1);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_FALSE(a->getTrigger("reset"));
    EXPECT_FLOAT_EQ(ring_->visual().alpha, 0);
    steps(1);
    EXPECT_EQ(a->currentState(), "Picked");
    a->setBool("ispicked", false);
    steps(1);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(TileAnimTest, CorrectGrowsFadesAndDisablesTheAnimatorOnce) {
    Animator* a = makeTile();
    a->setTrigger("showup");
    // Only Hidden is left here, so "correct" arrives during ShowUp and has to interrupt the pop.
    runUntilLeaving(a);
    a->setTrigger("correct");
    steps(1);
    EXPECT_EQ(a->currentState(), "Correct");
    // Watches the clip up to its end at 0.35 s and checks that the disabling event hasn't fired
    // yet. The small margin keeps rounding from adding a round at the end itself.
    for (int i = 0; i < 60 && a->enabled() && a->stateTime() < 0.35 - 1e-6; ++i) {
        EXPECT_EQ(probe_->disables, 0) << "before the end, at " << a->stateTime();
        steps(1);
    }
    // A further second shows that the event fires just once. The last pose, enlarged and faded
    // out, must stay in place after the animator is off.
    steps(30);
    EXPECT_EQ(probe_->disables, 1);
    EXPECT_FALSE(a->enabled());
    EXPECT_NEAR(object_->visual().scale.x, 1.15f, 1e-4);
    EXPECT_NEAR(object_->visual().alpha, 0.0f, 1e-4);
    EXPECT_EQ(errorCount(), 0);
}

}  // namespace
