// Interface layer: grid layout, taps through the pointer, camera mapping, the drawing walk, and the
// scene-file forms of pictures and tile sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/viewport.h"
#include "engine/runtime/engine_components.h"
#include "engine/input/input.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/scene/asset_codecs.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_builder.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

const std::string fixtures = std::string(PAIRO_TEST_FIXTURES) + "/ui";

// Counts the calls its bound operations get.
class TapCounter : public Component {
public:
    int taps = 0;
    int added = 0;
    void tap() { ++taps; }
    void add(int amount) { added += amount; }
    template <class B> static void reflect(B& b) {
        b.operation("Tap", &TapCounter::tap).operation("Add", &TapCounter::add);
    }
};

// Records what the drawing pass hands it.
class DrawProbe : public Component {
public:
    int draws = 0;
    Vec2 position, scale;
    float rotationDeg = 0, alpha = 0, pixelsPerUnit = 0;
    void draw(DrawContext& c) override {
        ++draws;
        position = c.position;
        scale = c.scale;
        rotationDeg = c.rotationDeg;
        alpha = c.alpha;
        pixelsPerUnit = c.view.pixelsPerUnit;
    }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : engine(config()) {
        Log::setEcho(false);
        Log::clear();
        registerEngineComponents();
        Registry::add<TapCounter>("UiTestTapCounter");
        canvas = GameObject::create("Canvas");
        canvas->addComponent<Canvas>();
    }
    ~UiTest() override { Log::setEcho(true); }
    static EngineConfig config() {
        EngineConfig c;
        c.assetsDir = fixtures;
        return c;
    }

    // A button at a canvas position whose click calls Tap on target's counter.
    Button* makeButton(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, GameObject* target) {
        GameObject* o = GameObject::create(name, parent);
        o->setLocalPosition({at.x, at.y, 0});
        o->setSize(size);
        Button* b = o->addComponent<Button>();
        b->addBinding(target, "Tap");
        return b;
    }
    GameObject* makeTarget(const std::string& name) {
        GameObject* o = GameObject::create(name);
        o->addComponent<TapCounter>();
        return o;
    }
    static int taps(GameObject* target) { return target->getComponent<TapCounter>()->taps; }

    // Canvas units -> pointer pixels (y up) on the engine's output.
    Vec2 canvasPixels(Vec2 p) {
        const Vec2 out = engine.renderer().outputSize();
        const Vec2 down = canvasMapping(out).toPixels(p);
        return {down.x, out.y - down.y};
    }
    void pointer(PlatformEvent::Kind kind, Vec2 pixelsYUp) {
        PlatformEvent e;
        e.kind = kind;
        e.position = {pixelsYUp.x, engine.renderer().outputSize().y - pixelsYUp.y};
        engine.input().inject(e);
        engine.step(1.0 / 30);
    }
    // Press in one frame, release in the next.
    void tap(Vec2 pressAt, Vec2 releaseAt) {
        pointer(PlatformEvent::Kind::PointerDown, pressAt);
        pointer(PlatformEvent::Kind::PointerUp, releaseAt);
    }
    void tapCanvas(Vec2 at) { tap(canvasPixels(at), canvasPixels(at)); }

