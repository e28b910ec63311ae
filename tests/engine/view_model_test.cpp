// The view model at every window shape: the canvas scale and rectangles, anchored interface elements
// (corners, edges, centre, stretches, nesting, pivots, the safe area) and taps on them after a resize.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/viewport.h"
#include "engine/runtime/engine_components.h"
#include "engine/input/input.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/rect_anchor.h"

namespace engine {
namespace {

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2) << what;
}

// The reference always fits whole and centred; the long side gets more canvas.
TEST(ViewModel, ReferenceFitsEveryWindowShape) {
    const struct {
        Vec2 output;
        float scale;
        Vec2 canvas;
    } cases[] = {
        {{1920, 1080}, 1, {1920, 1080}},
        {{1280, 720}, 1280.0f / 1920, {1920, 1080}},
        {{1440, 1080}, 0.75f, {1920, 1440}},
        {{2560, 1080}, 1, {2560, 1080}},
        {{2340, 1080}, 1, {2340, 1080}},
        {{1000, 1000}, 1000.0f / 1920, {1920, 1920}},
        {{1080, 1920}, 0.5625f, {1920, 1920 / 0.5625f}},
    };
    for (const auto& c : cases) {
        const std::string shape = std::to_string(c.output.x) + "x" + std::to_string(c.output.y);
        const Viewport view{c.output, {}};
        EXPECT_FLOAT_EQ(view.canvasScale(), c.scale) << shape;
        expectNear(view.canvasRect().size, c.canvas, shape);
        expectNear(view.canvasRect().center, {0, 0}, shape);
        // The canvas mapping puts the canvas rectangle's corners on the window's corners.
        const ViewMapping canvas = canvasMapping(c.output);
        expectNear(canvas.toPixels(view.canvasRect().min()), {0, c.output.y}, shape + " bottom-left");
        expectNear(canvas.toPixels(view.canvasRect().max()), {c.output.x, 0}, shape + " top-right");
    }
    // An empty output keeps the reference rather than dividing by zero.
    EXPECT_EQ(Viewport{}.canvasScale(), 0);
    EXPECT_EQ(Viewport{}.canvasRect().size, referenceCanvasSize);
}

TEST(ViewModel, SafeAreaInsetsTheCanvasRectangle) {
    // 2340 x 1080 at scale 1: a notch of 90 px on the left and a bar of 40 px at the bottom.
    const Viewport notch{{2340, 1080}, {90, 0, 0, 40}};
    expectNear(notch.safeCanvasRect().min(), {-1170 + 90, -540 + 40}, "notch min");
    expectNear(notch.safeCanvasRect().max(), {1170, 540}, "notch max");
    // Insets count in pixels: at half scale they are twice as many canvas units.
    const Viewport half{{960, 540}, {0, 10, 0, 0}};
    expectNear(half.safeCanvasRect().max(), {960, 540 - 20}, "half scale");
    // Insets larger than the window leave a line in the middle, never an inverted rectangle.
    const Viewport silly{{100, 100}, {80, 0, 80, 0}};
    EXPECT_EQ(silly.safeCanvasRect().size.x, 0);
    EXPECT_NEAR(silly.safeCanvasRect().center.x, 0, 1e-3);
}

class AnchorTest : public ::testing::Test {
protected:
    AnchorTest() : engine({}) {
        Log::setEcho(false);
        registerEngineComponents();
        canvas = GameObject::create("Canvas");
        canvas->addComponent<Canvas>();
    }
    ~AnchorTest() override { Log::setEcho(true); }

