// Objects and scripts: lifecycle hook order, deferred destruction, generation-checked Refs, time and
// the transform hierarchy.
#include <gtest/gtest.h>

#include "journal.h"

#include <climits>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/registry.h"

using namespace engine;

namespace {

using enginetest::Journal;
using enginetest::journal;

// Appends "ObjectName.hook" for every hook; optional actions let a test act from inside a hook.
class Rec : public Component {
public:
    // Runs after the "update" note is written, so whatever the action causes is recorded behind
    // the object's own update, as in A.update, B.awake, B.onEnable.
    std::function<void(Rec&)> onUpdate;
    // Leaves no note of its own: lateUpdate is the one hook here that never shows in the journal,
    // so expected journals list none.
    std::function<void(Rec&)> onLateUpdate;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    // Reads the object's name at the moment of the hook, even in onDestroy, so the owner must
    // still be reachable while its exit hooks run. Two Recs on one object write identical notes;
    // only their count tells them apart.
    void note(const char* hook) { journal().push_back(gameObject().name() + "." + hook); }
};

// One thirtieth has no exact binary form. Tests that compare summed time step by 0.25 instead.
constexpr double kFrame = 1.0 / 30.0;

class CoreTest : public ::testing::Test {
protected:
    // The journal lives outside the fixture, so notes left by an earlier test would otherwise turn
    // up in this one's first take().
    CoreTest() : engine(EngineConfig{}) {
        Log::setEcho(false);
        Log::clear();
        journal().clear();
    }
    // What was recorded since the last call.
    Journal take() {
        Journal out;
        // Swapping with an empty journal returns the notes and clears the shared one in a single
        // step. Tests also call take() and drop the result to discard the notes of their setup.
        out.swap(journal());
        return out;
    }
    Engine engine;
};

TEST_F(CoreTest, CreatedActiveRunsAwakeEnableThenStartBeforeFirstUpdate) {
    GameObject* a = GameObject::create("A");
    a->addComponent<Rec>();
    // Awake and enable already ran inside addComponent, before any step. Only start waits for a
    // frame.
    EXPECT_EQ(take(), (Journal{"A.awake", "A.onEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"A.start", "A.update"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"A.update"}));
}

TEST_F(CoreTest, UpdatesRunInHierarchyOrder) {
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B");
    GameObject* a1 = GameObject::create("A1", a);
    GameObject* a2 = GameObject::create("A2", a);
    GameObject* a11 = GameObject::create("A11", a1);
    // Scripts are added in scrambled order, so the expected sequence can only come from the tree:
    // a parent before its children, and a whole branch (A1, A11) before the next sibling (A2).
    for (GameObject* o : {b, a2, a11, a1, a}) o->addComponent<Rec>();
    engine.step(kFrame);
    take();
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"A.update", "A1.update", "A11.update", "A2.update", "B.update"}));
}

TEST_F(CoreTest, CreatedInactiveAwakesAtFirstActivation) {
    GameObject* a = GameObject::create("A");
    a->setActive(false);
    // Adding to an inactive object records nothing; the awake it is owed is delivered by the
    // setActive(true) below, not by the step in between.
    a->addComponent<Rec>();
    engine.step(kFrame);
    EXPECT_TRUE(take().empty());
    a->setActive(true);
    EXPECT_EQ(take(), (Journal{"A.awake", "A.onEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"A.start", "A.update"}));
    // A second activation enables again but never re-runs creation or start.
    a->setActive(false);
    a->setActive(true);
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"A.onDisable", "A.onEnable", "A.update"}));
}

TEST_F(CoreTest, ChildOfInactiveParentAwakesWhenParentActivates) {
    GameObject* parent = GameObject::create("P");
    parent->setActive(false);
    GameObject* child = GameObject::create("C", parent);
    child->addComponent<Rec>();
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own switch was never touched. activeSelf reports that switch alone, while
    // activeInHierarchy also needs the ancestors to be on.
    EXPECT_TRUE(child->activeSelf());
    engine.step(kFrame);
    EXPECT_TRUE(take().empty());
    parent->setActive(true);
    EXPECT_EQ(take(), (Journal{"C.awake", "C.onEnable"}));
}

TEST_F(CoreTest, DisabledScriptAwakesWithoutEnableAndEnablesLater) {
    GameObject* a = GameObject::create("A");
    a->setActive(false);
    Rec* rec = a->addComponent<Rec>();
    // The script must be disabled while its object is still inactive. On an active object
    // addComponent would have run awake and onEnable before this line was reached.
    rec->setEnabled(false);
    EXPECT_TRUE(take().empty());
    a->setActive(true);
    // Awake depends only on the object becoming active, onEnable also on the script's own flag, so
    // here the first comes without the second.
    EXPECT_EQ(take(), (Journal{"A.awake"}));
    EXPECT_TRUE(rec->awoken());
    engine.step(kFrame);
    EXPECT_TRUE(take().empty()) << "a disabled script neither starts nor updates";
    rec->setEnabled(true);
    EXPECT_EQ(take(), (Journal{"A.onEnable"}));
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"A.start", "A.update"}));
    rec->setEnabled(false);
    EXPECT_EQ(take(), (Journal{"A.onDisable"}));
    engine.step(kFrame);
    EXPECT_TRUE(take().empty());
}

