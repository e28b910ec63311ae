// Hints, the automatic search, the availability check after a link, removals and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "board_fixture.h"

namespace boardtest {
namespace {

// Sets exact kinds on a small board, triggers one search, swap or removal, and reads the outcome
// from tile fields, log counts and the controller's counters. The usual order is controller()
// where its state matters, then the board, play() and layout(), because layout() overwrites the
// random deal. The helpers take snapshots of pairoItems to compare before and after an action;
// they dereference every entry, so the list must hold live tiles. Where a count must cover one
// action alone, the log is cleared just before it, since logCount scans all lines kept.
class BoardSearchTest : public BoardTest {
protected:
    using Record = std::tuple<std::string, int, bool, bool>;
    // What a shuffle must keep: each tile's picture with its ID and marks, as a sorted list.
    std::vector<Record> records() const {
        // Cells are left out and the list is sorted, so two boards compare equal when the same
        // tiles merely lie elsewhere. A lock that moved from a 1 to a 5 would change both records
        // and fail the comparison.
        std::vector<Record> out;
        for (auto& ref : board_->pairoItems) {
            PairoItem* t = ref.get();
            out.emplace_back(t->spriteX.name(), t->ID, t->isLocked(), t->isExplosive());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<Vec2> centres() const {
        // Kept in list order, unlike records(): equality means each list position still sits on
        // its own cell, and so that emptied cells stayed empty.
        std::vector<Vec2> out;
        for (auto& ref : board_->pairoItems) out.push_back(ref->centre());
        return out;
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (auto& ref : board_->pairoItems) out.push_back(ref->ID);
        return out;
    }
    bool anyLinkable() const {
        for (auto& ref : board_->pairoItems)
            if (ref->CheckHint(false)) return true;
        return false;
    }
};

TEST_F(BoardSearchTest, HintMarksThePairOfTheFirstTileInListOrder) {
    frozenBoard({});
    play();
    // Tiles 6 and 7 link, and so do 8 and 9; tile 6 comes first in the list.
    layout({"3 4 5 6", "7 8 1 1", "2 2 9 10"});
    // With four columns, row r from the top and column c is list index 4r + c: the 1s are at 4 + 2
    // = 6 and 7, the 2s at 8 and 9.
    PairoItem* first = board_->pairoItems[6].get();
    PairoItem* partner = board_->pairoItems[7].get();
    board_->CheckHint();
    EXPECT_EQ(board_->hint1.get(), first);
    EXPECT_EQ(board_->hint2.get(), partner);
    for (size_t k = 0; k < board_->pairoItems.size(); ++k) {
        PairoItem* tile = board_->pairoItems[k].get();
        EXPECT_EQ(tile->anim->getTrigger("hint"), tile == first || tile == partner) << "tile " << k;
    }
    EXPECT_EQ(logCount("No Item Available"), 0);
}

TEST_F(BoardSearchTest, HintLeavesThePickedTileAlone) {
    frozenBoard({});
    play();
    layout({"3 4 5 6", "7 8 1 1", "2 2 9 10"});
    // Tile 0 is the only 3 and has no partner, but the 1s and 2s link, so the hint finds a pair
    // and does not take the free-swap path, which drops the pick.
    PairoItem* picked = board_->pairoItems[0].get();
    picked->Pick();
    board_->CheckHint();
    EXPECT_EQ(board_->startItem.get(), picked);
}

TEST_F(BoardSearchTest, HintWithoutAPairUnpicksAndSwapsForFree) {
    controller();
    frozenBoard({});
    play();
    layout({"1 2 3 4", "5 6 7 8", "9 10 11 1"});  // the two 1s sit in opposite corners: four segments
    gm_->SwapLeft = 2;
    gm_->HintLeft = 3;
    // With a linkable pair CheckHint would mark it and never reach the free shuffle tested here.
    ASSERT_FALSE(anyLinkable());
    const auto before = records();
    PairoItem* picked = at(1, 1);
    picked->Pick();
    engine::Log::clear();
    board_->CheckHint();
    EXPECT_EQ(logCount("No Item Available, Swap for free"), 1);
    EXPECT_FALSE(board_->startItem);
    EXPECT_FALSE(picked->anim->getBool("ispicked"));
    EXPECT_EQ(picked->imageBox->picture, picked->normalSprite);
    EXPECT_FALSE(picked->pickedEffect->activeSelf());
    EXPECT_TRUE(anyLinkable()) << "the shuffle leaves a linkable pair";
    EXPECT_EQ(records(), before);
    EXPECT_EQ(gm_->SwapLeft, 2) << "a free shuffle costs no swap";
    EXPECT_EQ(gm_->HintLeft, 3);
}

TEST_F(BoardSearchTest, SwapKeepsCellsPicturesAndMarks) {
    frozenBoard({.rows = 4, .kinds = 8});
    play();
    layout({"1L 2 3X 4", "5 6 7 1", "8 . 9 2X", "3 . 4L 10"});
    const auto before = records();
    const auto cells = centres();
    // Each round shuffles what the one before left, so a mark or picture lost once stays lost and
    // is caught.
    for (int round = 0; round < 20; ++round) {
        board_->Swap();
        ASSERT_EQ(records(), before);
        ASSERT_EQ(centres(), cells);
        ASSERT_TRUE(anyLinkable());
        for (auto& ref : board_->pairoItems)
            ASSERT_EQ(ref->itemImage->picture, ref->spriteX) << "the tile shows what it was dealt";
    }
}

TEST_F(BoardSearchTest, SwapPlaysItsSoundOnceAndTheShuffleOncePerRedeal) {
    frozenBoard({});
    play();
    // The two 5s can only land next to each other by chance; most deals need several tries.
    layout({"1 2 3 4", "5 7 8 9", "10 11 12 5"});
    ASSERT_FALSE(anyLinkable());
    engine::Log::clear();
    board_->Swap();
    // logCount matches substrings, and among the names Tile 0 to Tile 11 only the first contains
    // "Tile 0", so later tiles do not add to the count.
    const int redeals = logCount("Tile 0");  // every re-deal's check starts at tile 0
    EXPECT_GE(redeals, 1);
    EXPECT_EQ(logCount("sound \"swap\""), 1);
    EXPECT_TRUE(anyLinkable());
}

// No deal can help a board without two tiles of one kind: the swap deals nothing and the level ends as
// cleared, its tiles going without a score.
TEST_F(BoardSearchTest, SwapOnABoardThatCannotHoldAPairDealsNothingAndClearsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> layout;
        // Whether tiles were left to clear: an empty board deals nothing either, but logs no
        // clearing.
        bool cleared;
    };
    const Case cases[] = {
        {"every kind once", {"0 1 2 3", "4 5 6 7", "8 9 10 11"}, true},
        {"empty board", {". . . .", ". . . .", ". . . ."}, false},
        {"one tile left", {". . . .", ". 4 . .", ". . . ."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        frozenBoard({});
        play();
        layout(c.layout);
        const auto before = ids();
        engine::Log::clear();
        // Swap empties pairoItems, so the tiles are kept as plain pointers to be inspected
        // afterwards; no frame runs before they are read.
        std::vector<PairoItem*> tiles;
        for (auto& ref : board_->pairoItems) tiles.push_back(ref.get());
        board_->Swap();
        EXPECT_EQ(logCount("nothing to deal"), 1);
        EXPECT_EQ(logCount("sound \"swap\""), 0);
        EXPECT_EQ(logCount("the level is cleared"), c.cleared ? 1 : 0);
        EXPECT_TRUE(board_->pairoItems.empty());
        for (size_t k = 0; k < tiles.size(); ++k) {
            EXPECT_EQ(tiles[k]->ID, before[k]) << "nothing is dealt";
            EXPECT_FALSE(tiles[k]->enabled());
        }
    }
}

TEST_F(BoardSearchTest, SwapGivesUpAfterAThousandRedealsOnABoardThatNeverLinks) {
    // Two tiles of one kind could pair, so Swap does not leave through its "nothing to deal" exit
    // and goes on to re-deal until its limit.
    frozenBoard({.rows = 1, .columns = 2, .kinds = 1});
    play();
    // Without colliders no probe ever meets a tile, so no arrangement links.
    for (auto& ref : board_->pairoItems) ref->getComponent<engine::BoxCollider2D>()->setEnabled(false);
    const auto before = records();
    engine::Log::clear();
    board_->Swap();
    EXPECT_EQ(logCount("no linkable pair after 1000 re-deals"), 1);
    EXPECT_EQ(records(), before);
}

TEST_F(BoardSearchTest, OpeningCheckSwapsADeadDealWithoutTouchingTheSwapCount) {
    controller();
    // The first deal is replaced, before the freeze, by one whose only pair sits in opposite corners.
    makeBoard({.rows = 3, .columns = 4});
    gm_->SwapLeft = 4;
    // Lets the first deal land so that it cannot overwrite the layout. Two frames plus the thirty
    // below make 32/30 s, about 1.07 s, just past the freeze at 1 s.
    frames(2);
    layout({"1 2 3 4", "5 6 7 8", "9 10 11 1"});
    engine::Log::clear();
    seconds(1.0);
    ASSERT_EQ(board_->distance2items, 100);
    EXPECT_GE(logCount("sound \"swap\""), 1) << "the dead deal was shuffled";
    EXPECT_TRUE(anyLinkable());
    EXPECT_EQ(gm_->SwapLeft, 4);
}

TEST_F(BoardSearchTest, AvailabilityCheckReportsADeadBoardOnceASecondAfterTheLink) {
    controller();
    frozenBoard({});
    play();
    gm_->SwapLeft = 1;
    layout({"1 2 3 4", "5 6 7 8", "9 0 0 1"});
    at(1, 0)->Pick();
    // The touching 0s link in one segment. Without them the 1s in opposite corners still need four
    // (right, up, left and down around the board), so no pair is left.
    at(2, 0)->Pick();
    ASSERT_EQ(board_->numberLine, 1);
    engine::Log::clear();
    seconds(0.9);
    EXPECT_EQ(logCount("GameManager.CantLink"), 0);
    // 0.9 s is 27 frames and this adds 9, so the report must fall between 0.9 and 1.2 s after the
    // link.
    seconds(0.3);
    EXPECT_EQ(logCount("GameManager.CantLink"), 1) << "CantLink once, with a swap left: the cannot-link panel";
    seconds(2);
    EXPECT_EQ(logCount("GameManager.CantLink"), 1);
    EXPECT_EQ(gm_->State, GameManager::GameState::Playing);
}

TEST_F(BoardSearchTest, AvailabilityCheckStaysQuietWhileAPairRemainsOrTheBoardIsEmpty) {
    struct Case {
        const char* name;
        std::vector<std::string> layout;
    };
    const Case cases[] = {
        {"a pair remains", {"1 2 2 4", "5 6 7 8", "9 0 0 1"}},
        {"the last pair", {". . . .", ". . . .", ". 0 0 ."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        // gm_ is set only by controller(), and play() goes through it, so each case needs a new
        // one after clearScene().
        controller();
        frozenBoard({});
        play();
        gm_->SwapLeft = 1;
        layout(c.layout);
        at(1, 0)->Pick();
        at(2, 0)->Pick();
        engine::Log::clear();
        // Silence proves something only once the check's one-second delay has passed.
        seconds(1.5);
        EXPECT_EQ(logCount("GameManager.CantLink"), 0);
    }
}

TEST_F(BoardSearchTest, RemovalAnnouncesSuccessResetsTheClockAndArmsTheSearch) {
    struct Case {
        GameMode mode;
        bool autoSearch;
        float timeAfter;
    };
    const Case cases[] = {{GameMode::TimeChallenge, true, 0}, {GameMode::ClassicEasy, true, 50},
                          {GameMode::ClassicEasy, false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enumName(c.mode) + (c.autoSearch ? " with" : " without") + " automatic search");
        engine_.clearScene();
        controller();
        frozenBoard({.rows = 1, .columns = 2, .mode = c.mode, .kinds = 1, .explosive = 0, .autoSearch = c.autoSearch});
        play();
        PairoItem* a = board_->pairoItems[0].get();
        PairoItem* b = board_->pairoItems[1].get();
        gm_->time = 50;
        // Values other than zero, so that a reset can be told from a field left alone.
        board_->timeSearchCounting = 3;
        // Called directly, without a pick or a link, and checked before any frame runs, so the
        // effects below belong to this call.
        board_->RemovePairo(a);
        EXPECT_EQ(gm_->time, c.timeAfter);
        EXPECT_EQ(board_->isAllowSearch, c.autoSearch);
        EXPECT_EQ(board_->timeSearchCounting, 0);
        EXPECT_EQ(events_->successes, 0);
        EXPECT_EQ(board_->pairoItems.size(), 1u);
        board_->RemovePairo(a);
        EXPECT_EQ(board_->pairoItems.size(), 1u) << "a tile not on the list leaves it unchanged";
        board_->RemovePairo(b);
        EXPECT_EQ(events_->successes, 1);
        EXPECT_EQ(gm_->State, GameManager::GameState::GameSuccess);
        board_->RemovePairo(b);
        EXPECT_EQ(events_->successes, 2) << "every call on an empty list announces success";
    }
}

TEST_F(BoardSearchTest, AutomaticSearchHintsTenSecondsAfterTheLastRemovalWhilePlaying) {
    controller();
    frozenBoard({});
    play();
    layout({"1 2 2 4", "5 6 7 8", "9 0 0 1"});
    // Longer than the ten seconds, with linkable pairs on the board: the search stays off because
    // no removal has armed it yet.
    seconds(12);
    EXPECT_FALSE(board_->hint1) << "no automatic hint before the first removal";
    at(1, 0)->Pick();
    at(2, 0)->Pick();
    ASSERT_TRUE(board_->isAllowSearch);
    seconds(5);
    gm_->State = GameManager::GameState::Pause;
    seconds(20);
    EXPECT_FALSE(board_->hint1) << "time outside Playing does not count";
    gm_->State = GameManager::GameState::Playing;
    // 5 s before the pause and 4.8 s now make 9.8 s of play; the next 0.4 s crosses ten. Were the
    // 20 s of pause counted, the hint would already be there.
    seconds(4.8);
    EXPECT_FALSE(board_->hint1);
    seconds(0.4);
    ASSERT_TRUE(board_->hint1);
    EXPECT_FALSE(board_->isAllowSearch) << "once per arming";
    EXPECT_EQ(board_->hint1->ID, 2);
}

}  // namespace
}  // namespace boardtest