    // An element placed as a scene would place it on the reference, with an anchor.
    GameObject* element(GameObject* parent, Vec2 at, Vec2 size, Vec2 min, Vec2 max, Vec2 pivot = {0.5f, 0.5f},
                        bool safe = true) {
        GameObject* o = GameObject::create("E", parent);
        o->setLocalPosition({at.x, at.y, 3});
        o->setSize(size);
        RectAnchor* a = o->addComponent<RectAnchor>();
        a->anchorMin = min;
        a->anchorMax = max;
        a->pivot = pivot;
        a->safeArea = safe;
        return o;
    }
    void resize(Vec2 output, EdgeInsets insets = {}) {
        engine.setRenderer(makeHeadlessRenderer(output));
        engine.renderer().setSafeAreaInsets(insets);
        engine.step(1.0 / 30);
    }
    static Vec2 at(const GameObject* o) { return {o->localPosition().x, o->localPosition().y}; }

    Engine engine;
    GameObject* canvas = nullptr;
};

// Each kind of anchor on each window shape: the element keeps its distance (in canvas units) to its
// anchor point of the window, and stretched axes keep their edges' distances to the window's edges.
TEST_F(AnchorTest, EachAnchorKindFollowsTheWindow) {
    struct Kind {
        const char* name;
        Vec2 min, max, at, size;
    };
    // Placed on the 1920 x 1080 reference: 40 units in from the corner or edge they are anchored to.
    const Kind kinds[] = {
        {"top-left corner", {0, 1}, {0, 1}, {-960 + 40 + 100, 540 - 40 - 30}, {200, 60}},
        {"top-right corner", {1, 1}, {1, 1}, {960 - 40 - 100, 540 - 40 - 30}, {200, 60}},
        {"bottom-left corner", {0, 0}, {0, 0}, {-960 + 40 + 100, -540 + 40 + 30}, {200, 60}},
        {"bottom-right corner", {1, 0}, {1, 0}, {960 - 40 - 100, -540 + 40 + 30}, {200, 60}},
        {"top edge", {0.5f, 1}, {0.5f, 1}, {120, 540 - 40 - 30}, {200, 60}},
        {"left edge", {0, 0.5f}, {0, 0.5f}, {-960 + 40 + 100, -50}, {200, 60}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {980, 640}},
        {"stretch across the top", {0, 1}, {1, 1}, {0, 478}, {1920, 124}},
        {"stretch everywhere", {0, 0}, {1, 1}, {0, 0}, {2400, 1500}},
    };
    const Vec2 shapes[] = {{1920, 1080}, {1000, 1000}, {1280, 720}, {2560, 1080}, {2340, 1080}, {1080, 1920}};
    for (const Kind& k : kinds) {
        GameObject* e = element(canvas, k.at, k.size, k.min, k.max);
        for (Vec2 shape : shapes) {
            resize(shape);
            const std::string what = std::string(k.name) + " at " + std::to_string(shape.x) + "x" + std::to_string(shape.y);
            const Rect window = engine.renderer().viewport().canvasRect();
            const Vec2 grow = window.size - referenceCanvasSize;  // extra canvas units
            // Anchor points move by the anchor fraction of the growth (from the centre, which stays).
            const Vec2 moveMin{(k.min.x - 0.5f) * grow.x, (k.min.y - 0.5f) * grow.y};
            const Vec2 moveMax{(k.max.x - 0.5f) * grow.x, (k.max.y - 0.5f) * grow.y};
            const Vec2 low = k.at - k.size / 2 + moveMin, high = k.at + k.size / 2 + moveMax;
            expectNear(at(e), (low + high) / 2, what + " centre");
            expectNear(e->size(), high - low, what + " size");
            EXPECT_EQ(e->localPosition().z, 3) << what;
            // Whatever the shape, the element is inside the window (the backdrop covers it).
            const Rect placed{at(e), e->size()};
            if (k.min == Vec2{0, 0} && k.max == Vec2{1, 1}) {
                EXPECT_LE(placed.min().x, window.min().x) << what;
                EXPECT_GE(placed.max().y, window.max().y) << what;
            } else {
                EXPECT_GE(placed.min().x, window.min().x - 1e-2) << what;
                EXPECT_LE(placed.max().x, window.max().x + 1e-2) << what;
                EXPECT_GE(placed.min().y, window.min().y - 1e-2) << what;
                EXPECT_LE(placed.max().y, window.max().y + 1e-2) << what;
            }
        }
        GameObject::destroy(e);
        resize({1920, 1080});
    }
}