TEST_F(CoreTest, ObjectCreatedDuringFrameStartsNextFrame) {
    GameObject* a = GameObject::create("A");
    Rec* rec = a->addComponent<Rec>();
    engine.step(kFrame);
    take();
    bool spawned = false;
    rec->onUpdate = [&](Rec&) {
        // Without this guard A would create another B in the second step, and its awake and enable
        // would land in the journal checked there.
        if (spawned) return;
        spawned = true;
        GameObject::create("B")->addComponent<Rec>();
    };
    engine.step(kFrame);
    // B wakes inside A's update, in the middle of the frame, but neither starts nor updates until
    // the next one.
    EXPECT_EQ(take(), (Journal{"A.update", "B.awake", "B.onEnable"}));
    engine.step(kFrame);
    // Start runs for every live script before the frame's first update.
    EXPECT_EQ(take(), (Journal{"B.start", "A.update", "B.update"}));
}

TEST_F(CoreTest, DeactivationDisablesSubtreeAndStopsUpdates) {
    GameObject* p = GameObject::create("P");
    GameObject* c = GameObject::create("C", p);
    p->addComponent<Rec>();
    c->addComponent<Rec>();
    engine.step(kFrame);
    take();
    p->setActive(false);
    // One switch on the parent reaches the whole subtree, the parent's hook first.
    EXPECT_EQ(take(), (Journal{"P.onDisable", "C.onDisable"}));
    EXPECT_FALSE(c->activeInHierarchy());
    engine.step(kFrame);
    EXPECT_TRUE(take().empty());
    // A child switched off on its own stays off when the parent comes back.
    c->setActive(false);
    p->setActive(true);
    // C was switched off while P was already off, which changed nothing for it and so ran no hook.
    // It also misses P's return, leaving P.onEnable alone.
    EXPECT_EQ(take(), (Journal{"P.onEnable"}));
    c->setActive(true);
    EXPECT_EQ(take(), (Journal{"C.onEnable"}));
}