    Engine engine;
    GameObject* canvas = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Grid layout

class GridLayoutTest : public UiTest {
protected:
    GridLayout* makeGrid(int children) {
        GameObject* board = GameObject::create("Board", canvas);
        board->setLocalPosition({200, -50, 0});
        board->setSize({1000, 800});
        GridLayout* grid = board->addComponent<GridLayout>();
        grid->cellSize = {100, 80};
        grid->spacing = {10, 20};
        grid->constraintCount = 3;
        for (int k = 0; k < children; ++k) {
            GameObject* c = GameObject::create("Tile " + std::to_string(k), board);
            c->setLocalPosition({-999, -999, 7});
        }
        return grid;
    }
    static Vec3 at(GridLayout* grid, size_t k) { return grid->gameObject().child(k)->localPosition(); }
};

// Three columns of 100 x 80 cells, spacing 10 x 20: the 320 x 280 block of 7 cells is centred on the
// board, so cell centres are x = -110 + 110 * column, y = 100 - 100 * row.
TEST_F(GridLayoutTest, PlacesChildKAtRowKDivColumnsColumnKModColumnsFromTopLeft) {
    GridLayout* grid = makeGrid(7);
    engine.step(1.0 / 30);
    const struct {
        size_t k;
        float x, y;
    } cells[] = {{0, -110, 100}, {1, 0, 100}, {2, 110, 100}, {3, -110, 0},
                 {4, 0, 0},      {5, 110, 0}, {6, -110, -100}};
    for (const auto& c : cells) {
        EXPECT_EQ(at(grid, c.k), Vec3(c.x, c.y, 7)) << "child " << c.k;  // z is kept
        EXPECT_EQ(grid->gameObject().child(c.k)->size(), Vec2(100, 80)) << "child " << c.k;
    }
    // In world units the block sits on the board's own position.
    EXPECT_EQ(grid->gameObject().child(4)->worldPosition(), Vec3(200, -50, 7));
}

TEST_F(GridLayoutTest, SkipsInactiveChildren) {
    GridLayout* grid = makeGrid(5);
    grid->gameObject().child(1)->setActive(false);
    const Vec3 parked = at(grid, 1);
    ASSERT_TRUE(grid->layoutNow());
    // Four active cells: 3 + 1, two rows (block height 180).
    EXPECT_EQ(at(grid, 0), Vec3(-110, 50, 7));
    EXPECT_EQ(at(grid, 2), Vec3(0, 50, 7));
    EXPECT_EQ(at(grid, 3), Vec3(110, 50, 7));
    EXPECT_EQ(at(grid, 4), Vec3(-110, -50, 7));
    EXPECT_EQ(at(grid, 1), parked);
}

// The board's shape: a holder made first that opts out, then six tiles in three columns.
TEST_F(GridLayoutTest, OptedOutChildKeepsItsTransformAndTakesNoCell) {
    GameObject* board = GameObject::create("Board", canvas);
    board->setSize({1000, 800});
    GridLayout* grid = board->addComponent<GridLayout>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->constraintCount = 3;
    GameObject* holder = GameObject::create("emptyHolder", board);
    holder->addComponent<LayoutElement>();
    holder->setLocalPosition({-999, 5, 0});
    holder->setSize({7, 7});
    for (int k = 0; k < 6; ++k) GameObject::create("Tile " + std::to_string(k), board);
    engine.step(1.0 / 30);
    EXPECT_EQ(board->find("Tile 0")->localPosition(), Vec3(-110, 50, 0)) << "top-left, two rows";
    EXPECT_EQ(board->find("Tile 5")->localPosition(), Vec3(110, -50, 0));
    EXPECT_EQ(holder->localPosition(), Vec3(-999, 5, 0));
    EXPECT_EQ(holder->size(), Vec2(7, 7));
    // Switched off, the opt-out no longer holds.
    holder->getComponent<LayoutElement>()->setEnabled(false);
    ASSERT_TRUE(grid->layoutNow());
    EXPECT_EQ(holder->localPosition(), Vec3(-110, 100, 0));
}

TEST_F(GridLayoutTest, PaddingInsetsTheRectBeforeAligning) {
    GridLayout* grid = makeGrid(1);
    grid->childAlignment = GridAlignment::UpperLeft;
    grid->padding = {30, 40};
    ASSERT_TRUE(grid->layoutNow());
    EXPECT_EQ(at(grid, 0), Vec3(-500 + 30 + 50, 400 - 40 - 40, 7));
}

TEST_F(GridLayoutTest, SwitchedOffLeavesPositionsAlone) {
    GridLayout* grid = makeGrid(4);
    engine.step(1.0 / 30);
    grid->setEnabled(false);
    GameObject* moved = grid->gameObject().child(0);
    moved->setLocalPosition({5, 6, 0});
    GameObject::create("Late", &grid->gameObject())->setLocalPosition({1, 2, 0});
    EXPECT_FALSE(grid->layoutNow());
    for (int i = 0; i < 3; ++i) engine.step(1.0 / 30);
    EXPECT_EQ(moved->localPosition(), Vec3(5, 6, 0));
    EXPECT_EQ(grid->gameObject().find("Late")->localPosition(), Vec3(1, 2, 0));
}

TEST_F(GridLayoutTest, NewChildrenArePlacedBeforeTheFrameIsDrawn) {
    GridLayout* grid = makeGrid(0);
    engine.step(1.0 / 30);
    GameObject* first = GameObject::create("First", &grid->gameObject());
    ASSERT_TRUE(grid->layoutNow());
    EXPECT_EQ(first->localPosition(), Vec3(0, 0, 0));  // one cell, centred
    // Children added after the updates (by a task, say) are placed by the before-draw hook.
    for (int k = 0; k < 2; ++k) GameObject::create("More", &grid->gameObject());
    engine.draw();
    EXPECT_EQ(first->localPosition(), Vec3(-110, 0, 0));
    EXPECT_EQ(grid->gameObject().child(2)->localPosition(), Vec3(110, 0, 0));
}

// Moves a tile in update and records where it is in lateUpdate, to show when the grid lays out.
class TileNudger : public Component {
public:
    GameObject* tile = nullptr;
    Vec3 seenInLateUpdate;
    void update() override { tile->setLocalPosition({-999, -999, 0}); }
    void lateUpdate() override { seenInLateUpdate = tile->localPosition(); }
};

TEST_F(GridLayoutTest, LaysOutWhenEnabledAndBeforeDrawingNotInLateUpdate) {
    GridLayout* grid = makeGrid(1);
    grid->setEnabled(false);
    grid->setEnabled(true);
    EXPECT_EQ(at(grid, 0), Vec3(0, 0, 7)) << "placed at once when enabled";
    auto* nudger = GameObject::create("Nudger", canvas)->addComponent<TileNudger>();
    nudger->tile = grid->gameObject().child(0);
    engine.step(1.0 / 30);
    EXPECT_EQ(nudger->seenInLateUpdate, Vec3(-999, -999, 0)) << "late update sees what update left";
    EXPECT_EQ(at(grid, 0), Vec3(0, 0, 0)) << "placed again before the frame was drawn";
}

TEST_F(GridLayoutTest, StartCornerAxisAndAlignment) {
    GridLayout* grid = makeGrid(4);  // 3 columns, 2 rows: block 320 x 180 on a 1000 x 800 board
    const struct {
        GridCorner corner;
        GridAxis axis;
        GridAlignment align;
        Vec2 first, second;
    } cases[] = {
        {GridCorner::TopLeft, GridAxis::Horizontal, GridAlignment::UpperLeft, {-450, 360}, {-340, 360}},
        {GridCorner::TopRight, GridAxis::Horizontal, GridAlignment::MiddleCenter, {110, 50}, {0, 50}},
        {GridCorner::BottomLeft, GridAxis::Horizontal, GridAlignment::LowerRight, {230, -360}, {340, -360}},
        {GridCorner::TopLeft, GridAxis::Vertical, GridAlignment::MiddleCenter, {-110, 50}, {-110, -50}},
    };
    for (const auto& c : cases) {
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->childAlignment = c.align;
        grid->layoutNow();
        EXPECT_EQ(at(grid, 0), Vec3(c.first, 7)) << enumName(c.corner) << " " << enumName(c.align);
        EXPECT_EQ(at(grid, 1), Vec3(c.second, 7)) << enumName(c.corner) << " " << enumName(c.align);
    }
}

// A grid inside a grid's cell is sized by the outer one: the frame pass must run the outer first even
// when the inner grid was switched on first.
TEST_F(GridLayoutTest, NestedGridIsLaidOutAfterTheGridThatSizesIt) {
    GameObject* outer = GameObject::create("Outer", canvas);
    GameObject* cell = GameObject::create("Cell", outer);
    GridLayout* inner = cell->addComponent<GridLayout>();
    inner->cellSize = {10, 10};
    inner->childAlignment = GridAlignment::UpperLeft;  // the child's place depends on the cell's rect
    GameObject* dot = GameObject::create("Dot", cell);
    GridLayout* grid = outer->addComponent<GridLayout>();
    grid->cellSize = {200, 100};
    grid->layoutNow();
    grid->cellSize = {400, 300};
    engine.draw();  // one pass: the cell becomes 400 x 300, then its dot goes to the top-left corner
    EXPECT_EQ(cell->size(), Vec2(400, 300));
    EXPECT_EQ(dot->localPosition(), Vec3(-195, 145, 0));
    grid->cellSize = {100, 50};
    engine.step(1.0 / 30);
    EXPECT_EQ(dot->localPosition(), Vec3(-45, 20, 0));
}

// ---------------------------------------------------------------------------------------------------
// Taps

TEST_F(UiTest, TapOnOverlappingButtonsReachesOnlyTheTopOne) {
    GameObject* below = makeTarget("Below");
    GameObject* above = makeTarget("Above");
    GameObject* child = makeTarget("Child");
    makeButton("Lower", canvas, {0, 0}, {300, 300}, below);
    Button* upper = makeButton("Upper", canvas, {50, 0}, {300, 300}, above);
    // A button nested in the upper one is drawn over it.
    makeButton("Nested", &upper->gameObject(), {0, 100}, {100, 50}, child);

    tapCanvas({0, 0});
    EXPECT_EQ(taps(below), 0);
    EXPECT_EQ(taps(above), 1);
    tapCanvas({-120, 0});  // only the lower one is there
    EXPECT_EQ(taps(below), 1);
    tapCanvas({50, 100});
    EXPECT_EQ(taps(child), 1);
    EXPECT_EQ(taps(above), 1);
    tapCanvas({700, 0});  // nothing there
    EXPECT_EQ(taps(below) + taps(above) + taps(child), 3);
}

TEST_F(UiTest, DisabledTargetScriptStillGetsTheCall) {
    GameObject* target = makeTarget("Target");
    target->getComponent<TapCounter>()->setEnabled(false);
    makeButton("B", canvas, {0, 0}, {200, 200}, target);
    tapCanvas({0, 0});
    EXPECT_EQ(taps(target), 1);
}

TEST_F(UiTest, CanvasGroupFlagsDecideWhoGetsTheTap) {
    const struct {
        bool interactable, blocksRaycasts;
        int grouped, below;
    } cases[] = {{true, true, 1, 0}, {false, true, 0, 0}, {true, false, 0, 1}, {false, false, 0, 1}};
    for (const auto& c : cases) {
        GameObject* belowTarget = makeTarget("BelowTarget");
        GameObject* groupedTarget = makeTarget("GroupedTarget");
        GameObject* row = GameObject::create("Row", canvas);
        makeButton("Below", row, {0, 0}, {200, 200}, belowTarget);
        GameObject* panel = GameObject::create("Panel", row);
        CanvasGroup* group = panel->addComponent<CanvasGroup>();
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        makeButton("Grouped", panel, {0, 0}, {200, 200}, groupedTarget);
        tapCanvas({0, 0});
        EXPECT_EQ(taps(groupedTarget), c.grouped) << c.interactable << c.blocksRaycasts;
        EXPECT_EQ(taps(belowTarget), c.below) << c.interactable << c.blocksRaycasts;
        for (GameObject* o : {row, belowTarget, groupedTarget}) GameObject::destroy(o);
        engine.step(1.0 / 30);
    }
}

TEST_F(UiTest, PressOnOneButtonAndReleaseOnAnotherClicksNeither) {
    GameObject* a = makeTarget("A");
    GameObject* b = makeTarget("B");
    Button* left = makeButton("Left", canvas, {-300, 0}, {200, 200}, a);
    DrawProbe* probe = left->gameObject().addComponent<DrawProbe>();
    makeButton("Right", canvas, {300, 0}, {200, 200}, b);
    pointer(PlatformEvent::Kind::PointerDown, canvasPixels({-300, 0}));
    EXPECT_TRUE(left->pressed());
    EXPECT_EQ(probe->scale, Vec2(0.95f, 0.95f));  // press feedback while held
    pointer(PlatformEvent::Kind::PointerUp, canvasPixels({300, 0}));
    EXPECT_FALSE(left->pressed());
    EXPECT_EQ(probe->scale, Vec2(1, 1));
    EXPECT_EQ(taps(a) + taps(b), 0);
    // A tap within one frame (press and release together) still clicks.
    injectTap(canvasPixels({300, 0}));
    engine.step(1.0 / 30);
    EXPECT_EQ(taps(b), 1);
}

// Two clicks between two frames (a slow frame): each is a click where it was made, the second a frame
// later, and the loop is told not to sleep on it.
TEST_F(UiTest, TwoClicksInOneFrameClickBothButtons) {
    GameObject* a = makeTarget("A");
    GameObject* b = makeTarget("B");
    makeButton("Left", canvas, {-300, 0}, {200, 200}, a);
    makeButton("Right", canvas, {300, 0}, {200, 200}, b);
    injectTap(canvasPixels({-300, 0}));
    PlatformEvent move;  // the pointer goes over to the second button before its press
    move.kind = PlatformEvent::Kind::PointerMove;
    const Vec2 right = canvasPixels({300, 0});
    move.position = {right.x, engine.renderer().outputSize().y - right.y};
    engine.input().inject(move);
    injectTap(right);
    engine.step(1.0 / 30);
    EXPECT_EQ(taps(a), 1);
    EXPECT_EQ(taps(b), 0);
    EXPECT_EQ(engine.quietFor(), 0) << "the second click waits for the very next frame";
    engine.step(1.0 / 30);
    EXPECT_EQ(taps(a), 1);
    EXPECT_EQ(taps(b), 1);
    engine.step(1.0 / 30);
    EXPECT_EQ(taps(a) + taps(b), 2) << "each click once";
}

TEST_F(UiTest, ImagesSwallowTapsUnlessTheyBelongToAButton) {
    GameObject* target = makeTarget("Target");
    Button* button = makeButton("B", canvas, {0, 0}, {300, 300}, target);
    // The button's own picture is a child: a tap on it is the button's.
    GameObject* icon = GameObject::create("Icon", &button->gameObject());
    icon->addComponent<Image>();
    tapCanvas({0, 0});
    EXPECT_EQ(taps(target), 1);
    // A backdrop drawn over it blocks the tap ...
    GameObject* backdrop = GameObject::create("Backdrop", canvas);
    backdrop->setSize({1920, 1080});
    Image* dim = backdrop->addComponent<Image>();
    tapCanvas({0, 0});
    EXPECT_EQ(taps(target), 1);
    // ... unless it is no tap target.
    dim->raycastTarget = false;
    tapCanvas({0, 0});
    EXPECT_EQ(taps(target), 2);
    // A button that takes no taps is not clicked.
    button->interactable = false;
    tapCanvas({0, 0});
    EXPECT_EQ(taps(target), 2);
    EXPECT_EQ(topButtonAt(canvasPixels({0, 0})), nullptr);
}

TEST_F(UiTest, HitsFollowTheDrawnTransformThroughTheCamera) {
    GameObject* cameraObject = GameObject::create("Camera");
    cameraObject->setLocalPosition({400, 0, 0});
    cameraObject->addComponent<Camera>()->orthographicSize = 270;  // two pixels per unit
    GameObject* target = makeTarget("Target");
    GameObject* holder = GameObject::create("Holder");  // world space, not on the canvas
    holder->setLocalPosition({300, 0, 0});
    holder->setLocalScale({2, 2, 1});
    Button* button = makeButton("B", holder, {50, 0}, {40, 40}, target);  // world centre (400, 0)
    EXPECT_EQ(buttonCenterPixels(button->gameObject()), Vec2(960, 540));
    // Slid by an animation offset of 100 parent units: drawn (and tapped) 200 units further right.
    button->gameObject().visual().offset = {100, 0};
    const Vec2 center = buttonCenterPixels(button->gameObject());
    EXPECT_EQ(center, Vec2(960 + 400, 540));
    EXPECT_EQ(topButtonAt({960, 540}), nullptr);
    EXPECT_EQ(topButtonAt(center + Vec2(75, -75)), &button->gameObject());  // half size 80 px
    EXPECT_EQ(topButtonAt(center + Vec2(85, 0)), nullptr);
    tap(center, center);
    EXPECT_EQ(taps(target), 1);
}

TEST_F(UiTest, ClickWithAVanishedTargetOrMissingOperationLogsAnError) {
    GameObject* target = makeTarget("Target");
    Button* button = makeButton("B", canvas, {0, 0}, {200, 200}, target);
    button->addBinding(target, "Add", Json::array({5}));
    button->addBinding(target, "NoSuchOperation");
    tapCanvas({0, 0});
    EXPECT_EQ(taps(target), 1);
    EXPECT_EQ(target->getComponent<TapCounter>()->added, 5);
    EXPECT_TRUE(Log::contains("no script on \"Target\" has an operation \"NoSuchOperation\""));
    GameObject::destroy(target);
    engine.step(1.0 / 30);
    Log::clear();
    tapCanvas({0, 0});
    EXPECT_TRUE(Log::contains("button \"Canvas/B\": target \"Target\" of Tap is gone"));
}

TEST_F(UiTest, BindingsResolveWhenTheSceneLoads) {
    const Json good = Json::parse(R"([
        {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
            {"name": "Hud", "components": [{"type": "UiTestTapCounter", "enabled": false}]},
            {"name": "Hint", "size": [120, 120], "components": [{"type": "Button", "onClick": [
                {"target": "Screen/Hud", "call": "Tap"}, {"target": "Screen/Hud", "call": "Add", "args": [2]}]}]}]}])");
    SceneBuilder builder("good.json", fixtures);
    auto roots = builder.buildList(good);
    ASSERT_EQ(builder.error(), "");
    SceneBuilder::goLive(std::move(roots), nullptr);
    GameObject* hint = engine.sceneRoot().find("Screen/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(FieldCodec<ButtonBinding>::encode(hint->getComponent<Button>()->onClick[1]),
              Json::parse(R"({"target": "Screen/Hud", "call": "Add", "args": [2]})"));
    injectTap(buttonCenterPixels(*hint));
    engine.step(1.0 / 30);
    TapCounter* hud = engine.sceneRoot().find("Screen/Hud")->getComponent<TapCounter>();
    EXPECT_EQ(hud->taps, 1);
    EXPECT_EQ(hud->added, 2);

    const struct {
        const char* binding;
        const char* problem;
    } bad[] = {
        {R"({"target": "Canvas/Nope", "call": "Tap"})", "no object at \"Canvas/Nope\""},
        {R"({"target": "Canvas/Hud", "call": "Tapp"})", "has an operation \"Tapp\" taking 0"},
        {R"({"target": "Canvas/Hud", "call": "Add"})", "has an operation \"Add\" taking 0"},
        // Argument kinds are checked with the file, not at the first tap.
        {R"({"target": "Canvas/Hud", "call": "Add", "args": ["two"]})",
         "Add on \"Canvas/Hud\" (UiTestTapCounter): argument 1: expected an integer, got a string"},
        {R"({"target": "Canvas/Hud", "call": "Add", "args": [1.5]})", "argument 1: expected an integer"},
        {R"({"target": "Canvas/Hud", "call": "Tap", "arg": []})", "unknown key \"arg\""},
        {R"({"call": "Tap"})", "expected {\"target\""},
    };
    for (const auto& c : bad) {
        Json scene = Json::parse(R"([{"name": "Canvas", "children": [
            {"name": "Hud", "components": [{"type": "UiTestTapCounter"}]},
            {"name": "B", "components": [{"type": "Button"}]}]}])");
        scene[0]["children"][1]["components"][0]["onClick"] = Json::array({Json::parse(c.binding)});
        SceneBuilder b("bad.json", fixtures);
        EXPECT_TRUE(b.buildList(scene).empty()) << c.binding;
        EXPECT_NE(b.error().find("Button.onClick"), std::string::npos) << b.error();
        EXPECT_NE(b.error().find(c.problem), std::string::npos) << b.error();
    }
}