// A child anchored in a stretching parent follows the parent's rectangle, not the window's.
TEST_F(AnchorTest, NestedAnchorsFollowTheirParent) {
    GameObject* bar = element(canvas, {0, 478}, {1920, 124}, {0, 1}, {1, 1});
    GameObject* button = element(bar, {880, 0}, {110, 110}, {1, 0.5f}, {1, 0.5f});
    GameObject* plain = GameObject::create("Plain", bar);  // no anchor: stays at its place from the centre
    plain->setLocalPosition({-300, 0, 0});
    resize({2560, 1080});
    expectNear(bar->size(), {2560, 124}, "bar");
    expectNear(at(button), {880 + 320, 0}, "button at the bar's right end");
    expectNear(at(plain), {-300, 0}, "plain child");
    resize({1000, 1000});
    expectNear(at(bar), {0, 960 - 62}, "bar at the top of a square window");
    expectNear(at(button), {880, 0}, "button");
}

// A script that resizes an element grows it about its pivot; one that moves it keeps the move against
// its anchor at the next resize.
TEST_F(AnchorTest, PivotAndScriptChanges) {
    // Right edge, pivot on the right: a wider label grows to the left and stays flush with the edge.
    GameObject* label = element(canvas, {960 - 40 - 100, 0}, {200, 50}, {1, 0.5f}, {1, 0.5f}, {1, 0.5f});
    GameObject* centred = element(canvas, {960 - 40 - 100, 100}, {200, 50}, {1, 0.5f}, {1, 0.5f});
    resize({2560, 1080});
    expectNear(at(label), {1280 - 40 - 100, 0}, "label");
    label->setSize({400, 50});
    centred->setSize({400, 50});
    engine.step(1.0 / 30);
    expectNear(at(label), {1280 - 40 - 200, 0}, "pivot right: the right edge stays");
    expectNear(at(centred), {1280 - 40 - 100, 100}, "pivot centre: the centre stays");
    // Moved by a script 100 units left of where it was: still 100 further from the edge on any window.
    label->setLocalPosition({1280 - 40 - 300, 0, 0});
    resize({1920, 1080});
    expectNear(at(label), {960 - 40 - 300, 0}, "moved label");
    expectNear(label->size(), {400, 50}, "size kept");
}

// Elements in the safe area keep clear of the insets; backdrops still reach the window's edges.
TEST_F(AnchorTest, SafeAreaKeepsButtonsClearOfTheNotch) {
    GameObject* corner = element(canvas, {-960 + 100, 540 - 60}, {120, 80}, {0, 1}, {0, 1});
    GameObject* backdrop = element(canvas, {0, 0}, {1920, 1080}, {0, 0}, {1, 1}, {0.5f, 0.5f}, false);
    resize({2340, 1080}, {120, 30, 0, 0});
    expectNear(at(corner), {-1170 + 120 + 100, 540 - 30 - 60}, "corner button");
    expectNear(backdrop->size(), {2340, 1080}, "backdrop");
    expectNear(at(backdrop), {0, 0}, "backdrop centre");
}

// A resize is laid out before the frame's taps: a button anchored to the top-right corner answers a tap
// at the window's top-right corner right after the window changed shape.
TEST_F(AnchorTest, TapsReachAnchoredButtonsRightAfterAResize) {
    GameObject* e = element(canvas, {960 - 60, 540 - 60}, {100, 100}, {1, 1}, {1, 1});
    Button* button = e->addComponent<Button>();
    const Vec2 shapes[] = {{2560, 1080}, {1000, 1000}, {1080, 1920}, {1280, 720}};
    for (Vec2 shape : shapes) {
        engine.setRenderer(makeHeadlessRenderer(shape));
        const float scale = Viewport{shape, {}}.canvasScale();
        // 60 canvas units in from the corner, in screen pixels (y up).
        const Vec2 corner{shape.x - 60 * scale, shape.y - 60 * scale};
        PlatformEvent down;
        down.kind = PlatformEvent::Kind::PointerDown;
        down.position = {corner.x, shape.y - corner.y};
        engine.input().inject(down);
        engine.step(1.0 / 30);
        EXPECT_TRUE(button->pressed()) << shape.x << "x" << shape.y;
        expectNear(buttonCenterPixels(*e), corner, "button centre");
        PlatformEvent up = down;
        up.kind = PlatformEvent::Kind::PointerUp;
        engine.input().inject(up);
        engine.step(1.0 / 30);
    }
}

