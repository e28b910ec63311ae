// Line renderer and particle system: emission, simulation over scaled/unscaled time, and what they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/runtime/engine_components.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/scene/registry.h"

using namespace engine;

namespace {

// Captures the drawing calls so tests can check pixels, widths and colours.
class RecordingRenderer : public Renderer {
public:
    // Arguments of one drawPolyline call, in output pixels. The points are copied because the call
    // only lends a reference to them.
    struct Line {
        std::vector<Vec2> points;
        float startWidth, endWidth;
        Color color;
    };
    // Calls are appended in drawing order and nothing here empties the lists, so a test that draws
    // more than once with one recorder must clear them between draws.
    std::vector<Line> lines;
    std::vector<PictureDraw> pictures;

    Vec2 outputSize() const override { return {1920, 1080}; }
    void beginFrame(Color) override {}
    void endFrame() override {}
    // The picture itself is dropped and only its placement and tint are kept, so these tests can
    // tell where and how large a particle is but not which shape it used.
    void drawPicture(const Picture&, const PictureDraw& draw) override { pictures.push_back(draw); }
    void drawText(const std::string&, const TextDraw&) override {}
    void drawPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) override {
        lines.push_back({points, startWidth, endWidth, color});
    }
    void drawGradientRect(Vec2, Vec2, Color, Color) override {}
    Vec2 measureText(const std::string&, float, FontFace) override { return {}; }
    bool savePng(const std::string&) override { return false; }
    RenderStats stats() const override { return {}; }
};

// At this step three frames are 0.1 s, 15 are half a second and 30 are one second; the expected
// distances and counts below rest on that.
constexpr double kFrame = 1.0 / 30.0;

// The alpha argument plays the part of the alpha inherited from the parents: with 0.5, a particle
// whose own alpha is 0.8 has to reach the renderer with 0.4.
DrawContext contextFor(Renderer& renderer, ViewMapping view, float alpha = 1) {
    return DrawContext{renderer, view, alpha, {}, 0, {1, 1}};
}

// Callers widen the tolerance to 0.05 where the position comes out of several simulated frames and
// has gathered rounding error.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4);
    EXPECT_NEAR(actual.g, expected.g, 1e-4);
    EXPECT_NEAR(actual.b, expected.b, 1e-4);
    EXPECT_NEAR(actual.a, expected.a, 1e-4);
}

class EffectsTest : public ::testing::Test {
protected:
    // The log and the random seed are shared by the whole process, so each test starts with an
    // empty log, which keeps Log::contains from matching older messages, and with the same seed,
    // which repeats the same spread on every run. The component types have to be registered before
    // a test looks them up by name.
    EffectsTest() : engine_(EngineConfig{}) {
        Log::setEcho(false);
        Log::clear();
        Random::seed(7);
        registerEngineComponents();
    }
    ~EffectsTest() override { Log::setEcho(true); }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i) engine_.step(kFrame);
    }

    // A stopped system at pos with fields ready for the test to adjust.
    ParticleSystem* makeSystem(Vec3 pos = {}) {
        // A new system counts as alive without any play() call, so it is stopped and cleared here;
        // otherwise the burst it owes from waking would mix with the one a test starts. With both
        // jitters at zero each particle gets exactly the lifetime and speed the test sets, and
        // distances can be compared with plain arithmetic.
        GameObject* go = GameObject::create("Sparkles");
        go->setLocalPosition(pos);
        auto* ps = go->addComponent<ParticleSystem>();
        ps->stop(true);
        ps->lifetimeJitter = 0;
        ps->speedJitter = 0;
        return ps;
    }

    // World positions of the live particles, read back through an identity-scaled view.
    std::vector<Vec2> particlePositions(ParticleSystem& ps) {
        // A fresh recorder sees this one draw only, and each live particle draws one picture, so
        // the size of the result is also the number of live particles.
        RecordingRenderer rec;
        DrawContext ctx = contextFor(rec, identity_);
        ps.draw(ctx);
        std::vector<Vec2> out;
        // World y points up while pixel y points down; toWorld undoes that flip as well as the
        // offset.
        for (const auto& d : rec.pictures) out.push_back(identity_.toWorld(d.center));
        return out;
    }

    Engine engine_;
    // World origin at pixel origin, one pixel per unit. The members are the world centre, the
    // pixel it lands on, and the pixels per unit.
    ViewMapping identity_{{0, 0}, {0, 0}, 1};
};

