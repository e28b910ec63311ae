// Scenes, templates and the registry: loading (direct and asynchronous) and the hook order of a switch,
// refusal of bad files, references, template copies, finding scripts, and field / operation access.
#include <gtest/gtest.h>

#include "journal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_asset.h"

using namespace engine;

namespace {

// The decoder accepts the enumerator by name or by number: 0 reads back as "Calm", while 5 and
// "Sideways" are refused.
enum class Mode { Calm, Busy };

using enginetest::Journal;
using enginetest::journal;

// A plain interface with no tie to Component, so a search for it has to discover at run time which
// scripts also implement it.
struct Ping {
    virtual ~Ping() = default;
    virtual std::string ping() const = 0;
};

// Records "ObjectName.hook" and carries one field of every kind the loader decodes.
class Recorder : public Component {
public:
    std::string label;
    int count = 0;
    float speed = 0;
    bool flag = false;
    Vec2 offset;
    Vec3 where;
    Color tint;
    Mode mode = Mode::Calm;
    // A Ref reads as empty once its object is destroyed, which is how the scene switch test sees
    // that the old scene is gone.
    Ref<GameObject> target;
    Ref<Recorder> peer;
    Template spawn;
    std::vector<int> values;

    void add(int n) { count += n; }
    void configure(std::string newLabel, float newSpeed) {
        label = std::move(newLabel);
        speed = newSpeed;
    }
    void reset() { count = 0; }

    // The strings given here are the keys that the scene files, the registry lookups and the
    // expected error texts use, so renaming one means changing all of them. "doubled" has no
    // member of its own: setting 8 stores count = 4 and reading gives 8 again, while an odd 7
    // would store 3 and read back as 6.
    template <class B>
    static void reflect(B& b) {
        b.field("label", &Recorder::label)
            .field("count", &Recorder::count)
            .field("speed", &Recorder::speed)
            .field("flag", &Recorder::flag)
            .field("offset", &Recorder::offset)
            .field("where", &Recorder::where)
            .field("tint", &Recorder::tint)
            .field("mode", &Recorder::mode)
            .field("target", &Recorder::target)
            .field("peer", &Recorder::peer)
            .field("spawn", &Recorder::spawn)
            .field("values", &Recorder::values)
            .template property<int>(
                "doubled", [](const Recorder& r) { return r.count * 2; }, [](Recorder& r, int v) { r.count = v / 2; })
            .operation("Add", &Recorder::add)
            .operation("Configure", &Recorder::configure)
            .operation("Reset", &Recorder::reset);
    }

    // Only hooks that mark a change of state write to the journal. There is no update override
    // here, so a frame in which nothing is created, started or destroyed leaves the journal empty,
    // and many tests rely on that.
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    // The entry uses the name the object has at the moment of the hook. A template placed in a
    // scene as "Copy" must therefore be renamed before its awake runs, or the journal would say
    // "Widget.awake".
    void note(const char* hook) { journal().push_back(gameObject().name() + "." + hook); }
};

// Returns its object's name, so a list of ping results shows which objects were found and in what
// order.
class Pinger : public Component, public Ping {
public:
    std::string ping() const override { return gameObject().name(); }
};

// Implements the interface and is registered with no mention of it: lookups need no registration.
class Unlisted : public Component, public Ping {
public:
    std::string ping() const override { return "unlisted"; }
};

// Switches the scene at once from inside its update (the driver's path, misused by a script).
class Switcher : public Component {
public:
    // The scene to switch to from update; while it is empty the script does nothing.
    std::string scene;
    void update() override {
        if (scene.empty()) return;
        // The name moves to a local because loadNow destroys the scene this script belongs to.
        // After that call no member may be touched, so the request is also cleared beforehand and
        // not afterwards.
        std::string target = std::move(scene);
        scene.clear();
        Engine::current().scenes().loadNow(target);
    }
    // The same switch made from the GUI pass, with its own request string so that a test can
    // choose which of the two passes does it.
    void onGui() override {
        if (gui.empty()) return;
        std::string target = std::move(gui);
        gui.clear();
        Engine::current().scenes().loadNow(target);
    }
    std::string gui;
};

}  // namespace

// Stands outside the unnamed namespace, which is closed above and reopened below for it. The names
// follow the order of the enumerators, so a new mode needs its name at the matching place.
ENGINE_ENUM_NAMES(Mode, "Calm", "Busy");