// Scene files carry anchors like any component; a bad value refuses the file with the field named.
TEST_F(AnchorTest, SceneFilesCarryAnchors) {
    SceneBuilder good("anchors.json", "");
    auto roots = good.buildList(Json::parse(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Corner", "position": [860, 490], "size": [100, 50],
         "components": [{"type": "RectAnchor", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1]}]}]}])"));
    ASSERT_EQ(roots.size(), 1u) << good.error();
    const RectAnchor* a = roots[0]->child(0)->getComponent<RectAnchor>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->anchorMin, Vec2(1, 1));
    EXPECT_EQ(a->pivot, Vec2(1, 1));
    EXPECT_TRUE(a->safeArea);
    SceneBuilder bad("anchors.json", "");
    EXPECT_TRUE(bad.buildList(Json::parse(R"([{"name": "A", "components": [{"type": "RectAnchor", "anchorMin": "top"}]}])"))
                    .empty());
    EXPECT_NE(bad.error().find("RectAnchor.anchorMin"), std::string::npos) << bad.error();
}

// Anchors far outside the parent would overflow into infinities: the element stays put, one error says why.
TEST_F(AnchorTest, OutOfRangeAnchorsPlaceNothing) {
    Log::clear();
    GameObject* e = element(canvas, {100, 50}, {80, 40}, {3e38f, 0}, {3e38f, 0});
    resize({2560, 1080});
    resize({1000, 1000});
    expectNear(at(e), {100, 50}, "unmoved");
    int errors = 0;
    for (const auto& line : Log::lines()) errors += line.text.find("RectAnchor on Canvas/E") != std::string::npos;
    EXPECT_EQ(errors, 1);
}

// The hold is upright only clearly taller than wide. An element with an upright design takes it there
// (anchors, place and size on the 1920 x 3413 upright canvas, scale), follows the window's height
// upright, and takes its landscape design back when the window turns again; its child, anchored in it,
// keeps to its parent's rectangle in both.
TEST_F(AnchorTest, AnUprightDesignIsTakenOnUprightWindowsAndLeftOnTurningBack) {
    struct Shape {
        Vec2 output;
        bool upright;
    } holds[] = {{{1920, 1080}, false}, {{1000, 1000}, false}, {{1000, 1190}, false},
                 {{1000, 1210}, true},  {{1080, 1920}, true},  {{390, 844}, true}};
    for (const Shape& s : holds)
        EXPECT_EQ((Viewport{s.output, {}}.upright()), s.upright) << s.output.x << "x" << s.output.y;

    // Landscape: top-right, 110 square. Upright: centred on the bottom edge, 200 up, 240 square, scale 2.
    GameObject* button = element(canvas, {880, 478}, {110, 110}, {1, 1}, {1, 1});
    RectAnchor* a = button->getComponent<RectAnchor>();
    a->upright = true;
    a->uprightAnchorMin = a->uprightAnchorMax = {0.5f, 0};
    a->uprightPosition = {0, -uprightCanvasSize.y / 2 + 200};
    a->uprightSize = {240, 240};
    a->uprightScale = 2;
    GameObject* badge = element(button, {40, 40}, {46, 46}, {1, 1}, {1, 1});
    for (int round = 0; round < 2; ++round) {
        resize({1920, 1080});
        expectNear(at(button), {880, 478}, "landscape");
        expectNear(button->size(), {110, 110}, "landscape size");
        EXPECT_EQ(button->localScale().x, 1);
        expectNear(at(badge), {40, 40}, "badge, landscape");
        resize({1080, 1920});  // the canvas is 1920 x 3413 here: the upright design as it stands
        expectNear(at(button), {0, -uprightCanvasSize.y / 2 + 200}, "9:16");
        expectNear(button->size(), {240, 240}, "9:16 size");
        EXPECT_EQ(button->localScale().x, 2);
        expectNear(at(badge), {40 + 65, 40 + 65}, "badge keeps to its parent's top-right corner");
        resize({390, 844});  // taller: the bottom edge moves down, the button with it
        const float bottom = engine.renderer().viewport().canvasRect().min().y;
        expectNear(at(button), {0, bottom + 200}, "390x844");
    }
}

