// The link effects and the clean-up scripts: which lines show, the lightning polyline, when effects
// are parked, and the lifetimes of AutoDestroy and ParticleAutoDestroy.
#include <gtest/gtest.h>

#include "board/auto_destroy.h"
#include "board/draw_line_effect.h"
#include "board/effect_lighning.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

// Every test starts from a default frozen board. The scripts under test take their input from the
// board's Points and numberLine, so a test sets those two fields first and then either makes a
// copy through effect() or calls the script's draw method again.
class LinkEffectsTest : public BoardTest {
protected:
    void SetUp() override { frozenBoard({}); }
    // A copy of the effect template drawn from the given path, as the link search makes it.
    engine::GameObject* effect(std::vector<Vec2> points, int numberLine, const char* name = "BoardLine") {
        // Both fields must be set before the copy is made. The tests read the finished lines
        // straight after this call, with no frame run in between, so the scripts draw while the
        // template is being instantiated.
        board_->Points = std::move(points);
        board_->numberLine = numberLine;
        return engine::Template::load(name).instantiate(Vec3{0, 0, 0}, 0, nullptr);
    }
    // The flags come in drawing order, lr1 first, so {true, true, false} means a path of two
    // segments.
    static std::vector<bool> shown(const DrawLineEffect& fx) {
        return {fx.lr1->enabled(), fx.lr2->enabled(), fx.lr3->enabled()};
    }
};

TEST_F(LinkEffectsTest, DrawLineShowsOneLinePerSegmentAndSwitchesTheRestOff) {
    // Four points make three segments, and line n runs from point n to point n + 1. That is why
    // lr2 is expected from (0, -100) to (300, -100) and lr3 ends at (300, 0).
    engine::GameObject* copy = effect({{0, 0}, {0, -100}, {300, -100}, {300, 0}}, 3);
    DrawLineEffect* fx = copy->getComponent<DrawLineEffect>();
    EXPECT_EQ(shown(*fx), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(fx->lr2->getPosition(0), (Vec3{0, -100, 0}));
    EXPECT_EQ(fx->lr2->getPosition(1), (Vec3{300, -100, 0}));
    EXPECT_EQ(fx->lr3->getPosition(1), (Vec3{300, 0, 0}));
    EXPECT_EQ(fx->lr1->startWidth, 7) << "width and material from the script";
    EXPECT_EQ(fx->lr1->endWidth, 7);
    EXPECT_EQ(fx->lr1->startColor, engine::Color::hex(0xFF8000));
    struct Case {
        std::vector<Vec2> points;
        int numberLine;
        std::vector<bool> expected;
    };
    // One copy is redrawn for all the cases, so the order matters. Going from three segments to
    // one proves that lr2 and lr3 are switched off again, not just left off. Counts outside 1 to
    // 3, here 0 and 4, hide all three lines.
    const Case cases[] = {
        {{{0, 0}, {100, 0}}, 1, {true, false, false}},
        {{{0, 0}, {0, 100}, {200, 100}}, 2, {true, true, false}},
        {{{0, 0}, {100, 0}}, 0, {false, false, false}},
        {{{0, 0}, {100, 0}}, 4, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "numberLine " << c.numberLine);
        board_->Points = c.points;
        board_->numberLine = c.numberLine;
        fx->DrawLine();
        EXPECT_EQ(shown(*fx), c.expected);
    }
    // The last case that drew anything was the one with numberLine 2, whose first segment ended at
    // (0, 100). The cases with 0 and 4 had (100, 0) as their second point, so finding the older
    // value shows that they moved nothing.
    EXPECT_EQ(fx->lr1->getPosition(1), (Vec3{0, 100, 0})) << "the last drawn path stays in lr1";
}

TEST_F(LinkEffectsTest, LightningFollowsThePathAtDepthTen) {
    engine::GameObject* copy = effect({{0, 0}, {0, -100}, {300, -100}, {300, 0}}, 3);
    // The renderer is fetched once and kept, so the later checks also show that CreateEffect
    // redraws this same line.
    engine::LineRenderer* line = copy->getComponent<EffectLighning>()->lightning.get();
    ASSERT_EQ(line->positionCount(), 4);
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{0, 0, 10}, {0, -100, 10}, {300, -100, 10}, {300, 0, 10}}));
    // Seven segments would need eight points and only one is given, so the call has to leave the
    // line alone; its four positions remain.
    board_->Points = {{5, 5}};
    board_->numberLine = 7;
    copy->getComponent<EffectLighning>()->CreateEffect();
    EXPECT_EQ(line->positionCount(), 4) << "an odd numberLine changes nothing";
    board_->Points = {{1, 2}, {3, 2}};
    board_->numberLine = 1;
    copy->getComponent<EffectLighning>()->CreateEffect();
    // The polyline holds numberLine + 1 points. It must shrink from four to two here, with no old
    // points left at the end.
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, 2, 10}, {3, 2, 10}}));
}

