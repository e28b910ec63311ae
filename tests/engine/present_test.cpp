// Frames drawn only when they change: a frame record tells every drawn value apart, the SDL renderer
// draws a frame only when its record differs from the one on screen, and each property a scene draws
// reaches the pixels in the very next frame.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/runtime/engine_components.h"
#include "engine/render/frame_record.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Everything one small frame draws, as plain values a case can change.
struct FrameValues {
    // The base gradient further down is centred on this output and has the same size, which is why
    // it covers exactly one screen in the coverage checks.
    Vec2 output{320, 180};
    Color clear = Color::black();
    Picture picture = Picture::shape(ShapeKind::RoundRect, 0.2f);
    PictureDraw pictureDraw{{100, 80}, {60, 40}, 0, Color::hex(0xFFF6E5)};
    std::string text = "Score 10";
    TextDraw textDraw{{160, 20}, {200, 30}, 24};
    std::vector<Vec2> line{{10, 10}, {50, 10}, {50, 60}};
    float lineWidth = 6;
    float lineEndWidth = 6;
    Color lineColor = Color::hex(0x3FE0FF);
    Vec2 gradientCenter{160, 90}, gradientSize{320, 180};
    Color gradientTop = Color::hex(0x0E3B43), gradientBottom = Color::hex(0x1B1F4B);

    // Records four draws in a fixed order: gradient, picture, text, line. The prefix and coverage
    // tests count on these positions, so a new draw or another order here changes their expected
    // numbers. Tests also record into the same FrameRecord again, relying on begin() to start it
    // over.
    void record(FrameRecord& r) const {
        r.begin(output, clear);
        r.addGradient(gradientCenter, gradientSize, gradientTop, gradientBottom);
        r.addPicture(picture, pictureDraw);
        r.addText(text, textDraw);
        r.addPolyline(line, lineWidth, lineEndWidth, lineColor);
    }
};