namespace {

// The length of one simulated frame in seconds, about 0.033, passed to each step so that the tests
// do not depend on the real clock.
constexpr double kFrame = 1.0 / 30.0;

EngineConfig fixtureConfig() {
    EngineConfig cfg;
    // The macro has to expand to a string literal, because the compiler joins it with "/scenes".
    cfg.assetsDir = PAIRO_TEST_FIXTURES "/scenes";
    return cfg;
}

class SceneTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, and the types must be registered before a
    // test loads a scene that names them. The log and the journal are reached through global
    // functions and may hold entries from an earlier test, so both are emptied. The check is an
    // EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    SceneTest() : engine(fixtureConfig()) {
        Registry::add<Recorder>("Recorder");
        Registry::add<Pinger>("Pinger");
        Registry::add<Unlisted>("Unlisted");
        Log::setEcho(false);
        Log::clear();
        journal().clear();
        EXPECT_TRUE(engine.scenes().readBuildList());
    }
    // The template cache is reached through a static call and is not part of the fixture, so it is
    // emptied here. This body runs before the members are destroyed, so the engine still exists at
    // that point.
    ~SceneTest() override { Template::clearCache(); }
    // Swapping hands over the entries and leaves the journal empty, so each call gives just what
    // happened since the call before.
    Journal take() {
        Journal out;
        out.swap(journal());
        return out;
    }
    // The path is made of object names joined by slashes, starting below the scene root, as in
    // "Other/Leaf". Inactive objects are found too.
    GameObject* find(const char* path) { return engine.sceneRoot().find(path); }
    // Copies the texts, so the result stays valid when the log is cleared afterwards. Lines of
    // other levels are left out, so a warning does not upset the counts.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& line : Log::lines())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }
    // First loaded and one frame run, the journal cleared.
    void loadFirst() {
        // On failure this leaves only the helper, not the test that called it. ASSERT also
        // requires the function to return void.
        ASSERT_TRUE(engine.scenes().loadNow("First")) << ::testing::PrintToString(errors());
        // The step lets the start hooks run, so they do not turn up later in the journal a test is
        // checking.
        engine.step(kFrame);
        take();
        Log::clear();
    }
    Engine engine;
};

// Teardown goes by top-level object: its whole subtree is disabled, parent first, then the whole
// subtree is destroyed, and only then comes the next one. Sleepy has no onDisable because its
// script was never enabled, and Off does not appear at all because its object was never active and
// so never woke.
const Journal firstTeardown = {
    "Root.onDisable", "Kid.onDisable",  "Root.onDestroy", "Kid.onDestroy",  "Leaf.onDisable",
    "Leaf.onDestroy", "Sleepy.onDestroy", "Copy.onDisable", "Knob.onDisable", "Copy.onDestroy",
    "Knob.onDestroy"};
// There is no start entry, since the new scene arrives after the frame's start hooks have run;
// those come with the next step.
const Journal secondBringUp = {"Second.awake", "Second.onEnable", "Inner.awake", "Inner.onEnable"};

// The first list is taken by value, so the shared constants passed in stay unchanged.
Journal concat(Journal a, const Journal& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SceneTest, LoadRunsCreationHooksOfActiveObjectsBeforeReturning) {
    ASSERT_TRUE(engine.scenes().loadNow("First")) << ::testing::PrintToString(errors());
    // Awake and onEnable run as a pair for one object before the next object gets its turn. Sleepy
    // wakes without being enabled, because a disabled script on an active object still gets awake.
    EXPECT_EQ(take(), (Journal{"Root.awake", "Root.onEnable", "Kid.awake", "Kid.onEnable", "Leaf.awake",
                               "Leaf.onEnable", "Sleepy.awake", "Copy.awake", "Copy.onEnable", "Knob.awake",
                               "Knob.onEnable"}));
    EXPECT_EQ(engine.scenes().activeName(), "First");
    EXPECT_EQ(engine.scenes().activeIndex(), 0);
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"Root.start", "Kid.start", "Leaf.start", "Copy.start", "Knob.start"}));
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(SceneTest, ObjectKeysAndFieldValuesAreRead) {
    loadFirst();
    GameObject* root = find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Boss");
    EXPECT_EQ(root->localPosition(), Vec3(1, 2, 0));
    auto* rec = root->getComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->typeName(), "Recorder");
    EXPECT_EQ(rec->label, "root");
    EXPECT_EQ(rec->mode, Mode::Busy);
    // The alpha is compared exactly, so the decoder has to arrive at the very same float, about
    // 0.502.
    EXPECT_EQ(rec->tint, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(rec->offset, Vec2(3, 4));
    EXPECT_EQ(rec->values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rec->spawn.name(), "Widget");
    // Sleepy and Off cover two different states: here the object is active and its script
    // disabled, while below the object itself is inactive.
    EXPECT_FALSE(find("Sleepy")->getComponent<Recorder>()->enabled());
    EXPECT_FALSE(find("Other/Off")->activeSelf());
}

