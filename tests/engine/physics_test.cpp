/*
 * Checks what ray casts and trigger volumes report when boxes are moved, resized, switched off,
 * nested, destroyed or given impossible sizes. A test builds a small scene through the fixture
 * helpers, changes it, then either casts a ray at once or runs one engine step and looks at what
 * was hit or entered. Ray casts must see most changes without a step between, while destruction
 * takes effect, and trigger entries are reported, during a step. Distances are worked out by hand
 * from boxes 100 units wide, so an edge lies 50 from its centre unless a test says otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/runtime/engine_components.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/trigger_world.h"

namespace engine {
namespace {

// About 0.033, the step length handed to engine_.step throughout these tests.
constexpr double kFrame = 1.0 / 30.0;

// A new fixture object, and so a new engine, is made for each test, which keeps colliders from
// leaking between tests. The log is shared by the whole process, so the constructor clears it; a
// check on the log then sees lines written after the engine was built, not those of an earlier
// test.
class PhysicsTest : public ::testing::Test {
protected:
    // The engine is built before the body runs, so whatever its construction logs is wiped by
    // Log::clear below.
    PhysicsTest() : engine_(EngineConfig{}) {
        Log::setEcho(false);
        Log::clear();
        registerEngineComponents();
    }
    // The body runs before engine_ is destroyed, so echo is already back on while the engine shuts
    // down.
    ~PhysicsTest() override { Log::setEcho(true); }

    // A 100 x 100 object (unless told) with a collider that takes the object's size.
    BoxCollider2D* box(const std::string& name, Vec2 position, GameObject* parent = nullptr) {
        // The position is set before the collider is added, so the collider starts life in its
        // place. It is local to the parent when one is given.
        GameObject* object = GameObject::create(name, parent);
        object->setLocalPosition(Vec3{position});
        return object->addComponent<BoxCollider2D>();
    }

    // The static Physics2D calls and engine_.physics() are used side by side on the same scene, so
    // this engine has to live as long as the objects a test creates.
    Engine engine_;
};

// Compares the collider, the distance and the hit point, the last derived from origin and the
// normalised direction. With origin (10, 20), direction (5, 0) and distance 240 the length is 5,
// so the point must be (250, 20), the left edge of a box centred at 300. The direction must not be
// zero, since it is divided by its length.
void expectHit(const RaycastHit2D& hit, const BoxCollider2D* collider, float distance, Vec2 origin, Vec2 dir) {
    // A failed ASSERT leaves this helper but not the test that called it. It has to come first,
    // because the next lines read through hit.collider.
    ASSERT_TRUE(hit) << "expected a hit on " << collider->gameObject().name();
    EXPECT_EQ(hit.collider, collider) << "hit " << hit.collider->gameObject().name() << " instead of "
                                      << collider->gameObject().name();
    EXPECT_NEAR(hit.distance, distance, 1e-2);
    const float len = dir.length();
    EXPECT_NEAR(hit.point.x, origin.x + dir.x / len * distance, 1e-2);
    EXPECT_NEAR(hit.point.y, origin.y + dir.y / len * distance, 1e-2);
}

// The boxes span -350 to -250, -50 to 50 and 250 to 350. From the centre the gap to a neighbour is
// 250; from Middle's right edge at 50 it is 200 to the right, but 300 to the left because the ray
// first crosses Middle itself, which must not be reported.
TEST_F(PhysicsTest, RayFromInsideOrOnTheEdgeSkipsThatBoxAndReportsTheNextOne) {
    BoxCollider2D* left = box("Left", {-300, 0});
    BoxCollider2D* middle = box("Middle", {0, 0});
    BoxCollider2D* right = box("Right", {300, 0});
    struct Case {
        Vec2 origin, dir;
        BoxCollider2D* expected;
        float distance;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, right, 250},     // centre of Middle
        {{10, 20}, {5, 0}, right, 240},   // unnormalised direction
        {{0, 0}, {-1, 0}, left, 250},
        {{50, 0}, {1, 0}, right, 200},    // on Middle's right edge, leaving it
        {{50, 0}, {-1, 0}, left, 300},    // on the edge, heading through Middle
        {{-150, 0}, {1, 0}, middle, 100}, // from the gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << "," << c.origin.y << " dir " << c.dir.x);
        expectHit(Physics2D::raycast(c.origin, c.dir), c.expected, c.distance, c.origin, c.dir);
    }
    // Casting must neither add nor drop colliders, so the count is still the three made above.
    EXPECT_EQ(engine_.physics().colliderCount(), 3u);
}

// Goes through three ways to silence the nearer of two boxes. From x = -200 its edge at -50 is 150
// away and the farther box's edge at 250 is 450 away, so the distance alone tells which box was
// met.
TEST_F(PhysicsTest, SwitchedOffColliderIsPassedThroughAndHitAgainWhenBack) {
    struct Way {
        const char* name;
        // Plain function pointers are enough because the lambdas below capture nothing; they reach
        // the object and its parent through the collider they are given.
        void (*off)(BoxCollider2D&);
        void (*on)(BoxCollider2D&);
    };
    const Way ways[] = {
        {"component disabled", [](BoxCollider2D& c) { c.setEnabled(false); }, [](BoxCollider2D& c) { c.setEnabled(true); }},
        {"object deactivated", [](BoxCollider2D& c) { c.gameObject().setActive(false); },
         [](BoxCollider2D& c) { c.gameObject().setActive(true); }},
        {"parent deactivated", [](BoxCollider2D& c) { c.gameObject().parent()->setActive(false); },
         [](BoxCollider2D& c) { c.gameObject().parent()->setActive(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        engine_.clearScene();
        // The near box needs a parent for the third way. The far box is left without one, so that
        // switching off the parent silences one box and not both.
        GameObject* holder = GameObject::create("Holder");
        BoxCollider2D* nearBox = box("Near", {0, 0}, holder);
        BoxCollider2D* farBox = box("Far", {300, 0});
        const Vec2 origin{-200, 0}, dir{1, 0};
        expectHit(engine_.physics().cast(origin, dir), nearBox, 150, origin, dir);
        way.off(*nearBox);
        engine_.step(kFrame);
        expectHit(engine_.physics().cast(origin, dir), farBox, 450, origin, dir);
        EXPECT_EQ(engine_.physics().enabledColliderCount(), 1u);
        // No step follows, so switching on has to be seen by the very next cast.
        way.on(*nearBox);
        expectHit(engine_.physics().cast(origin, dir), nearBox, 150, origin, dir);
        EXPECT_EQ(engine_.physics().enabledColliderCount(), 2u);
    }
}

// Covers both orders: one collider is disabled after it was added, the other is added to an object
// that is already inactive. The boxes sit at heights 0 and 200 and reach 50 up and down, so each
// ray can meet one of them at most.
TEST_F(PhysicsTest, ColliderThatStartsDisabledOrInactiveIsNeverHit) {
    BoxCollider2D* offComponent = box("Off", {0, 0});
    offComponent->setEnabled(false);
    GameObject* sleeping = GameObject::create("Sleeping");
    sleeping->setActive(false);
    sleeping->setLocalPosition({0, 200, 0});
    sleeping->addComponent<BoxCollider2D>();
    EXPECT_FALSE(Physics2D::raycast({-500, 0}, {1, 0}));
    EXPECT_FALSE(Physics2D::raycast({-500, 200}, {1, 0}));
    // Waking the object must bring its collider in without a step, which also proves that the ray
    // above was aimed correctly.
    sleeping->setActive(true);
    EXPECT_TRUE(Physics2D::raycast({-500, 200}, {1, 0}));
}

// Casts directly after each move, with no step between, so the physics has to pick up new
// transforms by itself. At x = 500 the left edge is 450, which is 650 from -200.
TEST_F(PhysicsTest, MovedOrResizedColliderIsHitAtItsNewPlaceOnly) {
    GameObject* parent = GameObject::create("Parent");
    BoxCollider2D* moving = box("Moving", {0, 0}, parent);
    const Vec2 fromLeft{-200, 0}, right{1, 0};
    expectHit(Physics2D::raycast(fromLeft, right), moving, 150, fromLeft, right);

    moving->gameObject().setLocalPosition({500, 0, 0});
    expectHit(Physics2D::raycast(fromLeft, right), moving, 650, fromLeft, right);
    // Fired up the column x = 0, where the box stood before. The twin ray at x = 500 shows that
    // such an upward ray does meet the box, 250 above its start.
    EXPECT_FALSE(Physics2D::raycast({0, -300}, {0, 1})) << "still hit at its old place";
    expectHit(Physics2D::raycast({500, -300}, {0, 1}), moving, 250, {500, -300}, {0, 1});

    // The parent's move and scale reach the child's world box.
    parent->setLocalPosition({0, 1000, 0});
    // Scaling the parent stretches the child's local offset as well as its size: (500, 0) times 2
    // plus (0, 1000) gives the centre (1000, 1000).
    parent->setLocalScale({2, 2, 1});
    EXPECT_FALSE(Physics2D::raycast({500, -300}, {0, 1}));
    // Now centred at (1000, 1000), 200 wide.
    const Vec2 rowStart{0, 1000};
    // Half of the doubled width is 100, so the left edge is at 900, which is also the distance
    // from x = 0.
    expectHit(Physics2D::raycast(rowStart, right), moving, 900, rowStart, right);
}

// Bodies are only moved when something their box depends on changed: every such change between two
// casts of one frame must be seen, also one made while the collider was off.
TEST_F(PhysicsTest, EveryChangeBetweenTwoCastsIsSeen) {
    struct Case {
        const char* name;
        void (*change)(BoxCollider2D&);
        Vec2 origin, dir;  // a ray that meets the box only after the change, 100 units before its edge
    };
    const Case cases[] = {
        {"grandparent moved", [](BoxCollider2D& c) { c.gameObject().parent()->parent()->setLocalPosition({0, 500, 0}); },
         {150, 500}, {1, 0}},
        {"grandparent rotated", [](BoxCollider2D& c) { c.gameObject().parent()->parent()->setLocalRotation(90); },
         {0, 450}, {0, -1}},  // the box swings from (300, 0) to (0, 300)
        {"parent scaled", [](BoxCollider2D& c) { c.gameObject().parent()->setLocalScale({1, 5, 1}); },
         {150, 200}, {1, 0}},  // 500 tall now
        {"object resized", [](BoxCollider2D& c) { c.gameObject().setSize({100, 500}); }, {150, 200}, {1, 0}},
        {"collider offset", [](BoxCollider2D& c) { c.setOffset({0, 400}); }, {150, 400}, {1, 0}},
        {"collider size", [](BoxCollider2D& c) { c.setSize({100, 500}); }, {150, 200}, {1, 0}},
        {"re-parented", [](BoxCollider2D& c) {
             // The last argument keeps the local position (300, 0), so under the new parent the
             // box stands at (300, 500) and its left edge is 100 from the ray's start at x = 150.
             GameObject* other = GameObject::create("Other");
             other->setLocalPosition({0, 500, 0});
             c.gameObject().setParent(other, false);
         }, {150, 500}, {1, 0}},
        {"moved while inactive", [](BoxCollider2D& c) {
             // The order matters: the move happens while the object is off, and the cast in
             // between runs along the row where the box used to be, so a leftover there would be
             // caught. Once back on, its bottom edge at 550 is 100 above the ray's start.
             c.gameObject().setActive(false);
             c.gameObject().setLocalPosition({-100, 600, 0});
             EXPECT_FALSE(Physics2D::raycast({-400, 0}, {1, 0}));
             c.gameObject().setActive(true);
         }, {-100, 450}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        // Three levels, so that a change two levels above the collider can be tried.
        GameObject* top = GameObject::create("Top");
        GameObject* middle = GameObject::create("Middle", top);
        BoxCollider2D* collider = box("Box", {300, 0}, middle);
        // Seen where it starts (centred at 300, 0), and nothing where the ray of the case looks.
        expectHit(Physics2D::raycast({0, 0}, {1, 0}), collider, 250, {0, 0}, {1, 0});
        // Makes sure the ray of the case misses beforehand; otherwise a hit after the change would
        // prove nothing.
        EXPECT_FALSE(Physics2D::raycast(c.origin, c.dir));
        c.change(*collider);
        expectHit(Physics2D::raycast(c.origin, c.dir), collider, 100, c.origin, c.dir);
    }
}

// Switching on places the body at once; moving back to where the last cast saw the box must move the
// body back too, though nothing differs from that cast's view of it.
TEST_F(PhysicsTest, BoxBackWhereTheLastCastSawItIsHitThere) {
    // No cast runs between the move to height 2000 and the move back, so comparing against the
    // last cast alone would find no difference.
    BoxCollider2D* collider = box("Box", {300, 0});
    const Vec2 origin{0, 0}, right{1, 0};
    expectHit(Physics2D::raycast(origin, right), collider, 250, origin, right);
    collider->setEnabled(false);
    collider->gameObject().setLocalPosition({0, 2000, 0});
    // At this moment the box stands at (0, 2000), and that is where switching on puts it.
    collider->setEnabled(true);
    collider->gameObject().setLocalPosition({300, 0, 0});
    expectHit(Physics2D::raycast(origin, right), collider, 250, origin, right);
    // This ray would meet the box if it had been left at height 2000.
    EXPECT_FALSE(Physics2D::raycast({-200, 2000}, right));
}

// Measures the box from outside with four rays, one per side, and compares with hand-computed
// edges. A collider size of (0, 0) stands for the object's own size. For the scaled offset, 50
// times 2 is 100 wide and the offset 10 times 2 is 20, giving edges at -30 and 70.
TEST_F(PhysicsTest, BoxTakesSizeOffsetAndScale) {
    struct Case {
        const char* name;
        Vec2 objectSize, scale, size, offset;
        float left, right, bottom, top;  // world edges of the box
    };
    const Case cases[] = {
        {"object size", {100, 100}, {1, 1}, {0, 0}, {0, 0}, -50, 50, -50, 50},
        {"other object size", {60, 40}, {1, 1}, {0, 0}, {0, 0}, -30, 30, -20, 20},
        {"own size", {100, 100}, {1, 1}, {50, 20}, {0, 0}, -25, 25, -10, 10},
        {"offset", {100, 100}, {1, 1}, {0, 0}, {10, -5}, -40, 60, -55, 45},
        {"scale", {100, 100}, {2, 3}, {0, 0}, {0, 0}, -100, 100, -150, 150},
        {"scaled offset", {100, 100}, {2, 2}, {50, 50}, {10, 0}, -30, 70, -50, 50},
        {"mirrored", {100, 100}, {-1, 1}, {0, 0}, {0, 0}, -50, 50, -50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        GameObject* object = GameObject::create("Box");
        object->setSize(c.objectSize);
        object->setLocalScale({c.scale.x, c.scale.y, 1});
        auto* collider = object->addComponent<BoxCollider2D>();
        collider->setSize(c.size);
        collider->setOffset(c.offset);
        // Rays aim at the middle of the expected box, not at the origin: edges of -30 and 70 give
        // 20. The distance from 1000 units out is then 1000 plus the signed edge on the low side,
        // here 970, and 1000 minus it on the high side, here 930.
        const float midX = 0.5f * (c.left + c.right), midY = 0.5f * (c.bottom + c.top);
        expectHit(Physics2D::raycast({-1000, midY}, {1, 0}), collider, 1000 + c.left, {-1000, midY}, {1, 0});
        expectHit(Physics2D::raycast({1000, midY}, {-1, 0}), collider, 1000 - c.right, {1000, midY}, {-1, 0});
        expectHit(Physics2D::raycast({midX, -1000}, {0, 1}), collider, 1000 + c.bottom, {midX, -1000}, {0, 1});
        expectHit(Physics2D::raycast({midX, 1000}, {0, -1}), collider, 1000 - c.top, {midX, 1000}, {0, -1});
        EXPECT_TRUE(collider->containsPoint({c.right, c.top})) << "corners count as inside";
        // Half a unit past the right edge is already outside, so the inclusive border is not a
        // wide tolerance.
        EXPECT_FALSE(collider->containsPoint({c.right + 0.5f, midY}));
    }
}

// Compares destroying the object with destroying its collider alone. In both cases the box still
// stops rays until the step has run, after which the box behind it is met at 450 instead of 150.
TEST_F(PhysicsTest, DestroyedColliderIsGoneAfterTheFrame) {
    struct Way {
        const char* name;
        bool wholeObject;
    };
    for (const Way way : {Way{"object destroyed", true}, Way{"component destroyed", false}}) {
        SCOPED_TRACE(way.name);
        engine_.clearScene();
        BoxCollider2D* doomed = box("Doomed", {0, 0});
        BoxCollider2D* behind = box("Behind", {300, 0});
        if (way.wholeObject) GameObject::destroy(&doomed->gameObject());
        else GameObject::destroy(doomed);
        // Destruction waits for the end of the frame.
        expectHit(Physics2D::raycast({-200, 0}, {1, 0}), doomed, 150, {-200, 0}, {1, 0});
        engine_.step(kFrame);
        expectHit(Physics2D::raycast({-200, 0}, {1, 0}), behind, 450, {-200, 0}, {1, 0});
        // The survivor is Behind; a destroyed collider that was hidden but still counted would
        // show up here.
        EXPECT_EQ(engine_.physics().colliderCount(), 1u);
    }
}

TEST_F(PhysicsTest, AxisRaysThroughAGridReportTheAdjacentCell) {
    // 3 x 3 cells of 100 with 10-unit gaps: centres 110 apart, neighbour's near edge 60 from a centre.
    constexpr float pitch = 110;
    // Indexed by column, then row, with index 1 at the origin: columns 0, 1 and 2 are centred at
    // -110, 0 and 110.
    BoxCollider2D* cells[3][3];
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            cells[x][y] = box("Cell" + std::to_string(x) + std::to_string(y), {(x - 1) * pitch, (y - 1) * pitch});
    // Right, left, up and down, as steps that serve both as cell offsets and as ray directions.
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (auto& d : dirs) {
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y << " dir " << d[0] << "," << d[1]);
                const Vec2 origin{(x - 1) * pitch, (y - 1) * pitch};
                const Vec2 dir{float(d[0]), float(d[1])};
                const RaycastHit2D hit = Physics2D::raycast(origin, dir);
                // From column 0 heading right, the neighbour's edge is 60 away and the cell after
                // it 170 away, so taking the wrong one fails on distance as well as on identity.
                // An index outside 0 to 2 means the ray leaves the grid and must meet nothing.
                const int nx = x + d[0], ny = y + d[1];
                if (nx < 0 || nx > 2 || ny < 0 || ny > 2) EXPECT_FALSE(hit) << "hit " << hit.collider->gameObject().name();
                else expectHit(hit, cells[nx][ny], 60, origin, dir);
            }
}

// Feeds in rays with no direction, no target, or values that cannot be calculated with. A zero or
// ill-aimed ray is an ordinary miss and stays silent; a ray out of range is a miss that is also
// logged.
TEST_F(PhysicsTest, DegenerateRaysHitNothing) {
    BoxCollider2D* middle = box("Middle", {0, 0});
    box("Right", {300, 0});
    EXPECT_FALSE(Physics2D::raycast({-200, 0}, {0, 0}));
    EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 0})) << "zero direction from inside a box";
    EXPECT_FALSE(Physics2D::raycast({-200, 0}, {-1, 0})) << "pointing away from everything";
    EXPECT_FALSE(Physics2D::raycast({-200, 300}, {1, 0})) << "passing above the row";
    // Checked before the bad numbers below, as these may log.
    EXPECT_FALSE(Log::contains("Physics2D"));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics2D::raycast({-200, 0}, {nan, 0}));
    EXPECT_FALSE(Physics2D::raycast({nan, 0}, {1, 0}));
    // Far out, the ray's end would round onto its start (Box2D asserts on that); both ends stay in range.
    EXPECT_FALSE(Physics2D::raycast({0, -1e20f}, {0, 1}));
    EXPECT_FALSE(Physics2D::raycast({3e38f, 0}, {-1, 0}));
    // A tiny number times NaN is still NaN, so here the bad part sits in y, beside a usable but
    // very small x.
    EXPECT_FALSE(Physics2D::raycast({-200, 0}, {1e-30f, 1e-30f * nan}));
    EXPECT_TRUE(Log::contains("beyond what the physics can represent"));
    // A tiny direction is still a direction.
    expectHit(Physics2D::raycast({-200, 0}, {1e-10f, 0}), middle, 150, {-200, 0}, {1, 0});
}

// An unusable box must not spoil the others: it is left out and named in the log, while Behind is
// still found.
TEST_F(PhysicsTest, ABoxBeyondThePhysicsRangeIsLoggedAndNeverHit) {
    BoxCollider2D* far = box("Far", {0, 0});
    far->gameObject().setLocalPosition({0, -1e20f, 0});
    BoxCollider2D* huge = box("Huge", {0, 0});
    huge->gameObject().setLocalScale({1e30f, 1, 1});
    BoxCollider2D* behind = box("Behind", {300, 0});
    // Huge would be about 1e32 wide and so cover x = -200, which means this downward ray would
    // cross it if it took part in casts.
    EXPECT_FALSE(Physics2D::raycast({-200, 1e5f}, {0, -1}));
    // This row also runs through Huge's height of -50 to 50, yet the hit must be Behind, whose
    // edge at 250 is 450 away.
    expectHit(Physics2D::raycast({-200, 0}, {1, 0}), behind, 450, {-200, 0}, {1, 0});
    EXPECT_TRUE(Log::contains("Far"));
    EXPECT_TRUE(Log::contains("Huge"));
}

TEST_F(PhysicsTest, EmptyBoxIsLoggedAndNeverHit) {
    BoxCollider2D* flat = box("Flat", {0, 0});
    // A vertical scale of 0 leaves the box 100 wide and 0 high, right in the path of the ray
    // below.
    flat->gameObject().setLocalScale({1, 0, 1});
    BoxCollider2D* behind = box("Behind", {300, 0});
    expectHit(Physics2D::raycast({-200, 0}, {1, 0}), behind, 450, {-200, 0}, {1, 0});
    EXPECT_TRUE(Log::contains("Flat"));
}

// --- Triggers ---

struct TriggerRecorder : Component {
    // Kept next to the tags so a test can check which box came in, not just what it was called.
    std::vector<Ref<TriggerBox>> others;
    std::vector<std::string> tags;
    // The tag is stored as a copy at the moment of entry, so the record stays readable after the
    // other box is changed or destroyed.
    void onTriggerEnter(TriggerBox& other) override {
        others.emplace_back(&other);
        tags.push_back(other.gameObject().tag());
    }
};

// Adds a builder for trigger volumes to the engine set-up of PhysicsTest. Volumes keep their
// default size, and the distances used below fit cubes one unit wide: two of them overlap while
// their centres are less than 1 apart on every axis.
class TriggerTest : public PhysicsTest {
protected:
    // With isTrigger false the box can set off other triggers but reports nothing itself. The tag
    // identifies it in a recorder, so a box made without one shows up as "Untagged".
    TriggerBox* volume(const std::string& name, Vec3 position, bool isTrigger, const std::string& tag = "Untagged") {
        GameObject* object = GameObject::create(name);
        object->setLocalPosition(position);
        object->setTag(tag);
        auto* box = object->addComponent<TriggerBox>();
        box->isTrigger = isTrigger;
        return box;
    }
};

// Follows one tile through apart, inside, staying, apart and inside again, which must give two
// entries in total.
TEST_F(TriggerTest, EnteringCallsOnceStayingDoesNotLeavingAndComingBackCallsAgain) {
    TriggerBox* zone = volume("Zone", {0, 0, 0}, true);
    auto* recorder = zone->gameObject().addComponent<TriggerRecorder>();
    auto* disabledRecorder = zone->gameObject().addComponent<TriggerRecorder>();
    // Disabled on purpose; it sits beside the enabled recorder to show that being disabled does
    // not silence the hook.
    disabledRecorder->setEnabled(false);
    TriggerBox* tile = volume("Tile", {5, 0, 0}, false, "Tile");
    auto* tileRecorder = tile->gameObject().addComponent<TriggerRecorder>();

    engine_.step(kFrame);
    EXPECT_TRUE(recorder->tags.empty());

    // Half a unit off on two axes is less than 1 on both, so the boxes overlap.
    tile->gameObject().setLocalPosition({0.5f, 0.5f, 0});
    engine_.step(kFrame);
    ASSERT_EQ(recorder->tags, std::vector<std::string>{"Tile"});
    EXPECT_EQ(recorder->others.front().get(), tile);
    EXPECT_EQ(disabledRecorder->tags.size(), 1u) << "disabled scripts hear triggers too";

    for (int i = 0; i < 3; ++i) engine_.step(kFrame);
    EXPECT_EQ(recorder->tags.size(), 1u) << "staying inside must not enter again";

    // The step that follows sees the tile apart, and that is what makes the next overlap count as
    // a new entry.
    tile->gameObject().setLocalPosition({5, 0, 0});
    engine_.step(kFrame);
    tile->gameObject().setLocalPosition({-0.5f, 0, 0.5f});
    engine_.step(kFrame);
    EXPECT_EQ(recorder->tags.size(), 2u);
    EXPECT_TRUE(tileRecorder->tags.empty()) << "a box that is not a trigger reports nothing";
}

// Overlap compares centre distance with the sum of the half sizes. A zone scaled by 3 has a half
// width of 1.5, plus 0.5 for the other box gives 2, so 1.9 enters; upward the sum is still 1, so
// 1.1 does not. The depth axis counts too.
TEST_F(TriggerTest, OverlapUsesWorldCentreAndScaledSize) {
    struct Case {
        const char* name;
        Vec3 zoneScale, zoneCenter, otherPos;
        bool enters;
    };
    const Case cases[] = {
        {"inside", {1, 1, 1}, {0, 0, 0}, {0.9f, 0, 0}, true},
        {"just apart", {1, 1, 1}, {0, 0, 0}, {1.1f, 0, 0}, false},
        {"apart in depth", {1, 1, 1}, {0, 0, 0}, {0, 0, 1.5f}, false},
        {"scaled zone reaches", {3, 1, 1}, {0, 0, 0}, {1.9f, 0, 0}, true},
        {"scaled zone, too far up", {3, 1, 1}, {0, 0, 0}, {0, 1.1f, 0}, false},
        {"shifted centre", {1, 1, 1}, {2, 0, 0}, {2.5f, 0, 0}, true},
        {"shifted centre leaves origin", {1, 1, 1}, {2, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        TriggerBox* zone = volume("Zone", {0, 0, 0}, true);
        zone->gameObject().setLocalScale(c.zoneScale);
        // Shifts the zone away from its object: with a centre of 2, a box at 2.5 is 0.5 away and
        // enters, while one at the object's own position is 2 away and does not.
        zone->center = c.zoneCenter;
        auto* recorder = zone->gameObject().addComponent<TriggerRecorder>();
        volume("Other", c.otherPos, false, "Other");
        engine_.step(kFrame);
        EXPECT_EQ(recorder->tags.size(), c.enters ? 1u : 0u);
    }
}

// A hook that moves a box within the step: the boxes checked after it see where it is now.
struct Mover : Component {
    GameObject* target = nullptr;
    Vec3 to;
    // Clearing the target after the first entry makes the move a one-off, so later entries in the
    // same step leave things where they are.
    void onTriggerEnter(TriggerBox&) override {
        if (target) target->setLocalPosition(to);
        target = nullptr;
    }
};

// A, B and C are checked in that order against the zone. A's entry fires both movers, so B arrives
// and C leaves before their turns come; positions gathered at the start of the step would have
// given A and C instead.
TEST_F(TriggerTest, BoxMovedByAHookCountsAtItsNewPlaceInTheSameStep) {
    TriggerBox* zone = volume("Zone", {0, 0, 0}, true);
    auto* recorder = zone->gameObject().addComponent<TriggerRecorder>();
    // Starts right in the zone, so that its entry is the event that sets the movers off.
    volume("A", {0, 0, 0}, false, "A");
    TriggerBox* b = volume("B", {10, 0, 0}, false, "B");
    TriggerBox* c = volume("C", {0.2f, 0, 0}, false, "C");
    auto* mover = zone->gameObject().addComponent<Mover>();
    // The destination is left at its default here, and B's expected entry relies on that place
    // being inside the zone.
    mover->target = &b->gameObject();  // entering A brings B in...
    auto* away = zone->gameObject().addComponent<Mover>();
    away->target = &c->gameObject();   // ...and sends C away before its turn
    away->to = {10, 0, 0};
    engine_.step(kFrame);
    EXPECT_EQ(recorder->tags, (std::vector<std::string>{"A", "B"}));
}

// Looks at what is remembered about an overlap when a box is switched off or destroyed, and at two
// triggers that overlap one another, where both sides get a call.
TEST_F(TriggerTest, BoxThatGoesAwayDropsOutAndEntersAfreshWhenBack) {
    TriggerBox* zone = volume("Zone", {0, 0, 0}, true);
    auto* recorder = zone->gameObject().addComponent<TriggerRecorder>();
    TriggerBox* a = volume("A", {0, 0, 0}, false, "A");
    TriggerBox* b = volume("B", {0.2f, 0, 0}, true, "B");
    auto* bRecorder = b->gameObject().addComponent<TriggerRecorder>();
    engine_.step(kFrame);
    EXPECT_EQ(recorder->tags, (std::vector<std::string>{"A", "B"}));
    // The zone was made without a tag, so B records it as "Untagged".
    EXPECT_EQ(bRecorder->tags, (std::vector<std::string>{"Untagged", "A"})) << "both boxes are triggers";

    // A step has to run while A is off; it drops the pair, and the step after switching on reports
    // A a second time. B stayed inside throughout and is not reported again.
    a->setEnabled(false);
    engine_.step(kFrame);
    a->setEnabled(true);
    engine_.step(kFrame);
    EXPECT_EQ(recorder->tags, (std::vector<std::string>{"A", "B", "A"}));

    GameObject::destroy(&b->gameObject());
    engine_.step(kFrame);
    // The zone and A remain. B was destroyed before the step and is gone once the step ends.
    EXPECT_EQ(engine_.triggers().boxCount(), 2u);
    engine_.step(kFrame);
    // The extra step after B's removal must not report anything new.
    EXPECT_EQ(recorder->tags.size(), 3u);
}

}  // namespace
}  // namespace engine