// A window twice as wide as tall or more is wide (short); a 16:9 or 21:10 one is not. An element with a
// wide design takes its place, size and scale there, against its landscape anchors (so it still follows
// its corner as the window widens), an upright design upright, and the landscape one back at 16:9.
TEST_F(AnchorTest, AWideDesignIsTakenOnShortWindowsOnly) {
    struct Shape {
        Vec2 output;
        bool wide;
    } holds[] = {
        {{1920, 1080}, false}, {{2100, 1080}, false}, {{2160, 1080}, true}, {{844, 390}, true}, {{390, 844}, false}};
    for (const Shape& s : holds) EXPECT_EQ((Viewport{s.output, {}}.wide()), s.wide) << s.output.x << "x" << s.output.y;

    // Its fields set before it is first laid out, as a scene sets them.
    GameObject* button = GameObject::create("E", canvas);
    button->setActive(false);
    button->setLocalPosition({880, 478, 3});
    button->setSize({110, 110});
    RectAnchor* a = button->addComponent<RectAnchor>();
    a->anchorMin = a->anchorMax = {1, 1};
    a->upright = true;
    a->uprightAnchorMin = a->uprightAnchorMax = {0.5f, 0};
    a->uprightPosition = {0, -uprightCanvasSize.y / 2 + 200};
    a->uprightScale = 2;
    a->wide = true;
    a->widePosition = {850, 466};
    a->wideSize = {120, 120};
    a->wideScale = 1.3f;
    button->setActive(true);
    for (int round = 0; round < 2; ++round) {
        resize({1920, 1080});
        expectNear(at(button), {880, 478}, "landscape");
        EXPECT_EQ(button->localScale().x, 1);
        resize({2160, 1080});  // 2:1, the canvas 2160 wide: the wide design as it stands
        expectNear(at(button), {850 + 120, 466}, "2:1");
        expectNear(button->size(), {120, 120}, "2:1 size");
        EXPECT_EQ(button->localScale().x, 1.3f);
        resize({844, 390});  // wider: the right edge moves out, the button with it
        const float right = engine.renderer().viewport().canvasRect().max().x;
        expectNear(at(button), {right - 960 + 850, 466}, "844x390");
        resize({390, 844});
        EXPECT_EQ(button->localScale().x, 2);
    }
}

// An upright design with anchors far outside the parent places nothing either, and says so once.
TEST_F(AnchorTest, OutOfRangeUprightAnchorsPlaceNothing) {
    Log::clear();
    GameObject* e = element(canvas, {100, 50}, {80, 40}, {0.5f, 0.5f}, {0.5f, 0.5f});
    RectAnchor* a = e->getComponent<RectAnchor>();
    a->upright = true;
    a->uprightAnchorMin = a->uprightAnchorMax = {3e38f, 0};
    a->uprightPosition = {0, 300};
    resize({1080, 1920});
    resize({390, 844});
    expectNear(at(e), {100, 50}, "unmoved");
    int errors = 0;
    for (const auto& line : Log::lines()) errors += line.text.find("RectAnchor on Canvas/E") != std::string::npos;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace engine