TEST(FrameRecordTest, EveryDrawnValueTellsFramesApart) {
    // Each case changes one thing in a copy of the base values, so a failure names the value that
    // the record failed to tell apart.
    const struct {
        const char* what;
        std::function<void(FrameValues&)> change;
    } cases[] = {
        {"output size", [](FrameValues& f) { f.output.x = 321; }},
        {"clear colour", [](FrameValues& f) { f.clear = Color::hex(0x010000); }},
        {"picture", [](FrameValues& f) { f.picture = Picture::shape(ShapeKind::Circle); }},
        {"picture shape settings", [](FrameValues& f) { f.picture = Picture::shape(ShapeKind::RoundRect, 0.21f); }},
        {"picture position", [](FrameValues& f) { f.pictureDraw.center.y += 0.25f; }},
        {"picture size", [](FrameValues& f) { f.pictureDraw.size.x += 1; }},
        {"picture rotation", [](FrameValues& f) { f.pictureDraw.rotationDeg = 1; }},
        {"picture tint", [](FrameValues& f) { f.pictureDraw.tint.g = 0.5f; }},
        {"picture opacity", [](FrameValues& f) { f.pictureDraw.tint.a = 0.99f; }},
        {"fill method", [](FrameValues& f) { f.pictureDraw.fill = FillMethod::Radial360; }},
        {"fill amount", [](FrameValues& f) { f.pictureDraw.fillAmount = 0.5f; }},
        {"aspect", [](FrameValues& f) { f.pictureDraw.preserveAspect = true; }},
        {"text", [](FrameValues& f) { f.text = "Score 11"; }},
        {"text position", [](FrameValues& f) { f.textDraw.center.x -= 1; }},
        {"text box", [](FrameValues& f) { f.textDraw.boxSize.y = 31; }},
        {"text size", [](FrameValues& f) { f.textDraw.pixelSize = 25; }},
        {"text face", [](FrameValues& f) { f.textDraw.face = FontFace::Bold; }},
        {"text alignment", [](FrameValues& f) { f.textDraw.align = TextAlign::Left; }},
        {"text colour", [](FrameValues& f) { f.textDraw.color = Color::hex(0xFF0000); }},
        {"text rotation", [](FrameValues& f) { f.textDraw.rotationDeg = 5; }},
        {"line point", [](FrameValues& f) { f.line[1].y = 11; }},
        {"line length", [](FrameValues& f) { f.line.push_back({80, 60}); }},
        {"line width", [](FrameValues& f) { f.lineWidth = 7; }},
        {"line end width", [](FrameValues& f) { f.lineEndWidth = 2; }},
        {"line colour", [](FrameValues& f) { f.lineColor.a = 0.5f; }},
        {"gradient place", [](FrameValues& f) { f.gradientCenter.y = 91; }},
        {"gradient size", [](FrameValues& f) { f.gradientSize.x = 300; }},
        {"gradient colours", [](FrameValues& f) { f.gradientBottom = f.gradientTop; }},
    };
    const FrameValues base;
    FrameRecord a, b;
    base.record(a);
    base.record(b);
    // This has to hold first: if equal draws gave unequal records, the inequality checks in the
    // loop would pass without proving anything.
    ASSERT_TRUE(a == b) << "the same draws make equal records";
    for (const auto& c : cases) {
        // A new copy per case keeps one change from carrying over into the next.
        FrameValues changed = base;
        c.change(changed);
        changed.record(b);
        EXPECT_FALSE(a == b) << c.what;
        // A shared prefix that stops short of the end shows where the change sits. A changed line
        // still shares the three draws before it, out of four, while a changed gradient shares
        // none.
        EXPECT_LT(a.commonPrefix(b), a.size()) << c.what << ": a backdrop holding it would go stale";
    }

    // Order matters too: the same draws the other way round paint differently.
    b.begin(base.output, base.clear);
    // The picture now comes before the gradient, with the values of both untouched.
    b.addPicture(base.picture, base.pictureDraw);
    b.addGradient(base.gradientCenter, base.gradientSize, base.gradientTop, base.gradientBottom);
    b.addText(base.text, base.textDraw);
    // Both base widths are 6, so the form with a single width describes the same even line and
    // order stays the difference under test.
    b.addPolyline(base.line, base.lineWidth, base.lineColor);
    EXPECT_FALSE(a == b) << "order";
    // Two texts whose bytes run together the same way still differ.
    a.begin(base.output, base.clear);
    // Both frames join up to "abc" with the same TextDraw, so just the boundary between the two
    // texts can tell them apart.
    a.addText("ab", base.textDraw);
    a.addText("c", base.textDraw);
    b.begin(base.output, base.clear);
    b.addText("a", base.textDraw);
    b.addText("bc", base.textDraw);
    EXPECT_FALSE(a == b) << "text boundaries";
}

// The draws are mixed by kind, with two texts and two lines apart from each other, so a replay
// that grouped them by kind would give another journal.
TEST(FrameRecordTest, ReplayGivesTheDrawsBackInOrder) {
    // Turns each replayed draw into one line of text holding a telltale value or two, so that
    // order and content are compared in one go.
    struct Journal final : FrameRecord::Sink {
        std::vector<std::string> lines;
        void picture(const Picture& p, const PictureDraw& d) override {
            lines.push_back("picture " + p.name() + " " + std::to_string(static_cast<int>(d.center.x)));
        }
        void text(const std::string& t, const TextDraw& d) override {
            lines.push_back("text " + t + " " + std::to_string(static_cast<int>(d.pixelSize)));
        }
        // The point count and the last x show that each line gets its own points back: two points
        // ending at 5, then three ending at 9. Reading back() needs at least one point, which both
        // lines have.
        void polyline(const std::vector<Vec2>& p, float w, float, Color) override {
            lines.push_back("line " + std::to_string(p.size()) + " " + std::to_string(static_cast<int>(w)) + " " +
                            std::to_string(static_cast<int>(p.back().x)));
        }
        void gradient(Vec2 c, Vec2, Color, Color) override {
            lines.push_back("gradient " + std::to_string(static_cast<int>(c.y)));
        }
    } journal;
    FrameRecord r;
    r.begin({100, 100}, Color::black());
    r.addText("one", TextDraw{{0, 0}, {1, 1}, 12});
    r.addPolyline({{0, 0}, {5, 5}}, 2, Color::white());
    // The fifth argument names the picture, so the journal shows that the name survives recording
    // and replay.
    r.addPicture(Picture::shape(ShapeKind::Circle, 0, 0, 0, "dot"), PictureDraw{{7, 7}, {3, 3}});
    r.addPolyline({{1, 1}, {2, 2}, {9, 3}}, 4, Color::white());
    r.addText("two", TextDraw{{0, 0}, {1, 1}, 14});
    r.addGradient({50, 50}, {100, 100}, Color::black(), Color::white());
    r.replay(journal);
    const std::vector<std::string> expected = {"text one 12",   "line 2 2 5",  "picture dot 7",
                                               "line 3 4 9",    "text two 14", "gradient 50"};
    EXPECT_EQ(journal.lines, expected);
    // The size counts draws, one for each journal line; begin() adds nothing to it.
    EXPECT_EQ(r.size(), expected.size());
}