TEST_F(CoreTest, DestroyIsDeferredToEndOfFrameAndRunsHooksOnChildren) {
    GameObject* p = GameObject::create("P");
    GameObject* c = GameObject::create("C", p);
    p->addComponent<Rec>();
    c->addComponent<Rec>();
    engine.step(kFrame);
    take();
    Ref<GameObject> parentRef(p), childRef(c);
    Ref<Rec> childRec(c->getComponent<Rec>());

    // Destroyed from inside a frame: the object still reads live for the rest of the frame.
    GameObject* probe = GameObject::create("Probe");
    // Probe is created after P, so it updates last: P and C have already had their update when the
    // destroy call comes, which is why both appear in the expected journal.
    Rec* killer = probe->addComponent<Rec>();
    engine.step(kFrame);
    take();
    std::vector<bool> liveDuringFrame;
    killer->onUpdate = [&](Rec&) {
        // The empty list marks the first update, so destroy is called once. The check below
        // follows in the same call, and the late update adds the second entry.
        if (liveDuringFrame.empty()) GameObject::destroy(parentRef.get());
        liveDuringFrame.push_back(static_cast<bool>(parentRef) && static_cast<bool>(childRec));
    };
    killer->onLateUpdate = [&](Rec&) { liveDuringFrame.push_back(static_cast<bool>(parentRef) && static_cast<bool>(childRec)); };
    engine.step(kFrame);
    EXPECT_EQ(liveDuringFrame, (std::vector<bool>{true, true}));
    // The exit hooks go through the subtree in two rounds: onDisable for parent and child, then
    // onDestroy for both. No onDestroy runs while a script in the subtree still awaits its
    // onDisable.
    EXPECT_EQ(take(), (Journal{"P.update", "C.update", "Probe.update", "P.onDisable", "C.onDisable", "P.onDestroy",
                               "C.onDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(parentRef.get(), nullptr);
}

TEST_F(CoreTest, DestroyingInactiveObjectRunsOnlyDestroyHooksOfAwokenScripts) {
    GameObject* a = GameObject::create("A");
    a->addComponent<Rec>();
    GameObject* never = GameObject::create("Never");
    never->setActive(false);
    never->addComponent<Rec>();
    a->setActive(false);
    // Drops A's awake, enable and disable notes. A's onDisable has thus been delivered already and
    // must not come again with the destruction.
    take();
    GameObject::destroy(a);
    GameObject::destroy(never);
    engine.step(kFrame);
    // Never's script was never awoken, so it gets no exit hook at all: onDestroy is paired with
    // awake, as onDisable is with onEnable.
    EXPECT_EQ(take(), (Journal{"A.onDestroy"}));
}

TEST_F(CoreTest, DestroyingTwiceIsHarmless) {
    GameObject* a = GameObject::create("A");
    Rec* rec = a->addComponent<Rec>();
    Ref<GameObject> ref(a);
    take();
    GameObject::destroy(a);
    GameObject::destroy(a);
    // The script is queued by itself as well as through its object, so two paths lead to the same
    // exit hooks.
    GameObject::destroy(rec);
    GameObject::destroy(rec);
    engine.step(kFrame);
    GameObject::destroy(ref.get());  // already gone: reads null
    engine.step(kFrame);
    // A script queued for destruction no longer starts or updates; its exit hooks run once.
    EXPECT_EQ(take(), (Journal{"A.onDisable", "A.onDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(CoreTest, DestroyingAComponentKeepsItsObject) {
    GameObject* a = GameObject::create("A");
    Rec* first = a->addComponent<Rec>();
    a->addComponent<Rec>();
    Ref<Rec> firstRef(first);
    // A Ref held through the base type must empty together with the one held through the exact
    // type.
    Ref<Component> asComponent(first);
    engine.step(kFrame);
    take();
    GameObject::destroy(first);
    EXPECT_TRUE(firstRef);
    engine.step(kFrame);
    // The single A.update comes from the second script, which stays. The exit hooks belong to the
    // first and run at the end of the step.
    EXPECT_EQ(take(), (Journal{"A.update", "A.onDisable", "A.onDestroy"})) << "the doomed script skips its update";
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(a->getComponents<Rec>().size(), 1u);
}

TEST_F(CoreTest, StaleRefStaysEmptyWhenItsSlotIsReused) {
    GameObject* a = GameObject::create("A");
    Ref<GameObject> stale(a);
    GameObject::destroy(a);
    engine.step(kFrame);
    ASSERT_FALSE(stale);
    // New objects take the freed slots; the old handle must not see them.
    std::vector<GameObject*> fresh;
    // Several objects are created so that the freed slot is likely to be among those handed out
    // again, whichever order the slots are reused in.
    for (int i = 0; i < 8; ++i) fresh.push_back(GameObject::create("N" + std::to_string(i)));
    EXPECT_FALSE(stale);
    for (GameObject* o : fresh) EXPECT_NE(stale.get(), o);
    Ref<GameObject> live(fresh.front());
    EXPECT_EQ(live.get(), fresh.front());
    EXPECT_TRUE(live == fresh.front());
}

TEST_F(CoreTest, DestroyAfterDelayCountsScaledTime) {
    const double dt = 0.25;  // exact in binary, so the frame sums are exact
    GameObject* a = GameObject::create("A");
    Ref<GameObject> ref(a);
    GameObject::destroy(a, 1.0f);
    // At scale 0 the ten steps pass 2.5 s of unscaled time but no scaled time, so the one-second
    // delay does not move.
    Time::setTimeScale(0);
    for (int i = 0; i < 10; ++i) engine.step(dt);
    EXPECT_TRUE(ref) << "no scaled time has passed";
    Time::setTimeScale(0.5f);
    // Each step now adds 0.25 * 0.5 = 0.125 s. Seven make 0.875 s; the eighth reaches exactly 1 s,
    // and the object is gone by the end of that same step.
    for (int i = 0; i < 7; ++i) engine.step(dt);
    EXPECT_TRUE(ref) << "0.875 s of scaled time";
    engine.step(dt);
    EXPECT_FALSE(ref) << "1 s of scaled time";
}

TEST_F(CoreTest, TimeSeparatesScaledAndUnscaled) {
    engine.step(0.25);
    Time::setTimeScale(0.5f);
    engine.step(0.25);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    // 0.25 s at full scale plus 0.125 s at half scale. A new scale affects later frames only; time
    // already counted is not rescaled.
    EXPECT_FLOAT_EQ(Time::time(), 0.375f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 2u);
    Time::setTimeScale(-3);
    // A negative scale is clamped to zero, so scaled time can stand still but not run backwards.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// Transform ------------------------------------------------------------------------------------------

void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    // The tolerance absorbs the rounding of sines and cosines: a quarter turn rarely gives an
    // exact zero in float.
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

// One parent and child pair with the expected result. The world position is the local one scaled,
// then rotated counterclockwise in degrees, then moved by the parent. For "rotation and scale",
// (1, 0) doubles to (2, 0), turns to (0, 2) and lands at (10, 2).
struct TransformCase {
    const char* what;
    Vec3 parentPosition;
    float parentRotation;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 childWorld;
};

TEST_F(CoreTest, WorldPositionFollowsParents) {
    const TransformCase cases[] = {
        {"translation", {10, 5, 1}, 0, {1, 1, 1}, {1, 2, 3}, {11, 7, 4}},
        {"scale", {10, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {12, 3, 0}},
        {"rotation 90", {10, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {10, 1, 0}},
        {"rotation and scale", {10, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, {10, 2, 0}},
        {"rotation 180", {0, 0, 0}, 180, {1, 1, 1}, {3, 1, 0}, {-3, -1, 0}},
    };
    for (const auto& c : cases) {
        GameObject* parent = GameObject::create("P");
        parent->setLocalPosition(c.parentPosition);
        parent->setLocalRotation(c.parentRotation);
        parent->setLocalScale(c.parentScale);
        GameObject* child = GameObject::create("C", parent);
        child->setLocalPosition(c.childLocal);
        expectNear(child->worldPosition(), c.childWorld, c.what);
        expectNear(parent->localToWorld(c.childLocal), c.childWorld, c.what);
        // The inverse must undo the steps in reverse order: subtract the position, turn back, then
        // divide by the scale. This works because no case has a zero scale.
        expectNear(parent->worldToLocal(c.childWorld), c.childLocal, c.what);
        // One level deeper: a grandchild at the child's origin sits where the child is.
        GameObject* grandchild = GameObject::create("G", child);
        expectNear(grandchild->worldPosition(), c.childWorld, c.what);
        // Neither child nor grandchild turns on its own, so the parent's angle arrives unchanged
        // through two levels; 180 is not wrapped to -180.
        EXPECT_FLOAT_EQ(grandchild->worldRotation(), c.parentRotation) << c.what;
        // Setting the world position lands exactly there.
        child->setWorldPosition({-4, 6, 2});
        expectNear(child->worldPosition(), {-4, 6, 2}, c.what);
        // Destroying the parent takes the child and grandchild along, and the step carries it out,
        // so the next case starts without them.
        GameObject::destroy(parent);
        engine.step(kFrame);
    }
}

TEST_F(CoreTest, SetParentKeepsWorldTransformOnRequest) {
    GameObject* a = GameObject::create("A");
    a->setLocalPosition({100, 50, 0});
    a->setLocalRotation(30);
    a->setLocalScale({2, 2, 1});
    GameObject* b = GameObject::create("B");
    b->setLocalPosition({-20, 10, 0});
    b->setLocalRotation(-45);
    b->setLocalScale({0.5f, 0.5f, 1});
    GameObject* item = GameObject::create("Item", a);
    item->setLocalPosition({3, 4, 0});
    item->setLocalRotation(10);
    // Item's local (3, 4) is doubled to (6, 8), turned by 30 degrees and moved by (100, 50),
    // giving about (101.2, 59.9). Its world angle is 30 + 10 = 40.
    const Vec3 world = item->worldPosition();
    const float worldRotation = item->worldRotation();

    item->setParent(b, true);
    EXPECT_EQ(item->parent(), b);
    expectNear(item->worldPosition(), world, "keepWorld into b");
    EXPECT_NEAR(item->worldRotation(), worldRotation, 1e-4);
    // Item's world scale under a is 2 * 1. Inside b, whose scale is 0.5, its local scale has to
    // become 4 to keep that.
    EXPECT_NEAR(item->worldScale().x, 2.0f, 1e-5);

    item->setParent(nullptr, true);
    EXPECT_EQ(item->parent(), nullptr);
    expectNear(item->worldPosition(), world, "keepWorld to the root");
    expectNear(item->localPosition(), world, "a root object's local position is its world position");

    const Vec3 local = item->localPosition();
    // The local values now stay as they are and are read in a's space, so the object jumps in the
    // world.
    item->setParent(a, false);
    expectNear(item->localPosition(), local, "without keepWorld the local position stays");
    expectNear(item->worldPosition(), a->localToWorld(local), "and the world position moves with a");

    // Parenting an object under its own descendant is refused.
    GameObject* under = GameObject::create("Under", item);
    // Accepting this would close a loop between item and under and cut both off from the root. The
    // call leaves the old parent in place.
    item->setParent(under, true);
    EXPECT_EQ(item->parent(), a);
    EXPECT_EQ(item->path(), "A/Item");
    EXPECT_EQ(a->find("Item/Under"), under);
}

TEST_F(CoreTest, ReparentingUnderInactiveParentDisablesAndBack) {
    GameObject* off = GameObject::create("Off");
    off->setActive(false);
    GameObject* on = GameObject::create("On");
    GameObject* item = GameObject::create("Item", on);
    item->addComponent<Rec>();
    take();
    item->setParent(off);
    EXPECT_EQ(take(), (Journal{"Item.onDisable"}));
    item->setParent(on);
    // Moving between an active and an inactive parent counts as a switch. Awake is not repeated,
    // since the script had it under its first parent.
    EXPECT_EQ(take(), (Journal{"Item.onEnable"}));
}

}  // namespace

namespace {
// Runs a test's action from inside its own enable or disable hook.
class Switcher : public Component {
public:
    // Both are empty until a test sets them, and calling an empty std::function throws, hence the
    // checks in the hooks. They are set after addComponent, so on an active object the first
    // enable passes without an action.
    std::function<void()> whenEnabled, whenDisabled;
    void onEnable() override {
        if (whenEnabled) whenEnabled();
    }
    void onDisable() override {
        if (whenDisabled) whenDisabled();
    }
};

class Ticker : public Component {
public:
    int ticks = 0;
    // Never returns by itself, so it ends only when the engine drops it. The count rises after the
    // wait, so ticks stands still once the task is no longer resumed.
    Task tick() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
};
}  // namespace

// Hooks that switch children or siblings while a change is being delivered still get each hook once.
TEST_F(CoreTest, HooksThatSwitchOthersDeliverEachChangeOnce) {
    GameObject* p = GameObject::create("P");
    GameObject* c = GameObject::create("C", p);
    c->setActive(false);
    c->addComponent<Rec>();
    p->setActive(false);
    auto* s = p->addComponent<Switcher>();
    s->whenEnabled = [c] { c->setActive(true); };
    s->whenDisabled = [c] { c->setActive(false); };
    // C's own switch is turned on from P's enable hook while P's change is still on its way down.
    // C could be reached twice, by the hook and by that pass, yet must wake and enable once.
    p->setActive(true);
    EXPECT_EQ(take(), (Journal{"C.awake", "C.onEnable"}));

    auto* ticker = c->addComponent<Ticker>();
    ticker->startTask(&Ticker::tick);
    engine.step(kFrame);
    take();
    p->setActive(false);
    EXPECT_EQ(take(), (Journal{"C.onDisable"}));
    const int ticks = ticker->ticks;
    for (int i = 0; i < 3; ++i) engine.step(kFrame);
    EXPECT_EQ(ticker->ticks, ticks) << "the child's task ended with its deactivation";
    // The task was removed outright; a paused one would still be counted.
    EXPECT_EQ(engine.tasks().count(), 0u);

    // A sibling (already awoken, disabled) enabled from an enable hook is enabled once.
    GameObject* q = GameObject::create("Q");
    auto* first = q->addComponent<Switcher>();
    auto* second = q->addComponent<Rec>();
    second->setEnabled(false);
    q->setActive(false);
    take();
    // The first component's hook runs before the pass reaches the second. It enables the second
    // there, and the pass must then notice that this one already had its onEnable.
    first->whenEnabled = [second] { second->setEnabled(true); };
    q->setActive(true);
    EXPECT_EQ(take(), (Journal{"Q.onEnable"}));
}

// A hook that switches its object on again while it is being switched off wins: the object ends live,
// its later components keep their enable, and tasks started by the re-activation survive.
TEST_F(CoreTest, ReactivationFromADisableHookStands) {
    GameObject* x = GameObject::create("X");
    auto* first = x->addComponent<Switcher>();
    x->addComponent<Rec>();
    GameObject* c = GameObject::create("C", x);
    c->addComponent<Rec>();
    // Captured by reference and still null here; the enable action starts a task only once the
    // Ticker has been added further down.
    Ticker* ticker = nullptr;
    bool once = true;
    first->whenDisabled = [&] {
        if (!once) return;
        // Cleared before setActive so that the hook reactivates the object only once.
        once = false;
        x->setActive(true);
    };
    first->whenEnabled = [&] {
        if (ticker) ticker->startTask(&Ticker::tick);
    };
    ticker = x->addComponent<Ticker>();
    take();
    // The Switcher comes first, so its hook turns X on again before the Rec and the child are
    // touched. The outer call must then stop: going on would disable scripts of an object that is
    // active again.
    x->setActive(false);
    EXPECT_TRUE(x->activeInHierarchy());
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(take(), Journal{}) << "nothing after the hook was switched off";
    EXPECT_EQ(engine.tasks().count(), 1u) << "the task started by the re-activation runs";
    // And the pairs still line up afterwards.
    once = false;
    x->setActive(false);
    // The second switch-off meets no reactivation and reaches both Recs, once each. This shows
    // that the interrupted one did not leave them marked as disabled.
    EXPECT_EQ(take(), (Journal{"X.onDisable", "C.onDisable"}));
}

// Nothing comes alive under an object that is being destroyed.
TEST_F(CoreTest, ObjectsCreatedUnderADyingObjectStayUnborn) {
    GameObject* x = GameObject::create("X");
    auto* s = x->addComponent<Switcher>();
    // The hook runs during the step, while X is being taken down. X itself holds no Rec, so any
    // note in the journal could only come from N.
    s->whenDisabled = [x] { GameObject::create("N", x)->addComponent<Rec>(); };
    take();
    GameObject::destroy(x);
    engine.step(kFrame);
    EXPECT_EQ(take(), Journal{});
}

namespace hooks {
// A registered script: the frame's passes only visit the hooks its type overrides.
class Listed : public Rec {};
class Drawn : public Component {
public:
    void draw(DrawContext&) override {}
};
class LateOnly : public Component {
public:
    void lateUpdate() override {}
};
// Declares nothing itself, so a check limited to the class's own members would miss the inherited
// override.
class LateDerived : public LateOnly {};
class Hidden : public Component {
    void update() override {}
};
// Overrides nothing, so its mask is 0 and the passes have no reason to visit it.
class Plain : public Component {};
}  // namespace hooks
using hooks::Listed;
using hooks::Plain;

TEST(ComponentHooksTest, OverriddenHooksFollowTheTypesMembers) {
    using H = ComponentType;
    EXPECT_EQ(overriddenHooks<Plain>(), 0);
    EXPECT_EQ(overriddenHooks<hooks::Drawn>(), H::hookDraw);
    EXPECT_EQ(overriddenHooks<hooks::LateOnly>(), H::hookLateUpdate);
    EXPECT_EQ(overriddenHooks<hooks::LateDerived>(), H::hookLateUpdate) << "inherited from a base script";
    EXPECT_EQ(overriddenHooks<hooks::Hidden>(), H::hookUpdate) << "a private override still counts";
    // Both bits come from Rec. Its other hooks, such as awake and onDestroy, add nothing to this
    // mask.
    EXPECT_EQ(overriddenHooks<Listed>(), H::hookUpdate | H::hookLateUpdate);
}

// The passes keep their lists while the scene keeps its shape: every kind of change must show in the
// next frame's updates, in hierarchy order.
TEST_F(CoreTest, CachedPassesFollowEveryChangeOfTheScene) {
    Registry::add<Listed>("CoreTestListed");
    Registry::add<Plain>("CoreTestPlain");
    GameObject* p = GameObject::create("P");
    GameObject* a = GameObject::create("A", p);
    GameObject* b = GameObject::create("B", p);
    a->addComponent<Listed>();
    b->addComponent<Listed>();
    // A script without hooks beside one that has them must add no entries to the passes.
    b->addComponent<Plain>();
    engine.step(kFrame);
    take();
    // The changes build on each other: each starts from the scene the previous one left, so their
    // order matters and must match the expected list below. The lambdas capture by reference and
    // look things up only when called.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"parent switched off", [&] { p->setActive(false); }},
        {"parent back", [&] { p->setActive(true); }},
        {"order swapped", [&] { b->setSiblingIndex(0); }},
        {"moved out", [&] { a->setParent(nullptr); }},
        {"script added", [&] { GameObject::create("C", p)->addComponent<Listed>(); }},
        {"script added beside one", [&] { b->addComponent<Listed>(); }},
        {"script removed", [&] { GameObject::destroy(a->getComponent<Listed>()); }},
        {"object destroyed", [&] { GameObject::destroy(b); }},
    };
    // Each entry holds the notes of the change itself, then those of the step after it. Once
    // swapped, B precedes A; A then moves to the root, behind P's whole branch, so the new C
    // updates before it. A script destroyed alone skips its update, as A's does, while the scripts
    // of a destroyed object still update in that frame: B notes two updates before its exit hooks.
    const std::vector<Journal> expected = {
        {"A.onDisable", "B.onDisable"},
        {"A.onEnable", "B.onEnable", "A.update", "B.update"},
        {"B.update", "A.update"},
        {"B.update", "A.update"},
        {"C.awake", "C.onEnable", "C.start", "B.update", "C.update", "A.update"},
        {"B.awake", "B.onEnable", "B.start", "B.update", "B.update", "C.update", "A.update"},
        {"B.update", "B.update", "C.update", "A.onDisable", "A.onDestroy"},
        {"B.update", "B.update", "C.update", "B.onDisable", "B.onDisable", "B.onDestroy", "B.onDestroy"},
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i].second();
        engine.step(kFrame);
        EXPECT_EQ(take(), expected[i]) << changes[i].first;
    }
    engine.step(kFrame);
    // A still exists but has lost its script, and B is gone. C alone is left in the pass.
    EXPECT_EQ(take(), (Journal{"C.update"}));
}

TEST_F(CoreTest, ActiveInHierarchyFollowsAnAncestorAfterBeingAsked) {
    GameObject* g = GameObject::create("G");
    GameObject* p = GameObject::create("P", g);
    GameObject* c = GameObject::create("C", p);
    // Asking first matters: an answer remembered here would be stale after the switch two levels
    // up, and the checks below would catch it.
    EXPECT_TRUE(c->activeInHierarchy());
    g->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    g->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    GameObject* off = GameObject::create("Off");
    off->setActive(false);
    c->setParent(off);
    EXPECT_FALSE(c->activeInHierarchy());
    // Only the moved child changes its answer; its former parent still hangs under the active G.
    EXPECT_TRUE(p->activeInHierarchy());
}

namespace {

TEST(RandomTest, IntegerRangesStayInsideAndReachBothHalvesForAnyBounds) {
    // The widest range spans 2^32 - 1 values, more than an int can hold, so computing hi - lo in
    // int would overflow.
    const struct {
        int lo, hi;
    } cases[] = {{INT_MIN, INT_MAX}, {INT_MIN, 0}, {-1, INT_MAX}, {INT_MIN + 1, INT_MAX}, {-10, 10}};
    Random::seed(11);
    for (const auto& c : cases) {
        // Summed in long long because the bounds are arbitrary ints. For -10 and 10 the middle is
        // 0, and values from there up count as high.
        const long long mid = (static_cast<long long>(c.lo) + c.hi) / 2;
        int low = 0, high = 0;
        for (int i = 0; i < 400; ++i) {
            const int v = Random::range(c.lo, c.hi);
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            // The upper bound is exclusive for integers, unlike the float version tested below.
            ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
            (v < mid ? low : high)++;
        }
        // An even spread puts about 200 of the 400 draws in each half, so 100 leaves wide room for
        // chance yet fails if one half is hardly reached.
        EXPECT_GT(low, 100) << c.lo << ".." << c.hi;
        EXPECT_GT(high, 100) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(Random::range(5, 5), 5);
    // An empty or reversed range gives back the first argument and does not swap the bounds.
    EXPECT_EQ(Random::range(5, -5), 5);
}

TEST(RandomTest, FloatRangesIncludeBothEndsAndStayFinite) {
    Random::seed(12);
    // The float directly above 1, so this range holds exactly two values and each must be drawn.
    const float one = 1.0f, next = std::nextafter(1.0f, 2.0f);
    const struct {
        float lo, hi;
        bool bothEnds;  // the range is so narrow that both ends must come up
    } cases[] = {{-FLT_MAX, FLT_MAX, false}, {0, FLT_MAX, false}, {one, next, true}, {-3, 5, false}};
    for (const auto& c : cases) {
        int atLo = 0, atHi = 0, below = 0;
        for (int i = 0; i < 400; ++i) {
            const float v = Random::range(c.lo, c.hi);
            // For the full float range hi - lo is twice FLT_MAX, which is infinite in float.
            // Scaling that width by a random fraction would give infinity or NaN.
            ASSERT_TRUE(std::isfinite(v)) << c.lo << ".." << c.hi;
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LE(v, c.hi) << c.lo << ".." << c.hi;
            atLo += v == c.lo;
            atHi += v == c.hi;
            // Each bound is halved before adding, so the middle stays finite even when both are
            // huge.
            below += v < c.lo / 2 + c.hi / 2;
        }
        // With two neighbouring floats no value lies between them to serve as a middle, so hits on
        // each end are checked instead of the two halves.
        if (c.bothEnds) {
            EXPECT_GT(atLo, 0);
            EXPECT_GT(atHi, 0);
        } else {
            EXPECT_GT(below, 100) << c.lo << ".." << c.hi;
            EXPECT_LT(below, 300) << c.lo << ".." << c.hi;
        }
    }
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
    // Comparisons with NaN are false, so a NaN bound can slip past a range check. The result must
    // still be the lower bound and not NaN.
    EXPECT_EQ(Random::range(2.0f, NAN), 2.0f);
}

}  // namespace
