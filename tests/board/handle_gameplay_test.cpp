// The board's set-up: refused configurations, the deal, the shuffle over the cells, the layout freeze
// and the appearance sequence.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board_fixture.h"
#include "engine/core/find.h"

namespace boardtest {
namespace {

// Follows a board through its set-up by letting just enough time pass for the stage under test.
// Switching the board on in makeBoard creates and names the tiles, by the end of the first frame
// kinds are dealt onto them, steps of showUpDelay reveal them, the layout freezes one second in,
// and starting play records the corners. Tests therefore read fields right after makeBoard, after
// frames(1) or after more than a second. counts() sums up a deal from the tiles themselves, so it
// can be held against the pair records in listHalf.
class HandleGameplayTest : public BoardTest {
protected:
    struct Counts {
        int tiles = 0, locked = 0, explosive = 0;
        std::map<int, int> perKind;
        std::map<int, std::string> pictureOfKind;
        bool picturesAgree = true;
    };
    Counts counts() const {
        Counts c;
        for (auto& ref : board_->pairoItems) {
            PairoItem* tile = ref.get();
            ++c.tiles;
            c.locked += tile->isLocked();
            c.explosive += tile->isExplosive();
            ++c.perKind[tile->ID];
            // emplace leaves an existing entry alone and returns it, so each later tile of a kind
            // is compared with the first one's picture: ID 3 seen with p7 and then with p9 clears
            // picturesAgree. Two kinds sharing one picture are not noticed here.
            auto [it, fresh] = c.pictureOfKind.emplace(tile->ID, tile->spriteX.name());
            if (!fresh && it->second != tile->spriteX.name()) c.picturesAgree = false;
            if (tile->itemImage->picture != tile->spriteX) c.picturesAgree = false;
        }
        return c;
    }
};

TEST_F(HandleGameplayTest, BrokenConfigurationsAreRefusedAndDealNothing) {
    struct Case {
        const char* name;
        BoardSetup setup;
        const char* why;
    };
    auto setup = [](int rows, int columns, int kinds, int pictures, GameMode mode = GameMode::ClassicEasy,
                   int lockedCouples = 1) {
        BoardSetup s;
        s.rows = rows;
        s.columns = columns;
        s.kinds = kinds;
        s.pictures = pictures;
        s.mode = mode;
        s.lockedCouples = lockedCouples;
        return s;
    };
    BoardSetup unknownSize = setup(3, 4, 6, 12);
    unknownSize.size = static_cast<HandleGameplay::MatrixSize>(7);
    BoardSetup noTemplate = setup(3, 4, 6, 12);
    noTemplate.tile = "Missing";
    // The limit is rows x columns / 2 pairs. A 2 x 2 board has 2: 3 kinds exceed it, and in
    // Explosion so do 2 kinds plus 1 locked couple. The kind count is the smaller of kinds asked
    // for and pictures, so zero of either gives the same reason.
    const Case cases[] = {
        {"odd tile count", setup(3, 3, 4, 12), "odd tile count 9"},
        {"a single tile", setup(1, 1, 1, 12), "at least 2"},
        {"no tiles", setup(0, 4, 1, 12), "at least 2"},
        {"more kinds than pairs", setup(2, 2, 3, 12), "3 kinds do not fit in 2 pairs"},
        {"kinds and locked couples over the pairs", setup(2, 2, 2, 12, GameMode::Explosion, 1),
         "2 kinds + 1 locked couples do not fit in 2 pairs"},
        {"no pictures", setup(2, 2, 2, 0), "no picture kinds"},
        {"no kinds asked for", setup(2, 2, 0, 12), "no picture kinds"},
        {"unknown matrixSize", unknownSize, "unknown matrixSize 7"},
        {"no tile template", noTemplate, "no tile template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.clearScene();
        engine::Log::clear();
        makeBoard(c.setup);
        // Past the one-second freeze, so the zero in distance2items below means that no freeze ran
        // rather than that it is still to come.
        seconds(1.5);
        EXPECT_FALSE(board_->configurationOk());
        EXPECT_EQ(logCount(c.why), 1);
        EXPECT_EQ(logCount("the board deals nothing"), 1);
        EXPECT_TRUE(board_->pairoItems.empty());
        EXPECT_TRUE(engine::findAll<PairoItem>().empty()) << "no tile objects";
        EXPECT_EQ(logCount("mixedListPairo size: "), 0);
        EXPECT_FALSE(board_->allowShowup);
        EXPECT_EQ(board_->distance2items, 0) << "no freeze task either";
    }
}

TEST_F(HandleGameplayTest, DefaultBoardDealsFortyTwoPairRecords) {
    makeBoard({.rows = 7, .columns = 12, .cell = 35, .kinds = 30, .pictures = 40});
    frames(1);
    ASSERT_TRUE(board_->configurationOk());
    ASSERT_EQ(board_->listHalf.size(), 42u);
    for (int id = 0; id < 30; ++id) EXPECT_EQ(board_->listHalf[static_cast<size_t>(id)].ID, id) << "each chosen kind once";
    std::set<std::string> chosen;
    for (int id = 0; id < 30; ++id) chosen.insert(board_->listHalf[static_cast<size_t>(id)].sprite.name());
    EXPECT_EQ(chosen.size(), 30u) << "the kinds are distinct pictures";
    // 84 tiles need 42 pairs: 30 kinds once, then 12 extras that repeat chosen kinds. An extra's
    // ID is also the index of its kind among the first 30, so a record with ID 4 must carry the
    // picture of listHalf[4].
    for (size_t r = 30; r < 42; ++r) {
        const Item& extra = board_->listHalf[r];
        EXPECT_LT(extra.ID, 30);
        EXPECT_EQ(extra.sprite, board_->listHalf[static_cast<size_t>(extra.ID)].sprite);
    }
    EXPECT_TRUE(board_->listFull.empty()) << "shuffled onto the tiles";
    const Counts c = counts();
    EXPECT_EQ(c.tiles, 84);
    // The set-up asks for one locked couple and two explosives by default; ClassicEasy must ignore
    // both.
    EXPECT_EQ(c.locked + c.explosive, 0);
    EXPECT_EQ(c.perKind.size(), 30u);
    // Each pair record lands on two tiles: a kind chosen once and repeated by two extras has 3
    // records and 6 tiles.
    for (auto [kind, n] : c.perKind) EXPECT_TRUE(n >= 2 && n % 2 == 0) << "kind " << kind << " on " << n << " tiles";
    EXPECT_TRUE(c.picturesAgree);
    EXPECT_EQ(logCount("ClassicEasy"), 1);
    EXPECT_EQ(logCount("mixedListPairo size: 84pairoItem size: 84"), 1);
}

TEST_F(HandleGameplayTest, ArcadeDealsAddLocksAndExplosives) {
    struct Case {
        GameMode mode;
        // A locked couple takes the place of a pair record: Explosion has 42 - 1 = 41 records and
        // 2 locked tiles.
        size_t pairRecords;
        int locked, minExplosive, maxExplosive;
        int xxxxLines;
    };
    const Case cases[] = {
        {GameMode::Explosion, 41, 2, 1, 2, 1},
        {GameMode::TimeChallenge, 42, 0, 1, 2, 0},
        {GameMode::NoMistake, 42, 0, 0, 0, 0},
        {GameMode::Gravity, 42, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string name = engine::enumName(c.mode);
        SCOPED_TRACE(name);
        // The fixture seeds Random once per test, so the rounds continue one random sequence
        // instead of repeating a deal.
        for (int round = 0; round < 5; ++round) {
            engine_.clearScene();
            engine::Log::clear();
            makeBoard({.rows = 7, .columns = 12, .cell = 35, .mode = c.mode, .kinds = 30, .pictures = 40});
            frames(1);
            EXPECT_EQ(board_->listHalf.size(), c.pairRecords);
            const Counts k = counts();
            EXPECT_EQ(k.tiles, 84);
            EXPECT_EQ(k.locked, c.locked);
            EXPECT_GE(k.explosive, c.minExplosive);
            EXPECT_LE(k.explosive, c.maxExplosive);
            EXPECT_TRUE(k.picturesAgree);
            EXPECT_EQ(logCount("XXXX84"), c.xxxxLines);
            EXPECT_EQ(logCount(name), 1);
        }
    }
}

TEST_F(HandleGameplayTest, AModeAddedToTheTableDealsByItsRules) {
    // Value 7: locks without bombs, a mix no built-in mode has.
    std::vector<PairoGame::ModeEntry> modes = PairoGame::builtInModes();
    modes.push_back({static_cast<GameMode>(7), "Vault", "Arcade \xC2\xB7 Vault", "ArcadeVault", "Vault",
                     {.locked = true}, "1F512", "Every other pair is locked"});
    const PairoGame::ModeTable table(modes);
    // The table is local to this test, so it must be uninstalled before the test returns. Nothing
    // between here and install(nullptr) may leave early, which rules out ASSERT macros, or later
    // tests would find it still installed.
    PairoGame::ModeTable::install(&table);
    makeBoard({.rows = 7, .columns = 12, .cell = 35, .mode = static_cast<GameMode>(7), .kinds = 30, .pictures = 40,
               .lockedCouples = 3, .explosive = 2});
    frames(1);
    const Counts k = counts();
    PairoGame::ModeTable::install(nullptr);
    EXPECT_EQ(board_->listHalf.size(), 39u) << "42 pairs less the 3 locked couples";
    EXPECT_EQ(k.locked, 6);
    EXPECT_EQ(k.explosive, 0) << "no bombs: the entry has none";
    EXPECT_EQ(logCount("Vault"), 1) << "the deal logs the mode by the table's name";
}

TEST_F(HandleGameplayTest, KindsAreTheSmallerOfMaxTypeAndPictures) {
    struct Case {
        int kinds, pictures;
        size_t expected;
    };
    // 50 kinds would not fit in the 42 pairs, but the 40 pictures cap them first: the fit is
    // judged on the smaller number.
    const Case cases[] = {{50, 40, 40}, {5, 40, 5}, {30, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kinds << " kinds asked, " << c.pictures << " pictures");
        engine_.clearScene();
        makeBoard({.rows = 7, .columns = 12, .cell = 35, .kinds = c.kinds, .pictures = c.pictures});
        frames(1);
        const Counts k = counts();
        EXPECT_EQ(k.perKind.size(), c.expected);
        // picturesAgree misses two kinds with one picture; in a set, the pictures then number
        // fewer than the kinds.
        std::set<std::string> used;
        for (auto& [kind, picture] : k.pictureOfKind) used.insert(picture);
        EXPECT_EQ(used.size(), c.expected) << "one picture per kind";
        EXPECT_TRUE(k.picturesAgree);
    }
}

TEST_F(HandleGameplayTest, IdsIndexTheChosenKindsOfEachDeal) {
    // Two deals of the same pictures: the IDs name positions in each deal's own choice.
    std::set<std::string> pictureOfIdZero;
    // The first record has ID 0. Every deal picks 6 of the 12 pictures, so over eight deals that
    // ID should name more than one of them.
    for (int deal = 0; deal < 8; ++deal) {
        engine_.clearScene();
        makeBoard({.kinds = 6, .pictures = 12});
        frames(1);
        pictureOfIdZero.insert(board_->listHalf.front().sprite.name());
    }
    EXPECT_GT(pictureOfIdZero.size(), 1u);
}

TEST_F(HandleGameplayTest, PresetsSetCellsAndColumnsButKeepCustomCounts) {
    struct Case {
        HandleGameplay::MatrixSize size;
        // A preset brings its own grid: 112 tiles in 16 columns are 7 rows, 112 in 14 are 8, 84 in
        // 12 are 7. The set-up's 3 rows, 4 columns and pitch of 100 play no part in it.
        int tiles, columns;
        float edge;
    };
    const Case cases[] = {
        {HandleGameplay::MatrixSize::Large, 112, 16, 60},
        {HandleGameplay::MatrixSize::Medium, 112, 14, 89},
        {HandleGameplay::MatrixSize::Small, 84, 12, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::enumName(c.size));
        engine_.clearScene();
        makeBoard({.size = c.size, .kinds = 30, .pictures = 40});
        EXPECT_EQ(static_cast<int>(board_->pairoItems.size()), c.tiles);
        EXPECT_EQ(board_->gridLayout->constraintCount, c.columns);
        EXPECT_EQ(board_->gridLayout->cellSize, (Vec2{c.edge, c.edge}));
        EXPECT_EQ(board_->rowItems, 3);
        EXPECT_EQ(board_->columnItem, 4);
        seconds(1.2);
        EXPECT_FLOAT_EQ(board_->distance2items, c.edge);
    }
}

TEST_F(HandleGameplayTest, TilesAreNamedInGridOrderAndFrozenAfterOneSecond) {
    makeBoard({});
    ASSERT_EQ(board_->pairoItems.size(), 12u);
    // The list runs row by row from the top while cellCentre counts rows from the bottom: tile 5
    // is at column 5 % 4 = 1 and row 2 - 5 / 4 = 1.
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(board_->pairoItems[k]->gameObject().name(), "Tile " + std::to_string(k));
        EXPECT_EQ(board_->pairoItems[k]->centre(), cellCentre(static_cast<float>(k % 4), static_cast<float>(2 - k / 4)));
    }
    EXPECT_EQ(board_->emptyHolder->parent(), &board_->gameObject());
    EXPECT_EQ(board_->EffectContainer->name(), "EffectContainer");
    EXPECT_EQ(board_->EffectContainer->parent(), nullptr);
    seconds(0.9);
    EXPECT_TRUE(board_->gridLayout->enabled());
    EXPECT_EQ(board_->distance2items, 0);
    seconds(0.3);
    EXPECT_FALSE(board_->gridLayout->enabled());
    EXPECT_EQ(board_->distance2items, 100);
    ASSERT_EQ(board_->emptyHolder->childCount(), 12u);
    for (size_t k = 0; k < 12; ++k)
        EXPECT_EQ(board_->emptyHolder->child(k)->worldPosition(), board_->pairoItems[k]->gameObject().worldPosition());
    // The layout stays off: a tile moved by hand keeps its place.
    board_->pairoItems[5]->gameObject().setLocalPosition({1, 2, 0});
    // A layout still switched on would have these frames to pull the tile back to its cell.
    frames(2);
    EXPECT_EQ(board_->pairoItems[5]->gameObject().localPosition(), (Vec3{1, 2, 0}));
    EXPECT_GE(logCount("Tile 0"), 1) << "the opening check names the tiles it reaches";
}

TEST_F(HandleGameplayTest, SixTilesAppearFromBothEndsTowardTheMiddle) {
    makeBoard({.rows = 2, .columns = 3, .kinds = 3});
    auto shown = [this] {
        std::vector<int> out;
        for (size_t k = 0; k < board_->pairoItems.size(); ++k)
            if (board_->pairoItems[k]->anim->currentState() != "Hidden") out.push_back(static_cast<int>(k));
        return out;
    };
    // With six tiles, step s adds tiles s - 1 and 6 - s: 0 and 5, then 1 and 4, then 2 and 3.
    const std::vector<std::vector<int>> steps = {{0, 5}, {0, 1, 4, 5}, {0, 1, 2, 3, 4, 5}};
    for (size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step + 1);
        // One step as long as showUpDelay reveals one more pair; frames() would cut it into
        // thirtieths of a second.
        engine_.step(0.1);
        EXPECT_EQ(shown(), steps[step]);
        EXPECT_EQ(logCount("start panel skipped"), step + 1 == steps.size() ? 1 : 0)
            << "FinishInit comes right after the last step";
    }
    engine_.step(0.1);
    EXPECT_FALSE(board_->allowShowup);
    EXPECT_EQ(logCount("start panel skipped"), 1);
}

TEST_F(HandleGameplayTest, PlayHandsOverTheTimerAndRecordsTheCorners) {
    controller();
    frozenBoard({.bottomLeft = {-250, 40}});
    EXPECT_EQ(board_->minPoint, (Vec2{0, 0}));
    gm_->StartGame();
    EXPECT_EQ(gm_->Timer, 300);
    // minPoint is the centre of the top-left cell and maxPoint that of the bottom-right, so
    // minPoint has the larger y: the top row is at 40 + 2 * 100 = 240 and the last column at -250
    // + 3 * 100 = 50.
    EXPECT_EQ(board_->minPoint, (Vec2{-250, 240}));
    EXPECT_EQ(board_->maxPoint, (Vec2{50, 40}));
}

}  // namespace
}  // namespace boardtest