// Scene files and controllers reach these members by name, so renaming one breaks content and not
// just code. The two lookups are asserted first because the loops go through the pointers.
TEST_F(EffectsTest, RegistersBothTypesWithTheirFields) {
    const TypeInfo* line = Registry::find("LineRenderer");
    const TypeInfo* ps = Registry::find("ParticleSystem");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(ps, nullptr);
    for (const char* f : {"positions", "width", "startWidth", "endWidth", "startColor", "endColor", "useWorldSpace",
                          "glowWidth", "glowColor"})
        EXPECT_NE(line->field(f), nullptr) << f;
    for (const char* f : {"burstCount", "rate", "lifetime", "speed", "gravity", "spread", "simulateUnscaled",
                          "maxParticles", "shape"})
        EXPECT_NE(ps->field(f), nullptr) << f;
    EXPECT_NE(ps->operation("Play"), nullptr);
}

TEST_F(EffectsTest, BurstFliesOutwardAtSpeed) {
    ParticleSystem* ps = makeSystem({100, 50, 0});
    ps->burstCount = 9;
    ps->speed = 200;
    ps->lifetime = 1;
    // play() makes the burst at once, without waiting for a frame, which is why the count can be
    // checked before any step.
    ps->play();
    EXPECT_EQ(ps->particleCount(), 9);
    EXPECT_TRUE(ps->isAlive());

    steps(3);  // 0.1 s
    auto pos = particlePositions(*ps);
    ASSERT_EQ(pos.size(), 9u);
    Vec2 sum;
    for (Vec2 p : pos) {
        // 200 units per second for 0.1 s is 20 units from the object, whatever direction the
        // particle took.
        EXPECT_NEAR(Vec2::distance(p, {100, 50}), 20.0f, 0.05f);
        sum += p - Vec2{100, 50};
    }
    // All around: not all gone the same way.
    EXPECT_LT(sum.length(), 9 * 20.0f * 0.9f);
}

// Direction is in degrees, counter-clockwise from the positive x axis, and a spread of 0 sends all
// three particles exactly along it. At 100 units per second, 90 degrees gives an offset of (0, 10)
// after 0.1 s.
TEST_F(EffectsTest, NarrowConeFollowsDirection) {
    struct Case {
        float direction;
        Vec2 expected;  // offset after 0.1 s at 100 units/s
    };
    for (Case c : {Case{0, {10, 0}}, Case{90, {0, 10}}, Case{180, {-10, 0}}, Case{270, {0, -10}}}) {
        ParticleSystem* ps = makeSystem({-30, 40, 0});
        ps->spread = 0;
        ps->direction = c.direction;
        ps->speed = 100;
        ps->burstCount = 3;
        ps->lifetime = 1;
        ps->play();
        steps(3);
        auto pos = particlePositions(*ps);
        ASSERT_EQ(pos.size(), 3u);
        for (Vec2 p : pos) expectNear(p - Vec2{-30, 40}, c.expected, 0.05f);
        // The system is removed and one frame is run, so the next case starts without it. ps must
        // not be used after this point.
        GameObject::destroy(&ps->gameObject());
        steps(1);
    }
}

TEST_F(EffectsTest, GravityBendsThePath) {
    ParticleSystem* ps = makeSystem();
    ps->spread = 0;
    ps->direction = 0;
    ps->speed = 0;
    ps->burstCount = 1;
    ps->lifetime = 5;
    ps->gravity = {0, -300};
    ps->play();
    // With the speed raised before the position moves, 30 steps give 300 / 900 * (1 + 2 + ... +
    // 30) = 155 units; moving first would give 145. The tolerance of 6 around 150 admits either
    // order.
    steps(30);
    auto pos = particlePositions(*ps);
    ASSERT_EQ(pos.size(), 1u);
    // Stepped integration: a little past the exact 150 of s = g t^2 / 2.
    EXPECT_NEAR(pos[0].y, -150.0f, 6.0f);
    EXPECT_NEAR(pos[0].x, 0.0f, 1e-3);
}

