// The tile: picks and wrong picks, taps during a removal, the end of the removal animation with its
// hint rule, and the glide of Moving.
#include <gtest/gtest.h>

#include <string>

#include "board/moving.h"
#include "board_fixture.h"
#include "engine/ui/button.h"

namespace boardtest {
namespace {

// Each test gets its own 3 x 4 board with a controller. Rows count from the bottom, so the text
// row "1 1 2 3" is row 2. The linkable neighbours the tests use are the 1s at (0, 2) and (1, 2)
// and the 9s at (1, 0) and (2, 0).
class PairoItemTest : public BoardTest {
protected:
    void SetUp() override {
        controller();
        frozenBoard({});
        play();
        layout({"1 1 2 3", "4 5 6 7", "8 9 9 8"});
        // Starting at 4 keeps the outcomes apart: a wrong pick gives 0, a link gives 5, and an
        // ignored tap leaves the value alone.
        gm_->Combo = 4;
        // Drops what the setup logged, so the sound counts in the tests start from zero.
        engine::Log::clear();
    }
};

TEST_F(PairoItemTest, WrongPicksUnpickAndReset) {
    struct Case {
        const char* name;
        Cell first, second;
    };
    const Case cases[] = {
        {"the same tile twice", {0, 2}, {0, 2}},
        {"another picture", {0, 2}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended in a wrong pick, which left Combo at 0; without the refill the
        // check for 0 below would prove nothing.
        gm_->Combo = 4;
        engine::Log::clear();
        PairoItem* first = at(c.first.column, c.first.row);
        PairoItem* second = at(c.second.column, c.second.row);
        first->Pick();
        EXPECT_EQ(board_->startItem.get(), first);
        EXPECT_TRUE(first->anim->getBool("ispicked"));
        EXPECT_EQ(first->imageBox->picture, first->pickedSprite);
        EXPECT_TRUE(first->pickedEffect->activeSelf());
        EXPECT_EQ(logCount("sound \"pick\""), 1);
        // In the first case this is the same tile again, so its second tap has to undo the marks
        // its first tap made; the loop below then checks that one tile twice.
        second->Pick();
        EXPECT_FALSE(board_->startItem);
        EXPECT_EQ(gm_->Combo, 0);
        EXPECT_EQ(logCount("sound \"wrong\""), 1);
        for (PairoItem* tile : {first, second}) {
            EXPECT_FALSE(tile->anim->getBool("ispicked"));
            EXPECT_EQ(tile->imageBox->picture, tile->normalSprite);
            EXPECT_FALSE(tile->pickedEffect->activeSelf());
            EXPECT_TRUE(tile->enabled());
        }
        // 3 x 4 = 12: a wrong pick takes no tile off the board list.
        EXPECT_EQ(board_->pairoItems.size(), 12u);
    }
}

TEST_F(PairoItemTest, TapsOnATileBeingRemovedAreIgnored) {
    PairoItem* a = at(0, 2);
    PairoItem* b = at(1, 2);
    a->Pick();
    b->Pick();
    // A link switches the tile component off at once while the object lives on for its animation.
    // That gap is what this test taps into.
    ASSERT_FALSE(a->enabled());
    // The link has just logged its own sounds; they must go before the count of zero below can
    // speak for the tap alone.
    engine::Log::clear();
    // Through the button, as the player taps: the button is live until the removal animation ends.
    ASSERT_TRUE(b->getComponent<engine::Button>()->click());
    EXPECT_FALSE(board_->startItem);
    EXPECT_EQ(logCount("sound"), 0) << "no pick, no wrong pick";
    // 4 + 1 from the link. Had the tap counted as a wrong pick, this would be 0.
    EXPECT_EQ(gm_->Combo, 5) << "the link counted, the tap did not";
}

TEST_F(PairoItemTest, AStartTileOnItsWayOutCountsAsNone) {
    PairoItem* doomed = at(1, 0);
    doomed->Pick();
    doomed->Correct(true);  // an explosion takes the picked tile
    PairoItem* next = at(2, 2);
    next->Pick();
    EXPECT_EQ(board_->startItem.get(), next) << "a new pick, not a wrong one";
    EXPECT_EQ(gm_->Combo, 4);
    EXPECT_EQ(logCount("sound \"wrong\""), 0);
    // And once its object is gone.
    next->Pick();
    // The second tap on the same tile was a wrong pick and emptied startItem, so this tile becomes
    // the new start.
    PairoItem* other = at(3, 2);
    other->Pick();
    engine::GameObject::destroy(&other->gameObject());
    // destroy() only queues the object; the flush carries it out, so startItem now refers to a
    // tile that is gone.
    engine_.flushDestroyed();
    PairoItem* last = at(1, 1);
    last->Pick();
    // The two tiles differ in kind (3 and 5), so a stale start tile would have made this a wrong
    // pick and left startItem empty.
    EXPECT_EQ(board_->startItem.get(), last);
}

// A board whose mode offers undo keeps its linked tiles hidden (an undo brings them back); any other
// destroys them.
struct RemovalCase {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    PairoGame::GameMode mode;
    bool kept;
};
class PairoItemRemoval : public PairoItemTest, public ::testing::WithParamInterface<RemovalCase> {
protected:
    void SetUp() override {
        // The base setup has to come first, because it creates the board whose Mode is replaced
        // here. The removal goes by the mode in force when it ends, so changing it after play() is
        // enough.
        PairoItemTest::SetUp();
        board_->Mode = GetParam().mode;
    }
};
INSTANTIATE_TEST_SUITE_P(Boards, PairoItemRemoval,
                         ::testing::Values(RemovalCase{"Arcade", PairoGame::GameMode::NoMistake, false},
                                           RemovalCase{"Classic", PairoGame::GameMode::ClassicEasy, true}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_P(PairoItemRemoval, EndsWithTheAnimationEventAndDestroysOrHidesTheTile) {
    {
        const RemovalCase& c = GetParam();
        PairoItem* a = at(0, 2);
        PairoItem* b = at(1, 2);
        a->Pick();
        b->Pick();
        // The refs turn false once their tile is destroyed, whereas the raw pointers a and b would
        // dangle; whether the tiles still exist is therefore asked of the refs.
        engine::Ref<PairoItem> ra = a, rb = b;
        EXPECT_FALSE(a->getComponent<engine::BoxCollider2D>()->enabled());
        EXPECT_TRUE(a->correctEffect->activeSelf());
        EXPECT_TRUE(a->getComponent<engine::Button>()->enabled()) << "still there during the animation";
        seconds(0.2);
        EXPECT_TRUE(ra && rb);
        // Brings the total to 0.6 s, past the end of the removal animation; at 0.2 s it was still
        // running.
        seconds(0.4);
        if (!c.kept) {
            EXPECT_FALSE(ra) << "the removal animation called DisableAnimator";
            EXPECT_FALSE(rb);
            // The tiles are destroyed here, so the checks through a and b below apply to the
            // hidden ones only.
            return;
        }
        ASSERT_TRUE(ra && rb);
        EXPECT_FALSE(a->gameObject().activeSelf());
        // A hidden tile still counts as being removed; it is Return() that ends this state.
        EXPECT_TRUE(a->isRemoving());
        // Back: pickable, hit by the link search again, showing up.
        a->Return();
        EXPECT_TRUE(a->gameObject().activeSelf());
        EXPECT_FALSE(a->isRemoving());
        EXPECT_TRUE(a->getComponent<engine::BoxCollider2D>()->enabled());
        EXPECT_TRUE(a->getComponent<engine::Button>()->enabled());
        EXPECT_FALSE(a->correctEffect->activeSelf());
        EXPECT_TRUE(a->anim->getTrigger("showup"));
    }
}

TEST_P(PairoItemRemoval, DisableAnimatorClearsTheHintOfAnotherPairOnly) {
    {
        const RemovalCase& c = GetParam();
        PairoItem* h1 = at(1, 0);
        PairoItem* h2 = at(2, 0);
        // Another pair's removal resets the hinted pair.
        board_->hint1 = h1;
        board_->hint2 = h2;
        // Called directly, without a link or an animation, on a tile that belongs to neither hint.
        at(0, 2)->DisableAnimator();
        EXPECT_FALSE(board_->hint1);
        EXPECT_FALSE(board_->hint2);
        EXPECT_TRUE(h1->anim->getTrigger("reset"));
        EXPECT_TRUE(h2->anim->getTrigger("reset"));
        frames(1);
        // The hinted pair's own removal leaves the other's name in place; its own goes with the tile
        // (destroyed at the frame's end, or hidden at once).
        board_->hint1 = h1;
        board_->hint2 = h2;
        h1->DisableAnimator();
        // Destruction waits for the end of the frame, so on that board the hint still names the
        // tile at this point. A hidden tile is gone at once, hence the condition.
        if (!c.kept) {
            EXPECT_EQ(board_->hint1.get(), h1);
        }
        EXPECT_EQ(board_->hint2.get(), h2);
        EXPECT_FALSE(h1->getComponent<engine::Button>()->enabled());
        EXPECT_FALSE(h1->anim->enabled());
        frames(1);
        EXPECT_FALSE(board_->hint1) << "a tile gone from the board counts as no hint";
        EXPECT_EQ(board_->hint2.get(), h2);
        // With only one hint set nothing is reset.
        board_->hint1.reset();
        // Clears the trigger left from the first removal above; otherwise the last check could see
        // that old one.
        h2->anim->resetTrigger("reset");
        // Needs a third tile outside the hinted pair, as (0, 2) has already been removed.
        at(3, 2)->DisableAnimator();
        EXPECT_EQ(board_->hint2.get(), h2);
        EXPECT_FALSE(h2->anim->getTrigger("reset"));
    }
}

// The effect is optional: a link with one tile lacking it still takes both off the list, 12 - 2 =
// 10.
TEST_F(PairoItemTest, TileWithoutCorrectEffectIsRemovedLikeAnyOther) {
    PairoItem* a = at(0, 2);
    PairoItem* b = at(1, 2);
    a->correctEffect.reset();
    a->Pick();
    b->Pick();
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(board_->pairoItems.size(), 10u);
}

TEST_F(PairoItemTest, InitShowsThePictureAndSwitchesTheMarkers) {
    PairoItem* tile = at(0, 0);
    const auto pics = pictures(3);
    tile->Init(pics[2], 42, true, false);
    EXPECT_EQ(tile->ID, 42);
    EXPECT_EQ(tile->spriteX, pics[2]);
    EXPECT_EQ(tile->itemImage->picture, pics[2]);
    EXPECT_TRUE(tile->isLocked());
    EXPECT_FALSE(tile->isExplosive());
    // Initialising the same tile again must switch the lock marker off as well as the explosive
    // one on, so nothing carries over from the first call.
    tile->Init(pics[1], 7, false, true);
    EXPECT_FALSE(tile->isLocked());
    EXPECT_TRUE(tile->isExplosive());
}

TEST_F(PairoItemTest, MovingGlidesAtItsSpeedAndSnapsOntoTheTarget) {
    struct Case {
        const char* name;
        Vec3 target;
        float speed;
        Vec3 after;  // after one frame of 1/30 s from (0, 0, 0)
    };
    // One frame covers 30 x 1/30 = 1 unit. The second target is about 0.71 away, less than a step,
    // so the glide must not overshoot it. The third is 1.005 away, which leaves 0.005 after the
    // step, under the 0.01 limit, and the tile snaps.
    const Case cases[] = {
        {"far: one step of speed x frame time", {100, 0, 0}, 30, {1, 0, 0}},
        {"within a step: lands on the target", {0.5f, 0.5f, 0}, 30, {0.5f, 0.5f, 0}},
        {"closer than 0.01 after the step: snapped", {0, 1.005f, 0}, 30, {0, 1.005f, 0}},
        {"z as well", {0, 0, 3}, 30, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* object = engine::GameObject::create("Glider");
        Moving* moving = object->addComponent<Moving>();
        moving->speed = c.speed;
        moving->targetPos = c.target;
        engine_.step(kFrame);
        const Vec3 p = object->worldPosition();
        EXPECT_NEAR(p.x, c.after.x, 1e-4);
        EXPECT_NEAR(p.y, c.after.y, 1e-4);
        EXPECT_NEAR(p.z, c.after.z, 1e-4);
        if (c.after == c.target) {
            // The tolerance above would let a tiny remainder pass; arrival has to match the target
            // to the last bit.
            EXPECT_EQ(p, c.target) << "exactly on the target";
        }
        engine::GameObject::destroy(object);
    }
}

TEST_F(PairoItemTest, MoveNewPositionSwitchesTheGlideOn) {
    PairoItem* tile = at(0, 0);
    Moving* moving = tile->getComponent<Moving>();
    // The glide starts switched off, so finding it on below is the work of MoveNewPosition.
    ASSERT_FALSE(moving->enabled());
    tile->MoveNewPosition({-100, 0, 0});
    EXPECT_TRUE(moving->enabled());
    EXPECT_EQ(moving->targetPos, (Vec3{-100, 0, 0}));
    // The tile has 100 units to cover from x = 0, so half a second suffices only at a speed of
    // roughly 200 units per second or more.
    seconds(0.5);
    EXPECT_EQ(tile->gameObject().worldPosition(), (Vec3{-100, 0, 0}));
    EXPECT_TRUE(moving->enabled()) << "stays on after arrival";
}

}  // namespace
}  // namespace boardtest