// ---------------------------------------------------------------------------------------------------
// Camera

TEST_F(UiTest, CameraScreenToWorldRoundTrips) {
    const struct {
        Vec2 output, cameraAt;
        float size;
    } cases[] = {{{1920, 1080}, {0, 0}, 540}, {{1280, 720}, {250, -100}, 270}, {{1000, 1000}, {-30, 40}, 600}};
    for (const auto& c : cases) {
        engine.setRenderer(makeHeadlessRenderer(c.output));
        GameObject* o = GameObject::create("Cam");
        o->setLocalPosition({c.cameraAt.x, c.cameraAt.y, -10});
        Camera* camera = o->addComponent<Camera>();
        camera->orthographicSize = c.size;
        // The view centre is the camera's position, at the centre of the window (screen pixels).
        const Vec2 screen = c.output;
        EXPECT_EQ(camera->worldToScreen(c.cameraAt), screen / 2);
        for (Vec2 world : {Vec2{0, 0}, Vec2{123.5f, -77}, Vec2{-900, 500}}) {
            const Vec2 back = camera->screenToWorld(camera->worldToScreen(world));
            EXPECT_NEAR(back.x, world.x, 1e-3) << c.output.x;
            EXPECT_NEAR(back.y, world.y, 1e-3) << c.output.x;
        }
        // Up in the world is up on the screen (pixels y up), and the view is 2 x size units tall.
        const float ppu = std::min(c.output.x / (c.size * 2 * 16 / 9), c.output.y / (c.size * 2));
        EXPECT_NEAR(camera->worldToScreen(c.cameraAt + Vec2(0, 10)).y - screen.y / 2, 10 * ppu, 1e-3);
        GameObject::destroy(o);
        engine.step(1.0 / 30);
    }
}