TEST_F(SceneTest, ReferencesResolveToObjectsAndComponents) {
    loadFirst();
    GameObject* leaf = find("Other/Leaf");
    auto* root = find("Root")->getComponent<Recorder>();
    EXPECT_EQ(root->target.get(), leaf);
    EXPECT_EQ(root->peer.get(), leaf->getComponent<Recorder>());
    // Reads Leaf's own count through the reference, which shows that it leads to the live script
    // and not to a copy.
    EXPECT_EQ(root->peer->count, 3);
    // Inside a template copy, references are relative to the copy's root.
    GameObject* copy = find("Copy");
    ASSERT_NE(copy, nullptr);
    auto* copyRec = copy->getComponent<Recorder>();
    EXPECT_EQ(copyRec->target.get(), copy->find("Knob"));
    EXPECT_EQ(copyRec->peer.get(), copyRec);
    // A child of the copy can point back at the copy's root, so references can be resolved only
    // once the whole copy has been built.
    EXPECT_EQ(copy->find("Knob")->getComponent<Recorder>()->target.get(), copy);
}

TEST_F(SceneTest, TemplateInPlaceTakesNameTransformAndOverrides) {
    loadFirst();
    GameObject* copy = find("Copy");
    ASSERT_NE(copy, nullptr);
    // The entry's own name replaces the template's, so no object called "Widget" is left at the
    // top level.
    EXPECT_EQ(find("Widget"), nullptr);
    EXPECT_EQ(copy->localPosition(), Vec3(5, 6, 0));
    EXPECT_FLOAT_EQ(copy->localRotation(), 90);
    EXPECT_FLOAT_EQ(copy->localScale().x, 2) << "keys the entry does not give come from the template";
    auto* rec = copy->getComponent<Recorder>();
    EXPECT_EQ(rec->label, "copy");
    EXPECT_EQ(rec->count, 9);
    EXPECT_EQ(copy->find("Knob")->getComponent<Recorder>()->label, "knob") << "overrides touch the root only";
}

TEST_F(SceneTest, DirectLoadSwitchesAtEndOfFrameOldHooksFirst) {
    loadFirst();
    // Holds the object through a Ref, since a raw pointer could not be asked later whether the
    // object still exists.
    Ref<GameObject> oldRoot(find("Root"));
    engine.scenes().load("Second");
    // The call only records the request; no hook runs until the step below reaches its end.
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(oldRoot) << "nothing changes until the frame ends";
    engine.step(kFrame);
    // The old scene is torn down completely before the first awake of the new one, so scripts of
    // the two scenes never overlap.
    EXPECT_EQ(take(), concat(firstTeardown, secondBringUp));
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(engine.scenes().activeName(), "Second");
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_EQ(engine.sceneRoot().childCount(), 1u);
    EXPECT_EQ(find("Second/Inner")->getComponent<Recorder>()->target.get(), find("Second"));
    // By build index as well.
    engine.scenes().load(0);
    engine.step(kFrame);
    EXPECT_EQ(engine.scenes().activeName(), "First");
    EXPECT_NE(find("Root"), nullptr);
}