TEST(FrameRecordTest, PrefixesAreSharedDrawForDraw) {
    const FrameValues base;
    FrameRecord a, b, prefix;
    base.record(a);
    FrameValues moved = base;
    moved.line[1].y = 11;  // only the last draw differs
    moved.record(b);
    // Gradient, picture and text are shared; the moved point is in the fourth draw.
    EXPECT_EQ(a.commonPrefix(b), 3u);
    EXPECT_EQ(a.commonPrefix(a), a.size());

    // Two draws are the gradient and the picture. Both frames begin with them, since a and b first
    // differ at the fourth draw.
    prefix.assignPrefix(a, 2);
    EXPECT_EQ(prefix.size(), 2u);
    EXPECT_TRUE(a.startsWith(prefix));
    EXPECT_TRUE(b.startsWith(prefix));
    FrameValues recoloured = base;
    // The tint belongs to the picture, the second draw, so just the gradient is still shared and a
    // prefix of two no longer fits.
    recoloured.pictureDraw.tint.a = 0.5f;
    recoloured.record(b);
    EXPECT_FALSE(b.startsWith(prefix)) << "the second draw changed";
    b.begin(base.output, Color::hex(0x000001));
    EXPECT_EQ(a.commonPrefix(b), 0u) << "another clear colour shares nothing";
    prefix.assignPrefix(a, 99);
    EXPECT_TRUE(prefix == a) << "a prefix longer than the record is all of it";

    // Coverage: the full-screen gradient is one screen, the 60x40 picture a little more, lines nothing,
    // and whatever lies off the output is not counted.
    EXPECT_FLOAT_EQ(a.coverage(1), 1.0f);
    // coverage(n) adds up the area of the first n draws, measured in screens: 60 * 40 is 2400 of
    // 57600 pixels, about 0.042 on top of the gradient's 1.
    EXPECT_FLOAT_EQ(a.coverage(2), 1.0f + 60 * 40 / (320.0f * 180.0f));
    // The fourth draw is the line, so counting it as well must leave the sum where it was.
    EXPECT_FLOAT_EQ(a.coverage(4), a.coverage(3));
    FrameRecord off;
    off.begin({100, 100}, Color::black());
    off.addPicture(Picture::shape(ShapeKind::Rect), {{0, 0}, {100, 100}});
    off.addPicture(Picture::shape(ShapeKind::Rect), {{500, 50}, {100, 100}});
    // The first square is centred on the output's corner, so 50x50 of it is on screen: 2500 of
    // 10000 pixels, or 0.25. The second starts at x = 450 and adds nothing.
    EXPECT_FLOAT_EQ(off.coverage(2), 0.25f);
}