// One view model: the reported screen is the whole window the camera draws into. The view shows at
// least the reference area (2 x size high, 16:9 of that wide), exactly that on the short side, and the
// world point under the screen's right edge is orthographic half height x width / height from the camera.
TEST_F(UiTest, CameraFillsTheWindowAtEveryShape) {
    const struct {
        const char* shape;
        Vec2 output;
        float size;
    } cases[] = {{"4:3", {1440, 1080}, 540},  {"16:9", {1920, 1080}, 540}, {"21:9", {2520, 1080}, 540},
                 {"9:16", {1080, 1920}, 540}, {"4:3", {1440, 1080}, 300},  {"21:9", {2520, 1080}, 300},
                 {"9:16", {1080, 1920}, 300}, {"1:1", {1000, 1000}, 540}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shape << " " << c.output.x << "x" << c.output.y << " size " << c.size);
        engine.setRenderer(makeHeadlessRenderer(c.output));
        GameObject* o = GameObject::create("Cam");
        o->setLocalPosition({250, -100, -10});
        Camera* camera = o->addComponent<Camera>();
        camera->orthographicSize = c.size;
        engine.step(1.0 / 30);
        const Vec2 screen = Input::screen();
        EXPECT_EQ(screen, c.output);
        const float halfHeight = camera->orthographicHalfHeight();
        const float halfWidth = halfHeight * screen.x / screen.y;
        EXPECT_GE(halfHeight, c.size - 1e-3);
        EXPECT_GE(halfWidth, c.size * 16 / 9 - 1e-2);
        const bool wide = c.output.x * 9 >= c.output.y * 16;
        EXPECT_NEAR(wide ? halfHeight : halfWidth, wide ? c.size : c.size * 16 / 9, 1e-2);
        EXPECT_NEAR(Camera::screenToWorldPoint({screen.x, screen.y / 2}).x, 250 + halfWidth, 1e-2);
        EXPECT_NEAR(Camera::screenToWorldPoint({0, screen.y / 2}).x, 250 - halfWidth, 1e-2);
        EXPECT_NEAR(Camera::screenToWorldPoint({screen.x / 2, screen.y}).y, -100 + halfHeight, 1e-2);
        EXPECT_NEAR(Camera::screenToWorldPoint({screen.x / 2, 0}).y, -100 - halfHeight, 1e-2);
        // The pointer is reported in the same pixels: a press at the window's top-right corner, in output
        // pixels as a window reports it (y down), reads as the screen's top-right corner.
        PlatformEvent press;
        press.kind = PlatformEvent::Kind::PointerDown;
        press.position = {c.output.x, 0};
        engine.input().inject(press);
        engine.step(1.0 / 30);
        EXPECT_NEAR(Input::pointerPosition().x, screen.x, 1e-3);
        EXPECT_NEAR(Input::pointerPosition().y, screen.y, 1e-3);
        const Vec2 world = Camera::screenToWorldPoint(Input::pointerPosition());
        EXPECT_NEAR(world.x, 250 + halfWidth, 1e-2);
        EXPECT_NEAR(world.y, -100 + halfHeight, 1e-2);
        PlatformEvent release = press;
        release.kind = PlatformEvent::Kind::PointerUp;
        engine.input().inject(release);
        GameObject::destroy(o);
        engine.step(1.0 / 30);
    }
}