TEST_F(SceneTest, AsyncLoadSwitchesAtALaterFrameBoundary) {
    loadFirst();
    std::shared_ptr<AsyncLoad> op = engine.scenes().loadAsync("Second");
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone());
    engine.step(kFrame);
    EXPECT_FALSE(op->isDone()) << "not within the frame it was asked in";
    EXPECT_NE(find("Root"), nullptr);
    EXPECT_TRUE(take().empty());
    // Counts the step already made above. The limit of 10 turns a load that never finishes into a
    // failed test instead of an endless loop.
    int frames = 1;
    while (!op->isDone() && frames < 10) {
        EXPECT_NE(find("Root"), nullptr) << "the old scene stays until the switch";
        engine.step(kFrame);
        ++frames;
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(find("Root"), nullptr);
    EXPECT_NE(find("Second"), nullptr);
    // The journal covers the whole wait, so this also shows that preparing the scene in the
    // background ran none of its hooks early.
    EXPECT_EQ(take(), concat(firstTeardown, secondBringUp));
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(SceneTest, NewerLoadsCancelPendingAsynchronousOnes) {
    // Each case asks for loads one frame apart; the scenes active after each frame show which load won.
    struct Case {
        const char* what;
        // May return null as well: in the last case the first request is a direct load, which has
        // no operation to check.
        std::function<std::shared_ptr<AsyncLoad>(SceneManager&)> first;  // the operation that must lose
        std::function<std::shared_ptr<AsyncLoad>(SceneManager&)> second;  // null, or one that must win
        std::string finalScene;
    } cases[] = {
        {"direct load at the frame's end",
         [](SceneManager& s) { return s.loadAsync("Second"); },
         [](SceneManager& s) { s.load("First"); return std::shared_ptr<AsyncLoad>(); }, "First"},
        {"direct load by index",
         [](SceneManager& s) { return s.loadAsync("Second"); },
         [](SceneManager& s) { s.load(0); return std::shared_ptr<AsyncLoad>(); }, "First"},
        {"direct load at once",
         [](SceneManager& s) { return s.loadAsync("Second"); },
         [](SceneManager& s) { s.loadNow("First"); return std::shared_ptr<AsyncLoad>(); }, "First"},
        {"newer asynchronous load",
         [](SceneManager& s) { return s.loadAsync("Second"); },
         [](SceneManager& s) { return s.loadAsync("First"); }, "First"},
        {"asynchronous load asked for after a direct one stands",
         [](SceneManager& s) { s.load("First"); return std::shared_ptr<AsyncLoad>(); },
         [](SceneManager& s) { return s.loadAsync("Second"); }, "Second"},
    };
    for (const auto& c : cases) {
        // Each case starts again from a freshly loaded First, whatever the case before it left
        // active.
        loadFirst();
        std::shared_ptr<AsyncLoad> loser = c.first(engine.scenes());
        // This frame puts the first request under way before the second is made. In the last case
        // the direct load completes at the end of this step, so the asynchronous one is asked for
        // afterwards.
        engine.step(kFrame);
        std::shared_ptr<AsyncLoad> winner = c.second(engine.scenes());
        std::vector<std::string> seen;
        for (int i = 0; i < 6; ++i) {
            engine.step(kFrame);
            seen.push_back(engine.scenes().activeName());
        }
        if (loser) {
            EXPECT_FALSE(loser->isDone()) << c.what;
        }
        // The scene name alone cannot prove that a newer load of "First" ran, because First was
        // active already; the finished operation does.
        if (winner) {
            EXPECT_TRUE(winner->isDone()) << c.what;
        }
        EXPECT_EQ(seen.back(), c.finalScene) << c.what << ": " << ::testing::PrintToString(seen);
        // Looks at every frame and not just the last, so a cancelled load that appears briefly and
        // is then replaced also fails the test.
        if (c.finalScene == "First") {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), "Second"), 0) << c.what << ": " << ::testing::PrintToString(seen);
        }
        EXPECT_TRUE(errors().empty()) << c.what << ": " << ::testing::PrintToString(errors());
    }
}

TEST_F(SceneTest, SwitchingAtOnceFromInsideAFrameLeavesNoDanglingScript) {
    // The rest of the frame walks a scene that was just replaced; it must not touch the freed scripts.
    for (bool fromGui : {false, true}) {
        loadFirst();
        // The script sits on an object of the scene it replaces, so it is destroyed while its own
        // method is still running. Switcher writes nothing to the journal, which is why the usual
        // teardown list still matches.
        auto* switcher = find("Root")->addComponent<Switcher>();
        (fromGui ? switcher->gui : switcher->scene) = "Second";
        engine.step(kFrame);
        EXPECT_EQ(engine.scenes().activeName(), "Second") << fromGui;
        EXPECT_EQ(find("Root"), nullptr) << fromGui;
        EXPECT_EQ(take(), concat(firstTeardown, secondBringUp)) << fromGui;
        // The new scripts get their start in the next full frame and not in the remainder of the
        // one that switched.
        engine.step(kFrame);
        EXPECT_EQ(take(), (Journal{"Second.start", "Inner.start"})) << fromGui;
    }
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndKeepsTheOldScene) {
    struct Case {
        const char* what;
        // load returns nothing, so its three cases always answer true. For loadAsync a refusal
        // shows as an operation that is not done right after the call.
        std::function<bool(SceneManager&)> request;  // false when the call itself reported refusal
    } cases[] = {
        {"load by name", [](SceneManager& s) { s.load("Nowhere"); return true; }},
        {"load by index", [](SceneManager& s) { s.load(42); return true; }},
        {"load by negative index", [](SceneManager& s) { s.load(-1); return true; }},
        // A refused async load still hands back an operation (never done), so callers need no null check.
        {"async by name", [](SceneManager& s) { auto op = s.loadAsync("Nowhere"); return !op || op->isDone(); }},
        {"async by index", [](SceneManager& s) { auto op = s.loadAsync(15); return !op || op->isDone(); }},
        {"now by name", [](SceneManager& s) { return s.loadNow("Nowhere"); }},
        {"a path as a name", [](SceneManager& s) { return s.loadNow("../scenes/First"); }},
    };
    loadFirst();
    for (const auto& c : cases) {
        Log::clear();
        const bool accepted = c.request(engine.scenes());
        // Several frames give deferred and asynchronous requests time to report, and would also
        // expose an error that is repeated each frame.
        for (int i = 0; i < 3; ++i) engine.step(kFrame);
        EXPECT_EQ(errors().size(), 1u) << c.what << ": " << ::testing::PrintToString(errors());
        EXPECT_EQ(take(), Journal{}) << c.what;
        EXPECT_EQ(engine.scenes().activeName(), "First") << c.what;
        EXPECT_NE(find("Root"), nullptr) << c.what;
        // rfind with position 0 tests for a prefix. Cases that start with "load by" are skipped
        // because their call has no result to check.
        if (std::string(c.what).rfind("load by", 0) != 0) {
            EXPECT_FALSE(accepted) << c.what;
        }
    }
}