TEST_F(EffectsTest, DiesAfterLifetimeWithNoRate) {
    ParticleSystem* ps = makeSystem();
    ps->burstCount = 20;
    ps->lifetime = 0.5f;
    ps->lifetimeJitter = 0.1f;
    // Emission ends at 0.2 s, before the shortest life of 0.4 s, so it is the last particle and
    // not the emitter that decides when isAlive() turns false.
    ps->duration = 0.2f;
    ps->play();
    int frames = 0;
    // The limit of 100 frames turns a system that never dies into a failed check instead of an
    // endless loop.
    while (ps->isAlive() && frames < 100) {
        engine_.step(kFrame);
        ++frames;
        // Lifetimes run from 0.4 to 0.6 s, which is 12 to 18 frames. Frame 11 is at about 0.37 s,
        // the last one at which all 20 must still be there.
        if (frames == 11) {
            EXPECT_EQ(ps->particleCount(), 20) << "nobody dies before the shortest lifetime";
        }
    }
    EXPECT_FALSE(ps->isAlive());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_GE(frames, 12);  // 0.4 s
    EXPECT_LE(frames, 19);  // 0.6 s and a frame
}

TEST_F(EffectsTest, RateEmitsOnlyWithinDuration) {
    ParticleSystem* ps = makeSystem();
    ps->burstCount = 0;
    ps->rate = 30;
    ps->duration = 1;
    // A life of 10 s outlasts the 2 s run, so the count is everything emitted: 30 per second for
    // the 1 s duration. The margin of 1 allows for rounding where the duration ends. The system
    // stays alive after emission because its particles do.
    ps->lifetime = 10;
    ps->play();
    steps(60);  // 2 s
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isAlive());
}

TEST_F(EffectsTest, LoopingEmitterKeepsGoingAndCapsAtMax) {
    ParticleSystem* ps = makeSystem();
    ps->loop = true;
    ps->burstCount = 4;
    // 600 per second is 20 a frame, so with the burst of 4 the cap of 25 is met almost at once.
    // The run covers four durations of 0.5 s, and only looping keeps isEmitting() true at the end.
    ps->rate = 600;
    ps->duration = 0.5f;
    ps->lifetime = 10;
    ps->maxParticles = 25;
    ps->play();
    steps(60);
    EXPECT_EQ(ps->particleCount(), 25);
    EXPECT_TRUE(ps->isEmitting());

    // The cap holds for a burst too: of the 50 asked for, play() makes 10.
    ParticleSystem* burst = makeSystem();
    burst->burstCount = 50;
    burst->maxParticles = 10;
    burst->play();
    EXPECT_EQ(burst->particleCount(), 10);
}

// The life of 0.3 s is far shorter than the 1 s run, so a system on unscaled time loses all five
// particles, while one on scaled time sees no time pass, keeps them all and never moves them.
TEST_F(EffectsTest, ZeroTimeScaleFreezesOnlyScaledSystems) {
    struct Case {
        bool unscaled;
        int expectedCount;
    };
    for (Case c : {Case{false, 5}, Case{true, 0}}) {
        ParticleSystem* ps = makeSystem();
        ps->simulateUnscaled = c.unscaled;
        ps->burstCount = 5;
        ps->lifetime = 0.3f;
        ps->play();
        Time::setTimeScale(0);
        steps(3);
        auto moved = particlePositions(*ps);
        steps(27);  // 1 s in all
        EXPECT_EQ(ps->particleCount(), c.expectedCount) << "unscaled=" << c.unscaled;
        if (!c.unscaled) {
            for (Vec2 p : moved) expectNear(p, {0, 0});  // frozen at the origin
        } else {
            EXPECT_FALSE(ps->isAlive());
        }
        // The time scale is shared by the process and must be back at 1 before the next case and
        // the next test. The checks above are EXPECTs, so a failure still gets here.
        Time::setTimeScale(1);
        GameObject::destroy(&ps->gameObject());
        steps(1);
    }
}