TEST_F(UiTest, MainCameraAndDefaultMapping) {
    engine.setRenderer(makeHeadlessRenderer({1000, 1000}));
    // No camera: world space maps like the canvas (the reference fits the width at 1000/1920 pixels per
    // unit, centred), so the reference's corner is at the window's right edge, above the middle.
    EXPECT_EQ(Camera::main(), nullptr);
    const Vec2 corner = Camera::worldToScreenPoint({960, 540});
    EXPECT_NEAR(corner.x, 1000, 1e-3);
    EXPECT_NEAR(corner.y, 500 + 540 * 1000.0f / 1920, 1e-3);
    GameObject* plain = GameObject::create("Plain");
    Camera* first = plain->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    // The default camera maps exactly like the canvas.
    const ViewMapping a = first->mapping({1000, 1000}), b = canvasMapping({1000, 1000});
    EXPECT_EQ(a.focus, b.focus);
    EXPECT_EQ(a.centerPixels, b.centerPixels);
    EXPECT_FLOAT_EQ(a.pixelsPerUnit, b.pixelsPerUnit);
    GameObject* tagged = GameObject::create("Tagged");
    tagged->setTag("MainCamera");
    Camera* main = tagged->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    main->setEnabled(false);
    EXPECT_EQ(Camera::main(), first);
}