TEST_F(SceneTest, BadFileIsRefusedWithOneMessageAndLoadsNothing) {
    struct Case {
        const char* scene;
        std::vector<std::string> mentions;  // the file, then the object path and field where there is one
    } cases[] = {
        {"BadSyntax", {"BadSyntax.json", "line 3"}},
        {"BadType", {"BadType.json", "\"Holder/Bad\"", "NoSuchScript"}},
        {"BadField", {"BadField.json", "\"Holder/Bad\"", "Recorder.colour", "unknown field"}},
        {"BadKind", {"BadKind.json", "\"Holder/Bad\"", "Recorder.count", "expected an integer"}},
        {"BadRef", {"BadRef.json", "\"Holder/Bad\"", "Recorder.target", "Holder/Missing"}},
        {"BadComponentRef", {"BadComponentRef.json", "\"Holder/Bad\"", "Recorder.peer", "Holder"}},
        {"BadEnum", {"BadEnum.json", "\"Holder/Bad\"", "Recorder.mode", "Sideways"}},
        {"BadKey", {"BadKey.json", "\"Holder/Bad\"", "colour"}},
        {"BadPosition", {"BadPosition.json", "\"Holder/Bad\"", "position"}},
        {"BadTemplate", {"BadTemplate.json", "\"Holder/Bad\"", "template", "Missing"}},
        {"BadOverride", {"BadOverride.json", "\"Holder/Bad\"", "Recorder.colour"}},
        {"BadInTemplate", {"BadInTemplate.json", "\"Holder/Bad\"", "Broken", "Recorder.count"}},
        {"BadCopyKey", {"BadCopyKey.json", "\"Holder/Bad\"", "components", "override"}},
    };
    loadFirst();
    // Counting the top-level objects catches leftovers of a failed load whatever their names are.
    const size_t objectsBefore = engine.sceneRoot().childCount();
    for (const auto& c : cases) {
        Log::clear();
        EXPECT_FALSE(engine.scenes().loadNow(c.scene)) << c.scene;
        std::vector<std::string> lines = errors();
        // An ASSERT, because the loop below reads lines[0] and would run past the end of an empty
        // list.
        ASSERT_EQ(lines.size(), 1u) << c.scene << ": " << ::testing::PrintToString(lines);
        for (const auto& part : c.mentions)
            EXPECT_NE(lines[0].find(part), std::string::npos) << c.scene << ": \"" << part << "\" missing in " << lines[0];
        // Nothing of the bad file went live and the old scene is untouched.
        EXPECT_EQ(take(), Journal{}) << c.scene;
        EXPECT_EQ(find("Fine"), nullptr) << c.scene;
        EXPECT_EQ(engine.sceneRoot().childCount(), objectsBefore) << c.scene;
        EXPECT_EQ(engine.scenes().activeName(), "First") << c.scene;
        // The same through a deferred load.
        Log::clear();
        // This form gives no result, so the refusal can be seen only in the log, after the frame
        // in which the switch would have happened.
        engine.scenes().load(c.scene);
        engine.step(kFrame);
        EXPECT_EQ(errors().size(), 1u) << c.scene << " (deferred): " << ::testing::PrintToString(errors());
        EXPECT_EQ(find("Fine"), nullptr) << c.scene;
        EXPECT_EQ(engine.scenes().activeName(), "First") << c.scene;
        take();
    }
}