TEST_F(EffectsTest, StopWithAndWithoutClearing) {
    ParticleSystem* ps = makeSystem();
    ps->burstCount = 6;
    ps->rate = 30;
    ps->lifetime = 0.5f;
    ps->play();
    steps(2);
    ps->stop();
    int count = ps->particleCount();
    // Two frames at 30 per second add about two particles to the burst of 6; the check asks only
    // for the burst, so it does not depend on rounding.
    EXPECT_GE(count, 6);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isAlive());
    // Only 0.1 s of the 0.5 s life has passed by now, so no particle can have died and an equal
    // count means that none was emitted.
    steps(1);
    EXPECT_EQ(ps->particleCount(), count) << "no emission after stop";

    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());

    // play() bursts at once and clear() removes those particles, so the system is empty but still
    // alive, because emission goes on. stop(true) above ends both.
    ps->play();
    ps->clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isAlive()) << "clear keeps emitting";
}

TEST_F(EffectsTest, PlayOnAwakeBurstsAtFirstUpdateWithLateSettings) {
    GameObject* go = GameObject::create("Unlock");
    // This system is not stopped as in makeSystem. It starts itself but holds its burst back until
    // the first update, so the count, lifetime and position set after addComponent still take
    // effect.
    auto* ps = go->addComponent<ParticleSystem>();
    ps->burstCount = 5;
    ps->lifetime = 1;
    go->setLocalPosition({300, -200, 0});
    EXPECT_TRUE(ps->isAlive());
    steps(1);
    EXPECT_EQ(ps->particleCount(), 5);
    // The burst already moves in the frame that makes it: 200 units per second, the speed left at
    // its default, for 1/30 s is about 6.67 units.
    for (Vec2 p : particlePositions(*ps)) EXPECT_NEAR(Vec2::distance(p, {300, -200}), 200.0f * kFrame, 0.05f);

    // Deactivating the object drops the particles immediately; no frame is needed.
    go->setActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(EffectsTest, ParticlesDrawOnePictureEachWithInheritedAlpha) {
    ParticleSystem* ps = makeSystem({10, 0, 0});
    ps->burstCount = 6;
    ps->lifetime = 1;
    ps->startSize = 20;
    ps->endSize = 0;
    ps->startColor = Color::hex(0xFFC83D, 0.8f);
    ps->endColor = Color::hex(0xFFC83D, 0);
    ps->play();

    RecordingRenderer rec;
    ViewMapping view{{0, 0}, {960, 540}, 0.5f};
    DrawContext ctx = contextFor(rec, view, 0.5f);
    // Drawn before any step, so the particles show their start values: x is 960 + 10 * 0.5 = 965,
    // the size is 20 * 0.5 = 10 pixels, and the alpha is 0.8 * 0.5 = 0.4.
    ps->draw(ctx);
    ASSERT_EQ(rec.pictures.size(), 6u);
    for (const auto& d : rec.pictures) {
        expectNear(d.center, {965, 540});
        expectNear(d.size, {10, 10});
        EXPECT_NEAR(d.tint.a, 0.4f, 1e-4);
    }

    // After 0.5 s of a 1 s life, size and alpha are midway to 0: 10 units make 5 pixels, and 0.4 *
    // 0.5 becomes 0.2.
    steps(15);  // half the life
    rec.pictures.clear();
    ps->draw(ctx);
    ASSERT_EQ(rec.pictures.size(), 6u);
    EXPECT_NEAR(rec.pictures[0].size.x, 5.0f, 0.05f);
    EXPECT_NEAR(rec.pictures[0].tint.a, 0.2f, 0.01f);

    ps->stop(true);
    rec.pictures.clear();
    ps->draw(ctx);
    EXPECT_TRUE(rec.pictures.empty());
}

TEST_F(EffectsTest, UnknownShapeLogsAndStillDraws) {
    ParticleSystem* ps = makeSystem();
    ps->shape = "star";
    ps->burstCount = 2;
    ps->play();
    EXPECT_EQ(particlePositions(*ps).size(), 2u);
    EXPECT_TRUE(Log::contains("unknown shape"));
}

class LineRendererTest : public EffectsTest {
protected:
    LineRenderer* makeLine() { return GameObject::create("Link")->addComponent<LineRenderer>(); }
    RecordingRenderer rec_;
    // The world origin sits at the middle of the 1920 by 1080 output, and a unit is half a pixel.
    ViewMapping view_{{0, 0}, {960, 540}, 0.5f};
};

TEST_F(LineRendererTest, MapsWorldPointsToPixelsGlowFirst) {
    LineRenderer* line = makeLine();
    line->setPositions({{0, 0, 0}, {100, 0, 0}, {100, -200, 0}});
    line->setWidth(10);
    line->glowWidth = 30;
    line->glowColor = Color::hex(0x3FE0FF, 0.5f);
    DrawContext ctx = contextFor(rec_, view_, 0.5f);
    line->draw(ctx);

    ASSERT_EQ(rec_.lines.size(), 2u);
    // World y is flipped on the way to pixels, so the point at y = -200 lands at 540 + 100 = 640,
    // below the origin.
    const std::vector<Vec2> expected{{960, 540}, {1010, 540}, {1010, 640}};
    for (const auto& l : rec_.lines) {
        ASSERT_EQ(l.points.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) expectNear(l.points[i], expected[i]);
    }
    // The glow is drawn first so that the core covers its middle. Widths scale with the view like
    // positions do, 30 units to 15 pixels and 10 to 5, and both colours take the inherited alpha.
    EXPECT_FLOAT_EQ(rec_.lines[0].startWidth, 15);
    EXPECT_FLOAT_EQ(rec_.lines[0].endWidth, 15);
    expectNear(rec_.lines[0].color, Color::hex(0x3FE0FF, 0.25f));
    EXPECT_FLOAT_EQ(rec_.lines[1].startWidth, 5);
    EXPECT_FLOAT_EQ(rec_.lines[1].endWidth, 5);
    expectNear(rec_.lines[1].color, Color::white().withAlpha(0.5f));
}

TEST_F(LineRendererTest, WidthRunsFromStartToEndAlongTheLength) {
    // Pixel lengths 50 then 150 at half a pixel per unit: widths 20 -> 4 units are 10 -> 2 pixels, 8 at the bend.
    struct Case {
        const char* what;
        Color endColor;
        std::vector<std::pair<float, float>> core;  // widths of each drawn core piece, in pixels
    } cases[] = {
        {"one colour", Color::white(), {{10, 2}}},
        {"gradient", Color::hex(0xFF0000), {{10, 8}, {8, 2}}},
    };
    for (const auto& c : cases) {
        rec_.lines.clear();
        LineRenderer* line = makeLine();
        line->setPositions({{0, 0, 0}, {100, 0, 0}, {100, -300, 0}});
        // The width follows the length and not the index of the point: the bend lies 50 of 200
        // pixels along, so it is 10 - 8 * 50 / 200 = 8 pixels wide. By index it would be halfway,
        // 6.
        line->startWidth = 20;
        line->endWidth = 4;
        line->endColor = c.endColor;
        line->glowWidth = 30;  // 15 px: a margin of 5 px that it keeps to the end
        DrawContext ctx = contextFor(rec_, view_);
        line->draw(ctx);
        // One more than the core pieces, for the glow, which stays a single polyline even when a
        // gradient splits the core.
        ASSERT_EQ(rec_.lines.size(), c.core.size() + 1) << c.what;
        EXPECT_FLOAT_EQ(rec_.lines[0].startWidth, 15) << c.what;
        EXPECT_FLOAT_EQ(rec_.lines[0].endWidth, 7) << c.what;
        for (size_t i = 0; i < c.core.size(); ++i) {
            EXPECT_FLOAT_EQ(rec_.lines[i + 1].startWidth, c.core[i].first) << c.what << " piece " << i;
            EXPECT_FLOAT_EQ(rec_.lines[i + 1].endWidth, c.core[i].second) << c.what << " piece " << i;
        }
        GameObject::destroy(&line->gameObject());
        steps(1);
    }
}

TEST_F(LineRendererTest, WidthFieldSetsBothEnds) {
    LineRenderer* line = makeLine();
    const FieldInfo* width = Registry::find("LineRenderer")->field("width");
    ASSERT_NE(width, nullptr);
    DecodeContext context;
    std::string problem;
    // "width" has no member of its own: setting it writes startWidth and endWidth. A whole number
    // in the file is accepted for it.
    ASSERT_TRUE(width->set(*line, Json(6), context, problem)) << problem;
    EXPECT_EQ(line->startWidth, 6);
    EXPECT_EQ(line->endWidth, 6);
    line->setWidth(3);
    EXPECT_EQ(width->get(*line), Json(3.0f));
    EXPECT_EQ(line->endWidth, 3);
}

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
    LineRenderer* line = makeLine();
    line->gameObject().setLocalPosition({10, 20, 0});
    line->gameObject().setLocalScale({2, 2, 1});
    line->useWorldSpace = false;
    line->setPositions({{0, 0, 0}, {5, 0, 0}});
    DrawContext ctx = contextFor(rec_, view_);
    line->draw(ctx);
    ASSERT_EQ(rec_.lines.size(), 1u);
    // Scale comes before position: the local point 5 becomes 5 * 2 + 10 = 20 units, which is 960 +
    // 10 = 970 pixels, and y = 20 becomes 540 - 10 = 530.
    expectNear(rec_.lines[0].points[0], {965, 530});
    expectNear(rec_.lines[0].points[1], {970, 530});
}