// Cameras are known from their creation, but the choice still follows the hierarchy, not that order.
TEST_F(UiTest, MainCameraFollowsHierarchyOrderNotCreationOrder) {
    GameObject* early = GameObject::create("Early");  // first in the hierarchy, camera added last
    GameObject* late = GameObject::create("Late");
    Camera* lateCamera = late->addComponent<Camera>();
    GameObject* child = GameObject::create("Child", early);
    Camera* childCamera = child->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), childCamera) << "Early's subtree comes before Late";
    Camera* earlyCamera = early->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), earlyCamera) << "an object's components come before its children's";
    late->setTag("MainCamera");
    child->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), childCamera) << "the first tagged one in hierarchy order";
    child->setActive(false);
    EXPECT_EQ(Camera::main(), lateCamera);
    late->setSiblingIndex(0);
    child->setActive(true);
    EXPECT_EQ(Camera::main(), lateCamera) << "moved before Early";
    {
        // Another engine's scene has cameras of its own only.
        Engine other(config());
        EXPECT_EQ(Camera::main(), nullptr);
        Camera* otherCamera = GameObject::create("OtherCam")->addComponent<Camera>();
        EXPECT_EQ(Camera::main(), otherCamera);
    }
    EXPECT_EQ(Camera::main(), lateCamera);
    GameObject::destroy(late);
    engine.step(1.0 / 30);
    EXPECT_EQ(Camera::main(), childCamera);
    child->setTag("Untagged");
    EXPECT_EQ(Camera::main(), earlyCamera);
    earlyCamera->setEnabled(false);
    EXPECT_EQ(Camera::main(), childCamera);
}

// ---------------------------------------------------------------------------------------------------
// Drawing pass

// Records the order the drawing pass reaches its objects in.
class OrderProbe : public Component {
public:
    static inline std::vector<std::string>* seen = nullptr;
    void draw(DrawContext&) override {
        if (seen) seen->push_back(gameObject().name());
    }
};

// A nested canvas of a higher sorting order is drawn, and hit, after everything of a lower order, even
// what comes later in the hierarchy (an effect put at the scene root at run time).
TEST_F(UiTest, HigherSortingOrderDrawsAndTakesTapsAboveLaterObjects) {
    std::vector<std::string> seen;
    OrderProbe::seen = &seen;
    const auto probe = [](const std::string& name, GameObject* parent) {
        GameObject* o = GameObject::create(name, parent);
        o->addComponent<OrderProbe>();
        return o;
    };
    probe("Board", canvas);
    GameObject* panel = probe("Panel", canvas);
    panel->addComponent<Canvas>()->sortingOrder = 1;
    probe("PanelText", panel);
    GameObject* top = probe("Top", panel);
    top->addComponent<Canvas>()->sortingOrder = 2;  // nested deeper still
    probe("Hud", canvas);
    GameObject* effect = probe("Effect", nullptr);  // a root object after the canvas
    GameObject* cameraObject = GameObject::create("Camera");
    cameraObject->addComponent<Camera>()->orthographicSize = 540;
    engine.draw();
    EXPECT_EQ(seen, (std::vector<std::string>{"Board", "Hud", "Effect", "Panel", "PanelText", "Top"}));

    // Taps follow the same order: the panel's button wins over a later root button at the same place.
    GameObject* under = makeTarget("Under");
    GameObject* over = makeTarget("Over");
    makeButton("PanelButton", panel, {0, 0}, {200, 200}, over);
    makeButton("EffectButton", effect, {0, 0}, {200, 200}, under);
    tapCanvas({0, 0});
    EXPECT_EQ(taps(over), 1);
    EXPECT_EQ(taps(under), 0);
    // Switched back to order 0, the panel is drawn in hierarchy order again, under the root object.
    panel->getComponent<Canvas>()->sortingOrder = 0;
    tapCanvas({0, 0});
    EXPECT_EQ(taps(under), 1);
    seen.clear();
    engine.draw();
    EXPECT_EQ(seen, (std::vector<std::string>{"Board", "Panel", "PanelText", "Hud", "Effect", "Top"}));
    OrderProbe::seen = nullptr;
}

