// The arcade rules on live boards: gravity, explosions and locked tiles.
#include <gtest/gtest.h>

#include "board/moving.h"
#include "board_fixture.h"
#include "engine/core/find.h"

namespace boardtest {
namespace {

// Adds two counters to the board fixture. The tests set up a layout, pick tiles and then read the
// score, tile list, events and effects, often both before and after one frame, because explosions
// and leftover clearing finish in the frame after the link.
class BoardArcadeTest : public BoardTest {
protected:
    // Counts list entries of one kind and skips null references. A linked tile stops counting once
    // it leaves the list.
    int onBoard(int id) const {
        int n = 0;
        for (auto& ref : board_->pairoItems) n += ref && ref->ID == id;
        return n;
    }
    // Looks only at the direct children of the scene root, so an effect parented to a tile or the
    // board would not be counted.
    static int unlockEffects() {
        int n = 0;
        for (engine::GameObject* object : engine::Engine::current().sceneRoot().children())
            n += object->name() == "BoardUnlock";
        return n;
    }
};

// Each case names tiles by starting cell and gives the cell where they must end. For "right", the
// row "1 . 2 ." becomes ". . 1 2": the tile in column 0 stops at column 2 because the other takes
// column 3.
TEST_F(BoardArcadeTest, GravityClosesTheGapsTowardItsEdge) {
    struct Move {
        Vec2 from, to;
    };
    const struct {
        const char* name;
        Gravity gravity;
        int rows, columns;
        std::vector<std::string> layout;
        std::vector<Move> moves;  // in cells, row from the bottom
    } cases[] = {
        // Column 0 holds tiles in rows 2 and 4 counted from the top: they end in rows 0 and 1.
        {"up", Gravity::Up, 5, 2, {". 1", ". 2", "3 4", ". 5", "6 7"}, {{{0, 2}, {0, 4}}, {{0, 0}, {0, 3}}}},
        {"left, one tile in the row", Gravity::Left, 2, 4, {". . 1 .", "2 3 4 5"}, {{{2, 1}, {0, 1}}}},
        {"down", Gravity::Down, 3, 2, {"1 2", ". 3", ". 4"}, {{{0, 2}, {0, 0}}}},
        {"right", Gravity::Right, 2, 4, {"1 . 2 .", "3 4 5 6"}, {{{0, 1}, {2, 1}}, {{2, 1}, {3, 1}}}},
        {"none", Gravity::None, 2, 4, {"1 . 2 .", "3 4 5 6"}, {{{0, 1}, {0, 1}}, {{2, 1}, {2, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        controller();
        frozenBoard({.rows = c.rows, .columns = c.columns, .gravity = c.gravity, .kinds = 2});
        // The corners are taken at play start, from the full board; then the gaps open.
        play();
        // Leaving play before the gaps open keeps the tiles in their starting cells, so the first
        // second of simulated time can show that nothing slides outside play.
        gm_->State = GameManager::GameState::Menu;
        layout(c.layout);
        // The pointers are taken by starting cell before anything moves; after the slide the same
        // cells may be empty or hold another tile.
        std::vector<PairoItem*> moving;
        for (const Move& m : c.moves) moving.push_back(at(static_cast<int>(m.from.x), static_cast<int>(m.from.y)));
        seconds(1);
        for (size_t k = 0; k < moving.size(); ++k)
            EXPECT_EQ(moving[k]->centre(), cellCentre(c.moves[k].from.x, c.moves[k].from.y)) << "nothing slides outside play";
        gm_->State = GameManager::GameState::Playing;
        seconds(1);
        for (size_t k = 0; k < moving.size(); ++k)
            EXPECT_EQ(moving[k]->centre(), cellCentre(c.moves[k].to.x, c.moves[k].to.y)) << "tile " << k;
        // Tiles already against the edge or a neighbour stay put.
        EXPECT_EQ(board_->pairoItems.back()->centre(), cellCentre(static_cast<float>(c.columns - 1), 0));
    }
}

// Column 0 has one tile in the bottom row with two empty cells above it. It must hold still
// through the pause and then rise from row 0 to row 2.
TEST_F(BoardArcadeTest, GravityStandsStillWhilePaused) {
    controller();
    frozenBoard({.rows = 3, .columns = 2, .gravity = Gravity::Up, .kinds = 2});
    play();
    layout({". 1", ". 2", "3 4"});
    PairoItem* tile = at(0, 0);
    gm_->State = GameManager::GameState::Pause;
    seconds(1);
    EXPECT_EQ(tile->centre(), cellCentre(0, 0));
    EXPECT_FALSE(tile->getComponent<Moving>()->enabled());
    gm_->State = GameManager::GameState::Playing;
    seconds(1);
    EXPECT_EQ(tile->centre(), cellCentre(0, 2));
}

// Five tiles are of kind 1. The link takes two at once and leaves three for the next frame.
TEST_F(BoardArcadeTest, ExplosiveLinkClearsItsKindOneFrameLater) {
    controller();
    frozenBoard({.rows = 3, .mode = GameMode::Explosion, .kinds = 5});
    play();
    layout({"1 2 1 3", "4 1 5 6", "1X 1 7 8"});
    // The points per tile depend on the combo, 5 at combo 0 and 10 at combo 1, so both start from
    // zero to make the sums below exact.
    gm_->Score = 0;
    gm_->Combo = 0;
    PairoItem* first = at(0, 0);   // explosive, picked first
    PairoItem* second = at(1, 0);
    first->Pick();
    second->Pick();
    ASSERT_EQ(board_->numberLine, 1);
    EXPECT_EQ(onBoard(1), 3) << "the rest of the kind waits for the next frame";
    EXPECT_EQ(gm_->Score, 10);
    frames(1);
    EXPECT_EQ(onBoard(1), 0);
    // Three exploded tiles at combo 1, and the second-picked tile once more: it was still listed.
    EXPECT_EQ(gm_->Score, 10 + 4 * 10);
    // Twelve tiles minus the five of kind 1; the repeated removal scores again but takes no
    // further tile.
    EXPECT_EQ(board_->pairoItems.size(), 7u);
}

// With the explosive picked second, its partner has already left the list when the kind is
// gathered. Only the two tiles in the top row score again, at 10 each.
TEST_F(BoardArcadeTest, OnlyTheSecondPickedExplosiveClearsTheOthersWithoutRepeatingTheFirst) {
    controller();
    frozenBoard({.mode = GameMode::Explosion, .kinds = 5});
    play();
    layout({"1 2 1 3", "4 5 6 7", "1 1X 8 9"});
    gm_->Score = 0;
    at(0, 0)->Pick();
    at(1, 0)->Pick();
    frames(1);
    EXPECT_EQ(onBoard(1), 0);
    EXPECT_EQ(gm_->Score, 10 + 2 * 10);
}

TEST_F(BoardArcadeTest, ExplosionOfTheLastTilesAnnouncesSuccessPerRemovalOnAnEmptyBoard) {
    controller();
    frozenBoard({});
    play();
    // The tapped tile comes last in list order, so its repeated removal finds the board empty too.
    layout({"1 . . .", ". . . .", "1 . 1X 1"});
    at(2, 0)->Pick();
    at(3, 0)->Pick();
    // The two tiles in column 0 are still on the board, so the link alone does not finish it.
    EXPECT_EQ(events_->successes, 0);
    frames(1);
    EXPECT_TRUE(board_->pairoItems.empty());
    // The frame removes the two tiles in column 0, and the second of them empties the board for
    // the first success. The repeated removal of the tile at column 3 then gives the second.
    EXPECT_EQ(events_->successes, 2);
}

TEST_F(BoardArcadeTest, ExplosionSkipsATileDestroyedBeforeItsTurn) {
    controller();
    frozenBoard({});
    play();
    layout({"1 2 3 4", "5 6 7 8", "1 1 9 10"});
    gm_->Score = 0;
    PairoItem* gone = at(1, 0);
    // Queues the explosion directly, without a link, so the combo stays at 0 and each removed tile
    // is worth 5.
    board_->CheckExplosion(1, {});
    engine::GameObject::destroy(&gone->gameObject());
    // The destruction is completed here so that the tile is already gone when the next frame works
    // through the queued explosion.
    engine_.flushDestroyed();
    frames(1);
    EXPECT_EQ(onBoard(1), 0);
    EXPECT_EQ(gm_->Score, 2 * 5) << "only the two tiles still there are removed";
}

// A locked tile spends its first link on unlocking and stays; an unlocked partner leaves and
// scores 5. The combo rises either way.
TEST_F(BoardArcadeTest, LockedTilesNeedOneMoreLink) {
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        bool firstStays, secondStays;
        int score, unlocks;
    };
    const Case cases[] = {
        {"both locked: both unlock, neither leaves", {"1L 1L 2 3", "4 5 6 7", "8 9 10 11"}, true, true, 0, 2},
        {"locked first: the partner leaves", {"1L 1 2 3", "4 5 6 7", "8 9 10 11"}, true, false, 5, 1},
        {"locked second: the partner leaves", {"1 1L 2 3", "4 5 6 7", "8 9 10 11"}, false, true, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        controller();
        frozenBoard({.mode = GameMode::Explosion, .kinds = 5});
        play();
        layout(c.layout);
        gm_->Score = 0;
        gm_->Combo = 0;
        PairoItem* first = at(0, 2);
        PairoItem* second = at(1, 2);
        // Emptied just before the picks so that the sound counts cover this link alone.
        engine::Log::clear();
        first->Pick();
        second->Pick();
        EXPECT_EQ(board_->numberLine, 1);
        EXPECT_EQ(logCount("sound \"correct\""), 1);
        EXPECT_EQ(gm_->Combo, 1) << "a link counts even when it only unlocks";
        EXPECT_EQ(gm_->Score, c.score);
        EXPECT_EQ(unlockEffects(), c.unlocks);
        EXPECT_EQ(logCount("sound \"unlock\""), c.unlocks);
        EXPECT_EQ(first->enabled(), c.firstStays);
        EXPECT_EQ(second->enabled(), c.secondStays);
        // A tile that stayed must be unpicked and have its collider on again, or it could not take
        // part in another link.
        for (PairoItem* tile : {first, second}) {
            if (!tile->enabled()) continue;
            EXPECT_FALSE(tile->isLocked());
            EXPECT_FALSE(tile->anim->getBool("ispicked"));
            EXPECT_TRUE(tile->getComponent<engine::BoxCollider2D>()->enabled());
        }
        // Each false flag subtracts one: with the first staying and the second leaving, 12 - 0 - 1
        // gives 11.
        EXPECT_EQ(static_cast<int>(board_->pairoItems.size()), 12 - !c.firstStays - !c.secondStays);
        // Both tiles are now unlocked, so linking the same pair again removes them.
        if (c.firstStays && c.secondStays) {
            first->Pick();
            second->Pick();
            EXPECT_FALSE(first->enabled());
            EXPECT_FALSE(second->enabled());
            EXPECT_EQ(gm_->Score, 5 * 2 + 5 * 2) << "removed at combo 1";
        }
        seconds(1.5);
        EXPECT_EQ(unlockEffects(), 0) << "the unlock effect clears itself";
    }
}

// When no kind remains on two tiles, no further link is possible, so the rest is cleared with one
// unlock effect per tile and a single success. Locked tiles count toward a pair: in the last case
// "2L" and "2" keep the game going.
TEST_F(BoardArcadeTest, ALinkThatLeavesNoTwoTilesOfOneKindClearsTheBoardUnscored) {
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        int leftovers;  // tiles that go with the unlock burst; 0: play goes on
    };
    const Case cases[] = {
        {"two single locked tiles", {"1 1 . .", ". 2L . .", ". . . 3L"}, 2},
        {"singles of every kind", {"1 1 2 3", "4 5 6 7", "8 9 10 11"}, 10},
        {"a kind still on two tiles", {"1 1 . .", ". 2L . .", ". . . 2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        controller();
        frozenBoard({});
        play();
        layout(c.layout);
        gm_->Score = 0;
        at(0, 2)->Pick();
        at(1, 2)->Pick();
        EXPECT_EQ(events_->successes, 0) << "the link's second removal comes first";
        frames(1);
        // Two tiles at 5 each; the leftovers add nothing, even when ten of them go.
        EXPECT_EQ(gm_->Score, 10) << "only the linked pair scores";
        EXPECT_EQ(unlockEffects(), c.leftovers);
        EXPECT_EQ(events_->successes, c.leftovers > 0 ? 1 : 0);
        EXPECT_EQ(board_->pairoItems.empty(), c.leftovers > 0);
        EXPECT_EQ(gm_->State, c.leftovers > 0 ? GameManager::GameState::GameSuccess : GameManager::GameState::Playing);
        // Runs well past the clearing frame to catch a late second success or a game over.
        seconds(1.5);
        EXPECT_EQ(events_->successes, c.leftovers > 0 ? 1 : 0) << "success comes once";
        EXPECT_EQ(events_->gameOvers, 0);
    }
}

// Unlike a link, an explosion takes a locked tile at once, with its lock still on and no unlock
// effect.
TEST_F(BoardArcadeTest, ExplosionRemovesALockedTileWithoutUnlockingIt) {
    controller();
    frozenBoard({});
    play();
    layout({"1L 2 3 4", "5 6 7 8", "1X 1 2 3"});
    at(0, 0)->Pick();
    at(1, 0)->Pick();
    // Fetched before the frame that removes it, since its cell is empty afterwards.
    PairoItem* locked = at(0, 2);
    frames(1);
    EXPECT_FALSE(locked->enabled());
    EXPECT_TRUE(locked->isLocked()) << "removed as it was";
    EXPECT_EQ(unlockEffects(), 0);
    EXPECT_EQ(onBoard(1), 0);
}

}  // namespace
}  // namespace boardtest