TEST_F(SceneTest, TemplateCopyAtPositionAndRotationUnderAParent) {
    loadFirst();
    GameObject* parent = GameObject::create("Holder");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalScale({2, 2, 1});
    Template widget = Template::load("Widget");
    ASSERT_TRUE(widget);
    // Position and rotation are given in world space. Under this parent, at x = 10 and scaled by
    // 2, the copy's local position has to come out as (45, 25) for it to land on (100, 50).
    GameObject* copy = widget.instantiate({100, 50, 0}, 90, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(take(), (Journal{"Widget.awake", "Widget.onEnable", "Knob.awake", "Knob.onEnable"}))
        << "hooks run before instantiate returns";
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_NEAR(copy->worldPosition().x, 100, 1e-3);
    EXPECT_NEAR(copy->worldPosition().y, 50, 1e-3);
    EXPECT_NEAR(copy->worldRotation(), 90, 1e-4);
    // The knob sits 10 template units along the copy's x axis: scaled by 2 (template) and 2 (parent), turned 90.
    GameObject* knob = copy->find("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_NEAR(knob->worldPosition().x, 100, 1e-3);
    // The offset is 10 * 2 * 2 = 40, and the turn of 90 degrees points it along y, giving 50 + 40
    // = 90.
    EXPECT_NEAR(knob->worldPosition().y, 90, 1e-3);
    // Each copy's references point into that copy.
    GameObject* second = widget.instantiate({0, 0, 0});
    ASSERT_NE(second, nullptr);
    // An object at the top level reports a null parent and not the scene root.
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(copy->getComponent<Recorder>()->target.get(), knob);
    EXPECT_EQ(second->getComponent<Recorder>()->target.get(), second->find("Knob"));
    // Drops the second copy's creation hooks, so the check after the step sees only the start
    // hooks.
    take();
    engine.step(kFrame);
    EXPECT_EQ(take(), (Journal{"Widget.start", "Knob.start", "Widget.start", "Knob.start"}));
}

TEST_F(SceneTest, TemplateCopyUnderInactiveParentWaitsForActivation) {
    loadFirst();
    GameObject* parent = GameObject::create("Shelf");
    // The parent must be inactive before the copy is made, otherwise the hooks would run inside
    // instantiate.
    parent->setActive(false);
    GameObject* copy = Template::load("Widget").instantiate(parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(take().empty());
    // Activation runs the delayed hooks within this very call; no frame has to pass.
    parent->setActive(true);
    EXPECT_EQ(take(), (Journal{"Widget.awake", "Widget.onEnable", "Knob.awake", "Knob.onEnable"}));
}

TEST_F(SceneTest, BrokenOrMissingTemplateGivesNullWithAnError) {
    loadFirst();
    for (const char* name : {"Missing", "Broken", "../scenes/First"}) {
        Log::clear();
        Template t = Template::load(name);
        EXPECT_FALSE(t) << name;
        // Instantiating an empty template must stay silent. The single error counted below comes
        // from loading, with both calls already made.
        EXPECT_EQ(t.instantiate({0, 0, 0}), nullptr) << name;
        EXPECT_EQ(errors().size(), 1u) << name << ": " << ::testing::PrintToString(errors());
    }
    EXPECT_TRUE(take().empty());
}

// Turns a search result into object names, so that its contents and its order can be compared in
// one check.
std::vector<std::string> names(const std::vector<Recorder*>& list) {
    std::vector<std::string> out;
    for (auto* r : list) out.push_back(r->gameObject().name());
    return out;
}

TEST_F(SceneTest, FindsScriptsByTypeBelowAnObjectAndByInterface) {
    loadFirst();
    EXPECT_EQ(names(findAll<Recorder>()), (std::vector<std::string>{"Root", "Kid", "Leaf", "Sleepy", "Copy", "Knob"}))
        << "active objects in scene order; a disabled script on an active object counts";
    ASSERT_NE(findFirst<Recorder>(), nullptr);
    EXPECT_EQ(findFirst<Recorder>()->gameObject().name(), "Root");
    // The search includes the object it starts from, so Root itself comes first.
    EXPECT_EQ(names(findBelow<Recorder>(*find("Root"))), (std::vector<std::string>{"Root", "Kid"}));
    EXPECT_EQ(names(findBelow<Recorder>(*find("Other"))), (std::vector<std::string>{"Leaf"}));
    // The extra argument lets inactive objects in, which adds Off.
    EXPECT_EQ(names(findBelow<Recorder>(*find("Other"), true)), (std::vector<std::string>{"Leaf", "Off"}));
    // Deactivating an object takes its scripts out of the search at once.
    find("Root")->setActive(false);
    EXPECT_EQ(names(findAll<Recorder>()), (std::vector<std::string>{"Leaf", "Sleepy", "Copy", "Knob"}));
    // Kid and Off carry the Pingers. Off is inactive itself and Kid is inactive through its parent
    // Root, so none is left to find.
    EXPECT_EQ(findFirst<Pinger>(), nullptr);
    find("Root")->setActive(true);

    // Added to Root, which stands above Kid in the scene, so "unlisted" comes before "Kid" in the
    // lists below.
    find("Root")->addComponent<Unlisted>();
    std::vector<std::string> pings;
    for (auto& p : findInterfaces<Ping>()) pings.push_back(p->ping());
    EXPECT_EQ(pings, (std::vector<std::string>{"unlisted", "Kid"}));
    pings.clear();
    for (auto& p : findInterfaces<Ping>(engine.sceneRoot(), true)) pings.push_back(p->ping());
    EXPECT_EQ(pings, (std::vector<std::string>{"unlisted", "Kid", "Off"}));
    // A handle whose listener is gone reads empty.
    auto handles = findInterfaces<Ping>();
    // destroy only marks the script; the flush that follows carries it out without running a whole
    // frame. Only then does the handle read empty, while the one to Kid's script stays valid.
    GameObject::destroy(find("Root")->getComponent<Unlisted>());
    engine.flushDestroyed();
    EXPECT_FALSE(handles.front());
    EXPECT_TRUE(handles.back());
}

TEST_F(SceneTest, FieldsRoundTripThroughTheRegistry) {
    loadFirst();
    const TypeInfo* info = Registry::find("Recorder");
    ASSERT_NE(info, nullptr);
    GameObject* holder = GameObject::create("Holder");
    auto* rec = holder->addComponent<Recorder>();
    DecodeContext context;
    // Decoding a reference needs someone to turn its path into an object. Here paths start at the
    // scene root, so "Other/Leaf" means the same as in find.
    context.findObject = [this](std::string_view path) { return engine.sceneRoot().find(path); };

    struct Case {
        const char* field;
        Json value;
        // Differs from the value where the input is a shorter form: [1, 2] for a Vec3 comes back
        // as [1, 2, 0], and a colour without alpha gets alpha 1.
        Json expected;  // what get() gives back
    } cases[] = {
        {"label", "hello", "hello"},
        {"count", 7, 7},
        {"speed", 2.5, 2.5},
        {"flag", true, true},
        {"offset", {1, 2}, {1, 2}},
        {"where", {1, 2, 3}, {1, 2, 3}},
        {"where", {1, 2}, {1, 2, 0}},
        {"tint", {0.5, 0.25, 1}, {0.5, 0.25, 1, 1}},
        {"tint", "#FF0000", {1, 0, 0, 1}},
        {"mode", "Busy", "Busy"},
        {"mode", 0, "Calm"},
        {"values", {4, 5}, {4, 5}},
        {"values", Json::array(), Json::array()},
        {"target", {{"ref", "Other/Leaf"}}, {{"ref", "Other/Leaf"}}},
        {"target", nullptr, nullptr},
        {"peer", {{"ref", "Other/Leaf"}}, {{"ref", "Other/Leaf"}}},
        {"spawn", {{"template", "Widget"}}, {{"template", "Widget"}}},
        {"doubled", 8, 8},
    };
    // All cases write to the same script in turn, so the null for "target" really clears the
    // reference set one case earlier.
    for (const auto& c : cases) {
        const FieldInfo* field = info->field(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        std::string problem;
        EXPECT_TRUE(field->set(*rec, c.value, context, problem)) << c.field << ": " << problem;
        // Fractions such as 2.5 and 0.25 are exact in binary, so they pass through a float and
        // still compare equal.
        EXPECT_EQ(field->get(*rec), c.expected) << c.field << " set from " << c.value.dump();
    }
    EXPECT_EQ(rec->count, 4) << "the property wrote through its setter";
    // The reference names an object, and the field's type decides which of its scripts is meant.
    EXPECT_EQ(rec->peer.get(), find("Other/Leaf")->getComponent<Recorder>());

    // Nothing is converted to fit: 1.5 is not cut down to 1, and the number 3 does not become a
    // label. The peer case names an existing object, "Other", that carries no Recorder of its own.
    struct Bad {
        const char* field;
        Json value;
    } bad[] = {
        {"count", "seven"}, {"count", 1.5},      {"flag", "yes"},         {"offset", {1}},
        {"tint", "#GG0000"}, {"mode", "Sideways"}, {"mode", 5},            {"values", {1, "two"}},
        {"target", {{"ref", "Nowhere"}}},        {"peer", {{"ref", "Other"}}}, {"spawn", {{"template", "Missing"}}},
        {"label", 3},
    };
    const Json before = info->field("count")->get(*rec);
    for (const auto& b : bad) {
        std::string problem;
        EXPECT_FALSE(info->field(b.field)->set(*rec, b.value, context, problem)) << b.field << " " << b.value.dump();
        EXPECT_FALSE(problem.empty()) << b.field;
    }
    // Both bad values for count were refused before anything was stored, so it still reads 4.
    EXPECT_EQ(info->field("count")->get(*rec), before);
    EXPECT_EQ(info->field("nothing"), nullptr);
}

TEST_F(SceneTest, ANameTakenByAnotherTypeIsRefusedLoudly) {
    Registry::add<Recorder>("Recorder");
    EXPECT_TRUE(errors().empty()) << "registering the same type again is harmless";
    // The second type does not replace the first: the error is logged and the name stays with
    // Recorder, as the type check below confirms.
    Registry::add<Unlisted>("Recorder");
    EXPECT_EQ(errors().size(), 1u);
    ASSERT_NE(Registry::find("Recorder"), nullptr);
    EXPECT_EQ(Registry::find("Recorder")->type, std::type_index(typeid(Recorder)));
}

TEST_F(SceneTest, OperationsAreCalledWithArguments) {
    const TypeInfo* info = Registry::find("Recorder");
    ASSERT_NE(info, nullptr);
    GameObject* holder = GameObject::create("Holder");
    auto* rec = holder->addComponent<Recorder>();
    std::string problem;
    ASSERT_NE(info->operation("Add"), nullptr);
    EXPECT_EQ(info->operation("Add")->arity, 1u);
    // Arguments travel as a JSON array, one element for each parameter. The two calls add up on
    // the same script: 0 + 5 + 2 = 7.
    EXPECT_TRUE(info->operation("Add")->call(*rec, Json::array({5}), problem)) << problem;
    EXPECT_TRUE(info->operation("Add")->call(*rec, Json::array({2}), problem)) << problem;
    EXPECT_EQ(rec->count, 7);
    EXPECT_TRUE(info->operation("Configure")->call(*rec, Json::array({"fast", 1.5}), problem)) << problem;
    EXPECT_EQ(rec->label, "fast");
    EXPECT_EQ(rec->speed, 1.5f);
    // The second argument of the lookup is the wanted number of parameters, so asking for "Add"
    // with 2 finds nothing. An operation without parameters accepts a null value in place of an
    // empty array.
    EXPECT_TRUE(info->operation("Reset", 0)->call(*rec, Json(), problem)) << problem;
    EXPECT_EQ(rec->count, 0);

    struct Bad {
        const char* op;
        Json args;
        // A part of the expected message. Arguments are numbered from 1, so the "y" given for
        // Configure's speed is argument 2, and a value that is not an array is reported like a
        // wrong count.
        const char* problem;
    } bad[] = {
        {"Add", Json::array(), "takes 1"},
        {"Add", Json::array({1, 2}), "takes 1"},
        {"Add", Json::array({"five"}), "argument 1"},
        {"Configure", Json::array({"x", "y"}), "argument 2"},
        {"Add", 5, "takes 1"},
    };
    for (const auto& b : bad) {
        // Emptied each time, so that a message from the case before cannot satisfy the check.
        problem.clear();
        EXPECT_FALSE(info->operation(b.op)->call(*rec, b.args, problem)) << b.op << " " << b.args.dump();
        EXPECT_NE(problem.find(b.problem), std::string::npos) << b.op << ": " << problem;
    }
    // Reset left count at 0, so any other value would mean that a refused call had still reached
    // the method.
    EXPECT_EQ(rec->count, 0);
    EXPECT_EQ(info->operation("Add", 2), nullptr);
    EXPECT_EQ(info->operation("Missing"), nullptr);
}

}  // namespace