TEST_F(UiTest, DrawingCarriesTransformAlphaAndSkipsWhatIsOff) {
    GameObject* world = GameObject::create("World");  // drawn through the camera
    world->setLocalPosition({100, 0, 0});
    world->setLocalRotation(90);
    world->setLocalScale({2, 2, 1});
    world->visual().alpha = 0.5f;
    world->addComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* child = GameObject::create("Child", world);
    child->setLocalPosition({10, 0, 0});
    child->visual().offset = {0, 5};
    child->visual().scale = {1.5f, 1.5f};
    DrawProbe* probe = child->addComponent<DrawProbe>();
    GameObject* cameraObject = GameObject::create("Camera");
    cameraObject->addComponent<Camera>()->orthographicSize = 270;
    engine.draw();
    ASSERT_EQ(probe->draws, 1);
    // Local (10, 5) scaled by 2 and turned a quarter: (-10, 20) from the parent.
    EXPECT_NEAR(probe->position.x, 90, 1e-4);
    EXPECT_NEAR(probe->position.y, 20, 1e-4);
    EXPECT_EQ(probe->scale, Vec2(3, 3));
    EXPECT_FLOAT_EQ(probe->rotationDeg, 90);
    EXPECT_FLOAT_EQ(probe->alpha, 0.25f);
    EXPECT_FLOAT_EQ(probe->pixelsPerUnit, 2);
    // Moved onto the canvas it is drawn with the canvas mapping.
    world->setParent(canvas, false);
    engine.draw();
    EXPECT_FLOAT_EQ(probe->pixelsPerUnit, 1);

    const struct {
        const char* what;
        std::function<void()> off, on;
    } cases[] = {
        {"inactive parent", [&] { world->setActive(false); }, [&] { world->setActive(true); }},
        {"disabled component", [&] { probe->setEnabled(false); }, [&] { probe->setEnabled(true); }},
        {"transparent group", [&] { world->getComponent<CanvasGroup>()->alpha = 0; },
         [&] { world->getComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"disabled canvas", [&] { canvas->getComponent<Canvas>()->setEnabled(false); },
         [&] { canvas->getComponent<Canvas>()->setEnabled(true); }},
    };
    for (const auto& c : cases) {
        const int before = probe->draws;
        c.off();
        engine.draw();
        EXPECT_EQ(probe->draws, before) << c.what;
        c.on();
        engine.draw();
        EXPECT_EQ(probe->draws, before + 1) << c.what;
    }
}

// Keeps the faces texts are drawn with.
class FaceRecorder : public Renderer {
public:
    std::vector<FontFace> faces;
    Vec2 outputSize() const override { return {1920, 1080}; }
    void beginFrame(Color) override {}
    void endFrame() override {}
    void drawPicture(const Picture&, const PictureDraw&) override {}
    void drawText(const std::string&, const TextDraw& draw) override { faces.push_back(draw.face); }
    void drawPolyline(const std::vector<Vec2>&, float, float, Color) override {}
    void drawGradientRect(Vec2, Vec2, Color, Color) override {}
    Vec2 measureText(const std::string&, float, FontFace) override { return {}; }
    bool savePng(const std::string&) override { return false; }
    RenderStats stats() const override { return {}; }
};

TEST_F(UiTest, TextDrawsInTheFontItNames) {
    const struct {
        const char* fields;
        FontFace face;
    } good[] = {
        {R"({})", FontFace::Regular},
        {R"({"font": "regular"})", FontFace::Regular},
        {R"({"font": "bold"})", FontFace::Bold},
        {R"({"bold": true})", FontFace::Bold},
        {R"({"bold": false})", FontFace::Regular},
    };
    for (const auto& c : good) {
        Json text = Json::parse(c.fields);
        text["type"] = "Text";
        text["text"] = "Play";
        SceneBuilder builder("fonts.json", fixtures);
        auto roots = builder.buildList(Json::array({{{"name", "Label"}, {"components", Json::array({text})}}}));
        ASSERT_EQ(builder.error(), "") << c.fields;
        ASSERT_EQ(roots.size(), 1u);
        Text* label = roots[0]->getComponent<Text>();
        EXPECT_EQ(label->font, c.face) << c.fields;
        FaceRecorder recorder;
        DrawContext context{recorder, ViewMapping{{0, 0}, {960, 540}, 1}, 1, {}, 0, {1, 1}};
        label->draw(context);
        EXPECT_EQ(recorder.faces, std::vector<FontFace>{c.face}) << c.fields;
    }
    // Only the shipped fonts: another name refuses the file, naming the field.
    SceneBuilder builder("fonts.json", fixtures);
    const Json bad = Json::parse(R"([{"name": "Label", "components": [{"type": "Text", "font": "italic"}]}])");
    EXPECT_TRUE(builder.buildList(bad).empty());
    EXPECT_NE(builder.error().find("Text.font"), std::string::npos) << builder.error();
    EXPECT_NE(builder.error().find("italic"), std::string::npos) << builder.error();
}

TEST_F(UiTest, DrawsImagesTextsAndNotice) {
    GameObject* panel = GameObject::create("Panel", canvas);
    panel->addComponent<Image>();  // no picture: a plain rectangle
    GameObject* label = GameObject::create("Label", panel);
    label->addComponent<Text>()->text = "Play";
    GameObject::create("Blank", panel)->addComponent<Text>();  // empty text draws nothing
    GameObject::create("Frame", panel)->addComponent<Image>()->picture = Picture::shape(ShapeKind::RoundRect);
    engine.draw();
    EXPECT_EQ(engine.renderer().stats().quads, 1);  // the plain rectangle
    EXPECT_EQ(engine.renderer().stats().pictures, 1);
    EXPECT_EQ(engine.renderer().stats().texts, 1);

    engine.setRenderer(makeHeadlessRenderer({1000, 1000}));
    engine.draw();
    EXPECT_EQ(engine.renderer().stats().quads, 1);  // a square window has no bars either

    // A shared text shows a notice pill (a rounded picture and its text) for a while.
    ASSERT_TRUE(engine.services().shareText("Pairo", "I scored 1200"));
    ASSERT_FALSE(engine.services().notice().empty());
    engine.draw();
    EXPECT_EQ(engine.renderer().stats().texts, 2);
    EXPECT_EQ(engine.renderer().stats().pictures, 1 + 1);
    while (Time::realtimeSinceStartup() < engine.services().noticeUntil()) engine.step(0.25);
    engine.draw();
    EXPECT_EQ(engine.renderer().stats().texts, 1);
    EXPECT_EQ(engine.renderer().stats().pictures, 1);
}

// ---------------------------------------------------------------------------------------------------
// Pictures and tile sets in scene files

TEST_F(UiTest, PictureCodec) {
    DecodeContext context;
    context.assetsDir = fixtures;
    const struct {
        const char* json;
        PictureKind kind;
        const char* name;
        std::vector<uint32_t> codepoints;
    } good[] = {
        {R"({"emoji": "1F436"})", PictureKind::Emoji, "1F436", {0x1F436}},
        {R"({"emoji": "1F3F3-FE0F-200D-1F308"})", PictureKind::Emoji, "1F3F3-FE0F-200D-1F308",
         {0x1F3F3, 0xFE0F, 0x200D, 0x1F308}},
        {R"({"emoji": "1f44d 1F3FD", "name": "thumb"})", PictureKind::Emoji, "thumb", {0x1F44D, 0x1F3FD}},
        {R"({"shape": "roundrect", "radius": 0.2, "name": "frame"})", PictureKind::Shape, "frame", {}},
        {R"({"shape": "ring", "thickness": 0.05, "softness": 0.3})", PictureKind::Shape, "ring", {}},
        {R"({"file": "pictures/dot.png"})", PictureKind::File, "dot", {}},
        {"null", PictureKind::None, "", {}},
    };
    for (const auto& c : good) {
        Picture p = Picture::emoji({0x41});
        std::string problem;
        ASSERT_TRUE(FieldCodec<Picture>::decode(Json::parse(c.json), p, context, problem)) << c.json << ": " << problem;
        const PictureKind kind = p.desc() ? p.desc()->kind : PictureKind::None;
        EXPECT_EQ(kind, c.kind) << c.json;
        EXPECT_EQ(p.name(), c.name) << c.json;
        if (c.kind == PictureKind::Emoji) {
            EXPECT_EQ(p.desc()->codepoints, c.codepoints) << c.json;
        }
        // Encoding and decoding again gives the same picture.
        Picture again;
        ASSERT_TRUE(FieldCodec<Picture>::decode(FieldCodec<Picture>::encode(p), again, context, problem)) << problem;
        EXPECT_TRUE(again == p) << c.json;
        EXPECT_EQ(again.name(), p.name()) << c.json;
    }
    Picture shape;
    std::string problem;
    ASSERT_TRUE(FieldCodec<Picture>::decode(Json::parse(R"({"shape": "outline", "radius": 0.3, "thickness": 0.08})"),
                                            shape, context, problem));
    EXPECT_EQ(shape.desc()->shape, ShapeKind::RoundRectOutline);
    EXPECT_FLOAT_EQ(shape.desc()->cornerRadius, 0.3f);
    EXPECT_FLOAT_EQ(shape.desc()->thickness, 0.08f);

    const struct {
        const char* json;
        const char* problem;
    } bad[] = {
        {R"("1F436")", "expected a picture"},
        {R"({"emoji": "1F43G"})", "'G' is not a hex digit"},
        {R"({"emoji": ""})", "no code points"},
        {R"({"emoji": "110000"})", "110000 is not a character code point"},
        {R"({"emoji": 128054})", "emoji: expected hex code points"},
        {R"({"emoji": "1F436", "size": 3})", "unknown key \"size\""},
        {R"({"shape": "star"})", "unknown shape \"star\""},
        {R"({"shape": "roundrect", "radius": 0.8})", "more than half"},
        {R"({"shape": "ring", "thickness": -1})", "outside 0..1"},
        {R"({"shape": "circle", "softness": "soft"})", "softness: expected a number"},
        {R"({"file": "../secret.png"})", "\"..\" may not leave the assets folder"},
        {R"({"file": "pictures/../../x.png"})", "\"..\" may not leave the assets folder"},
        {R"({"file": "/etc/passwd"})", "must be relative to the assets folder"},
        {R"({"file": "pictures/missing.png"})", "no such file"},
    };
    for (const auto& c : bad) {
        Picture kept = Picture::emoji({0x41});
        std::string why;
        EXPECT_FALSE(FieldCodec<Picture>::decode(Json::parse(c.json), kept, context, why)) << c.json;
        EXPECT_NE(why.find(c.problem), std::string::npos) << c.json << " -> " << why;
        EXPECT_EQ(kept.name(), "41") << c.json;  // left alone
    }
}

TEST_F(UiTest, TileSetExpandsIntoEmojiPictures) {
    DecodeContext context;
    context.assetsDir = fixtures;
    std::vector<Picture> pictures;
    std::string problem;
    ASSERT_TRUE(FieldCodec<std::vector<Picture>>::decode(Json::parse(R"({"tileset": "animals"})"), pictures, context,
                                                         problem))
        << problem;
    ASSERT_EQ(pictures.size(), 4u);
    const char* names[] = {"1F436", "1F431", "1F3F3-FE0F-200D-1F308", "1f98a"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pictures[i].name(), names[i]);
        EXPECT_EQ(pictures[i].desc()->kind, PictureKind::Emoji);
    }
    EXPECT_EQ(pictures[2].desc()->codepoints, (std::vector<uint32_t>{0x1F3F3, 0xFE0F, 0x200D, 0x1F308}));
    EXPECT_EQ(pictures[3].desc()->codepoints, std::vector<uint32_t>{0x1F98A});
    // A plain list still works.
    ASSERT_TRUE(FieldCodec<std::vector<Picture>>::decode(Json::parse(R"([{"emoji": "1F431"}, null])"), pictures,
                                                         context, problem));
    EXPECT_EQ(pictures.size(), 2u);

    const struct {
        const char* json;
        const char* problem;
    } bad[] = {
        {R"({"tileset": "nothere"})", "nothere.json: cannot be read"},
        {R"({"tileset": "../tilesets/animals"})", "not a plain name"},
        {R"({"tileset": "broken"})", "emoji 1: 'X' is not a hex digit"},
        {R"({"tileset": 3})", "expected {\"tileset\": \"name\"}"},
    };
    for (const auto& c : bad) {
        std::string why;
        EXPECT_FALSE(FieldCodec<std::vector<Picture>>::decode(Json::parse(c.json), pictures, context, why)) << c.json;
        EXPECT_NE(why.find(c.problem), std::string::npos) << c.json << " -> " << why;
    }
    EXPECT_EQ(pictures.size(), 2u);  // left alone
}

}  // namespace
}  // namespace engine