TEST_F(LinkEffectsTest, EffectsAreParkedUnderTheContainerAfterTheirDelay) {
    engine::GameObject* lines = effect({{0, 0}, {100, 0}}, 1, "BoardLineSlow");
    engine::GameObject* bolt = engine_.sceneRoot().find("Bolt");
    ASSERT_TRUE(bolt);
    EXPECT_EQ(bolt->parent(), nullptr) << "the lightning detached itself";
    // The checks sit 0.05 s to either side of each deadline: 0.45 s and 0.55 s around the bolt's
    // 0.5 s, then 2.05 s in total for the lines' 2 s.
    seconds(0.45);
    EXPECT_TRUE(bolt->activeSelf());
    seconds(0.1);
    EXPECT_FALSE(bolt->activeSelf()) << "after 0.5 s whatever duration says";
    EXPECT_EQ(bolt->parent(), board_->EffectContainer.get());
    EXPECT_TRUE(lines->activeSelf());
    seconds(1.5);
    EXPECT_FALSE(lines->activeSelf()) << "after its duration of 2 s";
    EXPECT_EQ(lines->parent(), board_->EffectContainer.get());
}

TEST_F(LinkEffectsTest, EachLinkDrawsItsOwnCopy) {
    engine::GameObject* first = effect({{0, 0}, {100, 0}}, 1);
    // This call overwrites the board's Points and numberLine. The first copy still has to show its
    // own single segment, so a drawn line may not depend on the board afterwards.
    engine::GameObject* second = effect({{0, 0}, {0, 100}, {200, 100}}, 2);
    EXPECT_EQ(shown(*first->getComponent<DrawLineEffect>()), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(first->getComponent<DrawLineEffect>()->lr1->getPosition(1), (Vec3{100, 0, 0}));
    EXPECT_EQ(shown(*second->getComponent<DrawLineEffect>()), (std::vector<bool>{true, true, false}));
}

TEST_F(LinkEffectsTest, AFoundLinkCreatesTheEffectFromItsPath) {
    play();
    layout({"1 1 2 3", "4 5 6 7", "8 9 10 11"});
    // The path runs from the tile tapped second back to the start tile. Column 1 is tapped last,
    // so lr1 goes from x 100 to x 0; row 2 is the top row, at y 200.
    at(0, 2)->Pick();
    at(1, 2)->Pick();
    std::vector<DrawLineEffect*> fx;
    for (engine::GameObject* object : engine_.sceneRoot().children())
        if (auto* d = object->getComponent<DrawLineEffect>()) fx.push_back(d);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(shown(*fx[0]), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(fx[0]->lr1->getPosition(0), (Vec3{100, 200, 0}));
    EXPECT_EQ(fx[0]->lr1->getPosition(1), (Vec3{0, 200, 0}));
}

TEST_F(LinkEffectsTest, CleanUpScriptsEndTheirObjects) {
    engine::GameObject* timed = engine::GameObject::create("Timed");
    timed->addComponent<AutoDestroy>();
    // The objects destroy themselves during the test, so their end is read through a Ref, which
    // turns false, and not through the raw pointer, which would dangle.
    engine::Ref<engine::GameObject> timedRef = timed;
    engine::GameObject* burst = engine::GameObject::create("Burst");
    auto* ps = burst->addComponent<engine::ParticleSystem>();
    ps->lifetime = 0.5f;
    ps->duration = 0.3f;
    burst->addComponent<ParticleAutoDestroy>();
    engine::Ref<engine::GameObject> burstRef = burst;
    engine::GameObject* spinner = engine::GameObject::create("Spinner");
    spinner->setLocalPosition({40, 50, 0});
    spinner->addComponent<AudoRotate>()->speed = 90;

    // The checks fall at 0.2, 1.2, 2.9 and 3.1 s in total. Emission for 0.3 s plus a particle life
    // of 0.5 s puts the end of the burst near 0.8 s, between the first two; the last two enclose
    // the 3 s of AutoDestroy.
    seconds(0.2);
    EXPECT_TRUE(burstRef) << "particles still flying";
    seconds(1);
    EXPECT_FALSE(burstRef) << "gone once its particles are spent";
    seconds(1.7);
    EXPECT_TRUE(timedRef);
    seconds(0.2);
    EXPECT_FALSE(timedRef) << "3 s after creation";
    // 90 degrees a second over 3.1 s gives 279 degrees, less than a full turn, so wrapping plays
    // no part.
    EXPECT_NEAR(spinner->localRotation(), 90 * 3.1, 0.5);
    EXPECT_EQ(spinner->localPosition(), (Vec3{40, 50, 0})) << "turns in place";
}

}  // namespace
}  // namespace boardtest