TEST_F(LineRendererTest, GradientSplitsIntoSegmentColours) {
    LineRenderer* line = makeLine();
    line->setPositions({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    DrawContext ctx = contextFor(rec_, view_);
    line->draw(ctx);
    ASSERT_EQ(rec_.lines.size(), 2u);
    // Each segment has one colour, taken at its middle. Two equal segments have their middles at
    // 1/4 and 3/4 of the length, hence 0.75 red with 0.25 blue and then the reverse.
    expectNear(rec_.lines[0].color, {0.75f, 0, 0.25f, 1});
    expectNear(rec_.lines[1].color, {0.25f, 0, 0.75f, 1});
    expectNear(rec_.lines[1].points[0], {965, 540});
    expectNear(rec_.lines[1].points[1], {970, 540});
}

TEST_F(LineRendererTest, FewerThanTwoPointsDrawNothing) {
    for (int count : {0, 1}) {
        LineRenderer* line = makeLine();
        // The glow is turned on so that the check covers both passes; it must not leave a dot for
        // a single point.
        line->glowWidth = 20;
        line->setPositionCount(count);
        DrawContext ctx = contextFor(rec_, view_);
        line->draw(ctx);
        EXPECT_TRUE(rec_.lines.empty()) << count;
    }
}

TEST_F(LineRendererTest, PositionAccessAndBadIndices) {
    LineRenderer* line = makeLine();
    line->setPositionCount(3);
    EXPECT_EQ(line->positionCount(), 3);
    line->setPosition(2, {4, 5, 6});
    EXPECT_EQ(line->getPosition(2), (Vec3{4, 5, 6}));
    EXPECT_EQ(line->getPosition(0), Vec3{});

    // With three points the last index is 2, so 3 is the first bad one. A bad write is logged and
    // ignored, and a bad read is logged and answers the zero vector. The log is cleared between
    // the two because both messages hold the same words.
    line->setPosition(3, {1, 1, 1});
    EXPECT_TRUE(Log::contains("out of range"));
    Log::clear();
    EXPECT_EQ(line->getPosition(-1), Vec3{});
    EXPECT_TRUE(Log::contains("out of range"));
    Log::clear();
    // A negative count is logged and taken as 0, which also drops the three points that were
    // there.
    line->setPositionCount(-2);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_TRUE(Log::contains("negative"));
}

}  // namespace