// Exact comparison with no tolerance. The sizes are compared too, because a 2x8 and a 4x4 image
// hold the same number of bytes.
bool samePixels(const FrameImage& a, const FrameImage& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

TEST(PresentTest, DrawsAFrameOnlyWhenItDiffersFromTheOneShown) {
    // Earlier log lines would upset the count of refused draws at the end.
    Log::clear();
    auto r = makeSoftwareRenderer({64, 64});
    const Picture square = Picture::shape(ShapeKind::Rect);
    // Runs one whole frame with a single square and tells whether it was really drawn. The tint is
    // the one thing that varies, so it alone decides whether two frames are alike.
    auto frame = [&](Color tint) {
        r->beginFrame(Color::black());
        r->drawPicture(square, {{32, 32}, {20, 20}, 0, tint});
        r->endFrame();
        return r->stats().presented;
    };
    EXPECT_TRUE(frame(Color::white()));
    const FrameImage white = r->readFrame();
    EXPECT_FALSE(frame(Color::white())) << "an unchanged frame is drawn again";
    EXPECT_EQ(r->stats().pictures, 1) << "the draws are still counted";
    // After a skipped frame the image read back is still the last one drawn.
    EXPECT_TRUE(samePixels(r->readFrame(), white));
    EXPECT_TRUE(frame(Color::hex(0xFF0000)));
    EXPECT_GT(r->readFrame().at(32, 32).r, 0.9f);
    EXPECT_LT(r->readFrame().at(32, 32).g, 0.1f);
    // The comparison is with the frame on screen, which is red by now, and not with white frames
    // shown earlier.
    EXPECT_TRUE(frame(Color::white())) << "going back is a change as well";
    EXPECT_TRUE(samePixels(r->readFrame(), white));

    // A draw outside a frame is refused with one line, and does not leak into the next frame.
    r->drawPicture(square, {{10, 10}, {8, 8}});
    r->drawPicture(square, {{10, 10}, {8, 8}});
    EXPECT_EQ(Log::take().size(), 1u);
    // White is still on screen. Had a stray square joined this frame, its record would differ and
    // the frame would be drawn.
    EXPECT_FALSE(frame(Color::white()));
}

// A scene with one of each drawn thing on the canvas and in the world, drawn into a software target.
class SceneChangeTest : public ::testing::Test {
public:
    // Builds the whole scene once per test. The parts a case wants to change are kept in members;
    // the rest is reached through them or left alone.
    SceneChangeTest() : engine(EngineConfig{}) {
        // Echo is a global log setting, so the destructor has to turn it back on for the tests
        // that follow.
        Log::setEcho(false);
        registerEngineComponents();
        engine.setRenderer(makeSoftwareRenderer({320, 180}));
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<Canvas>();
        panel = GameObject::create("Panel", canvas);
        panel->setLocalPosition({-500, 200, 0});
        panel->setSize({300, 200});
        image = panel->addComponent<Image>();
        image->picture = Picture::shape(ShapeKind::RoundRect, 0.2f);
        image->color = Color::hex(0xFFC83D);
        GameObject* label = GameObject::create("Label", canvas);
        label->setLocalPosition({300, 300, 0});
        label->setSize({800, 200});
        text = label->addComponent<Text>();
        text->text = "Pairo";
        text->fontSize = 150;
        // The bar hangs under the group, so a change of the group's alpha can show up in the bar's
        // pixels.
        group = GameObject::create("Group", canvas)->addComponent<CanvasGroup>();
        GameObject* bar = GameObject::create("Bar", &group->gameObject());
        bar->setLocalPosition({0, -300, 0});
        bar->setSize({1200, 120});
        fill = bar->addComponent<Image>();
        // A fill method has to be set for the later change of fillAmount to cut anything off the
        // bar.
        fill->fillMethod = FillMethod::Horizontal;
        fill->color = Color::hex(0x3FE0FF);
        // The line and the sparks are created without the canvas as parent, which makes them the
        // world part of the scene.
        line = GameObject::create("Link")->addComponent<LineRenderer>();
        line->positions = {{-800, -450, 0}, {-400, -450, 0}, {-400, -100, 0}};
        line->setWidth(30);
        sparks = GameObject::create("Sparks")->addComponent<ParticleSystem>();
        sparks->playOnAwake = false;
        sparks->gameObject().setLocalPosition({500, -200, 0});
        sparks->startSize = 60;
        sparks->speed = 50;
        // Five seconds are 300 steps of 1/60 s, so a spark started by a case is still alive in the
        // very next frame.
        sparks->lifetime = 5;
        // Live sparks would move from step to step and break the check that a still scene is not
        // drawn again.
        sparks->stop(true);  // it was told to play when it was added
    }
    ~SceneChangeTest() override { Log::setEcho(true); }

    // Advances the engine by one frame of 1/60 s and tells whether the renderer drew it or found
    // it unchanged.
    bool step() {
        engine.step(1.0 / 60);
        return engine.renderer().stats().presented;
    }

    // Declared before the pointers and set up before the constructor body, which needs it to
    // install the renderer. The fixture keeps plain pointers to scene objects and does not delete
    // them.
    Engine engine;
    GameObject* panel = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    CanvasGroup* group = nullptr;
    Image* fill = nullptr;
    LineRenderer* line = nullptr;
    ParticleSystem* sparks = nullptr;
};

// One change to the scene. The label also becomes the test's name, so labels must stay different
// from each other.
struct SceneCase {
    const char* what;
    std::function<void(SceneChangeTest&)> change;
};

// GoogleTest finds this by argument lookup and prints the label; otherwise it would show the raw
// bytes of the struct.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.what; }

class EachDrawnProperty : public SceneChangeTest, public ::testing::WithParamInterface<SceneCase> {};

// Two steps come before the change: the first draws the scene, the second must be skipped. That
// leaves the change as the reason when the third step draws.
TEST_P(EachDrawnProperty, ReachesTheScreenInTheNextFrame) {
    ASSERT_TRUE(step()) << "the first frame is drawn";
    ASSERT_FALSE(step()) << "a still scene is not drawn again";
    const FrameImage before = engine.renderer().readFrame();
    ASSERT_FALSE(before.empty());
    GetParam().change(*this);
    EXPECT_TRUE(step()) << GetParam().what;
    const FrameImage after = engine.renderer().readFrame();
    // Being drawn only proves that the records differ. Comparing pixels also catches a property
    // that is recorded but has no visible effect.
    EXPECT_FALSE(samePixels(before, after)) << GetParam().what << " did not change the picture";
}

INSTANTIATE_TEST_SUITE_P(
    Present, EachDrawnProperty,
    ::testing::Values(
        SceneCase{"position", [](SceneChangeTest& t) { t.panel->setLocalPosition({-480, 200, 0}); }},
        SceneCase{"size", [](SceneChangeTest& t) { t.panel->setSize({340, 200}); }},
        SceneCase{"animated offset", [](SceneChangeTest& t) { t.panel->visual().offset = {0, -20}; }},
        SceneCase{"animated scale", [](SceneChangeTest& t) { t.panel->visual().scale = {1.1f, 1.1f}; }},
        SceneCase{"colour", [](SceneChangeTest& t) { t.image->color = Color::hex(0xE2CFA8); }},
        SceneCase{"picture", [](SceneChangeTest& t) { t.image->picture = Picture::shape(ShapeKind::Circle); }},
        SceneCase{"text", [](SceneChangeTest& t) { t.text->text = "Pairs"; }},
        SceneCase{"text colour", [](SceneChangeTest& t) { t.text->color = Color::hex(0xFF6060); }},
        SceneCase{"fill", [](SceneChangeTest& t) { t.fill->fillAmount = 0.6f; }},
        SceneCase{"opacity", [](SceneChangeTest& t) { t.group->alpha = 0.5f; }},
        SceneCase{"line", [](SceneChangeTest& t) { t.line->setPosition(2, {-400, 0, 0}); }},
        SceneCase{"line width", [](SceneChangeTest& t) { t.line->setWidth(40); }},
        SceneCase{"line end width", [](SceneChangeTest& t) { t.line->endWidth = 60; }},
        SceneCase{"particle", [](SceneChangeTest& t) { t.sparks->play(); }},
        SceneCase{"switched off", [](SceneChangeTest& t) { t.panel->setActive(false); }}),
    [](const ::testing::TestParamInfo<SceneCase>& info) {
        std::string name;
        // Test names may not hold spaces, so "line end width" becomes "line_end_width". The cast
        // is needed because isalnum is undefined for negative char values.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(SceneChangeTest, MovingParticlesDrawEveryFrameAndStopWhenTheyDie) {
    // At 1/60 s per step a spark lives for about 6 steps and the burst lasts about 3.
    sparks->lifetime = 0.1f;
    sparks->duration = 0.05f;
    // Draws the resting scene first, so the frames drawn after play() are due to the sparks.
    ASSERT_TRUE(step());
    sparks->play();
    // Four steps are about 0.067 s, still inside the 0.1 s a spark lives.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(step()) << "frame " << i << " of a live burst";
    // Twenty more steps, about 0.33 s, outlast the burst and its last spark. Results are ignored
    // because drawing stops somewhere among them.
    for (int i = 0; i < 20; ++i) step();
    EXPECT_FALSE(sparks->isAlive());
    // The frame that removed the last spark was drawn inside the loop above, so this one matches
    // what is on screen.
    EXPECT_FALSE(step()) << "nothing moves once the burst is over";
}

}  // namespace
}  // namespace engine
