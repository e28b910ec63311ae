// The board's set-up: the grid of tiles, the deal, the layout freeze and the appearance sequence.
#include "board/handle_gameplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "board/board_deal.h"
#include "board/board_difficulty.h"
#include "board/board_events.h"
#include "board/pairo_item.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/layout_element.h"

namespace {
// Far beyond any screen, small enough that a typo in a scene cannot stall the program.
constexpr int kMaxTiles = 4096;
}  // namespace

// Runs in awake before any tile is made. The first rule broken is logged and answers false, which
// keeps start from dealing. The order matters: tiles is known to be positive and even before it is
// halved into pairs, and the kinds are known before the room for them is judged.
bool HandleGameplay::checkConfiguration(int tiles) {
    auto refuse = [this](const std::string& why) {
        engine::Log::error("HandleGameplay on " + gameObject().path() + ": " + why + "; the board deals nothing");
        return false;
    };
    // awake leaves tiles at -1 when matrixSize matches none of its cases, while a Custom board
    // with an empty side comes in as 0 and is refused by the next test.
    if (tiles < 0) return refuse("unknown matrixSize " + std::to_string(static_cast<int>(matrixSize)));
    if (tiles < 2) return refuse("the board has " + std::to_string(tiles) + " tiles, at least 2 are needed");
    if (tiles > kMaxTiles) return refuse(std::to_string(tiles) + " tiles, more than " + std::to_string(kMaxTiles));
    if (tiles % 2 != 0) return refuse("odd tile count " + std::to_string(tiles) + ": tiles are dealt in pairs");
    if (!pairoObj) return refuse("no tile template (pairoObj)");
    if (!gridLayout) return refuse("no GridLayout on the board object");
    const int pairs = tiles / 2;
    const int pictures = static_cast<int>(itemSprites.size());
    // The same minimum as in RandomItem, so the number of kinds judged here is the number dealt.
    const int kinds = maxTypeOfItems < pictures ? maxTypeOfItems : pictures;
    if (kinds < 1)
        return refuse("no picture kinds (maxTypeOfItems " + std::to_string(maxTypeOfItems) + ", " +
                      std::to_string(pictures) + " pictures) for " + std::to_string(pairs) + " pairs");
    const bool lockedCouples = PairoGame::rulesOf(Mode).locked;
    if (lockedCouples && ArcadeExplosionItemsLockedCouple < 0)
        return refuse("negative ArcadeExplosionItemsLockedCouple");
    // Each kind takes one pair and each locked couple another. A 7 x 12 board has 42 pairs, so 30
    // kinds and 1 locked couple need 31 and fit. This keeps the count of extra pairs in RandomItem
    // from going below zero.
    const int needed = kinds + (lockedCouples ? ArcadeExplosionItemsLockedCouple : 0);
    if (needed > pairs)
        return refuse(std::to_string(kinds) + " kinds" +
                      (lockedCouples ? " + " + std::to_string(ArcadeExplosionItemsLockedCouple) + " locked couples" : "") +
                      " do not fit in " + std::to_string(pairs) + " pairs");
    return true;
}

// Builds the tiles but deals no pictures; that is left to start. The GridLayout must be looked up
// before checkConfiguration, which refuses a board without one. A refused board still gets its
// holder, its empty lists and its EffectContainer.
void HandleGameplay::awake() {
    Instance = this;
    gridLayout = getComponent<engine::GridLayout>();

    engine::GameObject* holder = engine::GameObject::create("emptyHolder", &gameObject());
    holder->setLocalScale({1, 1, 1});
    holder->addComponent<engine::LayoutElement>();
    emptyHolder = holder;

    int tiles = -1, columns = 0;
    engine::Vec2 cell;
    switch (matrixSize) {
        case MatrixSize::Custom:
            cell = {sizeOfItem, sizeOfItem};
            columns = columnItem;
            // A zero or negative side becomes 0 tiles, so the log speaks of too few tiles and not
            // of an unknown matrixSize.
            tiles = rowItems > 0 && columnItem > 0 ? rowItems * columnItem : 0;
            if (rowItems > kMaxTiles || columnItem > kMaxTiles) tiles = kMaxTiles + 1;
            break;
        case MatrixSize::Large:
            cell = {MatrixDefault::LargeSize, MatrixDefault::LargeSize};
            columns = MatrixDefault::LargeColumn;
            tiles = MatrixDefault::LargeColumn * MatrixDefault::LargeRow;
            break;
        case MatrixSize::Medium:
            cell = {MatrixDefault::MediumSize, MatrixDefault::MediumSize};
            columns = MatrixDefault::MediumColumn;
            tiles = MatrixDefault::MediumColumn * MatrixDefault::MediumRow;
            break;
        case MatrixSize::Small:
            cell = {MatrixDefault::SmallSize, MatrixDefault::SmallSize};
            columns = MatrixDefault::SmallColumn;
            tiles = MatrixDefault::SmallColumn * MatrixDefault::SmallRow;
            break;
    }
    configOk_ = checkConfiguration(tiles);
    if (configOk_) {
        gridLayout->cellSize = cell;
        gridLayout->constraintCount = columns;
        for (int t = 0; t < tiles; ++t) {
            // A failed instantiation ends the loop early; the count of tiles found further down
            // then turns the board off.
            engine::GameObject* tile = pairoObj.instantiate(&gameObject());
            if (!tile) break;
            tile->setName("Tile " + std::to_string(t));
            tile->setLocalScale({1, 1, 1});
        }
    }

    Points.clear();
    listHalf.clear();
    listFull.clear();
    pairoItems.clear();
    // The tiles are gathered from the hierarchy and not from the loop above, so a template that
    // carries no PairoItem, or several, shows up as a wrong count below.
    for (PairoItem* item : engine::findBelow<PairoItem>(gameObject())) pairoItems.emplace_back(item);
    // Keeps the full deal order in a list of its own, since pairoItems is the working list that
    // play changes.
    dealt_ = pairoItems;
    if (configOk_ && static_cast<int>(pairoItems.size()) != tiles) {
        engine::Log::error("HandleGameplay on " + gameObject().path() + ": the tile template \"" + pairoObj.name() +
                           "\" gave " + std::to_string(pairoItems.size()) + " tiles of " + std::to_string(tiles) +
                           "; the board deals nothing");
        configOk_ = false;
    }
    if (gridLayout) gridLayout->layoutNow();

    // Created without a parent, unlike the emptyHolder, so effects parked there are not children
    // of the board.
    EffectContainer = engine::GameObject::create("EffectContainer");
}

// Either restores a snapshot or deals afresh. A successful restore returns before the disable task
// is started, so the opening swap cannot disturb the restored cells.
void HandleGameplay::start() {
    if (!configOk_) return;
    if (restoreFrom) {
        // The snapshot is taken out and the field emptied before the attempt, so it is used once
        // whether or not it fits.
        const board::BoardSnapshot snapshot = std::move(*restoreFrom);
        restoreFrom.reset();
        std::string why;
        if (RestoreBoard(snapshot, why)) return;
        restore_ = Restore::Refused;
        engine::Log::error("HandleGameplay on " + gameObject().path() + ": the level left in play does not fit this board (" +
                           why + "); the board deals afresh");
    }
    // The task does its work only after a one-second wait, so it finds the deal below already laid
    // on the tiles.
    startTask(&HandleGameplay::disable);
    RandomItem();
    RandomPosition();
}

// Fills listFull with one record per tile, still unshuffled; RandomPosition spreads them. With 84
// tiles, 30 kinds and 1 locked couple: 30 records, 11 random extras, doubled to 82, then 2 locked
// ones make 84.
void HandleGameplay::RandomItem() {
    listHalf.clear();
    listFull.clear();
    std::vector<engine::Picture> pool = itemSprites;
    const int k = maxTypeOfItems < static_cast<int>(pool.size()) ? maxTypeOfItems : static_cast<int>(pool.size());
    std::vector<engine::Picture> chosen;
    // Drawn without replacement from a copy, so no entry of itemSprites is picked twice and the
    // board's own list stays whole.
    for (int n = 0; n < k; ++n) {
        const int r = engine::Random::index(static_cast<int>(pool.size()));
        chosen.push_back(pool[static_cast<size_t>(r)]);
        pool.erase(pool.begin() + r);
    }
    // One record per kind first, so each chosen picture is sure to appear. The ID is the place in
    // this deal's chosen list, not in itemSprites, and so means something else in the next deal.
    for (int id = 0; id < static_cast<int>(chosen.size()); ++id)
        listHalf.push_back(Item{id, chosen[static_cast<size_t>(id)], false, false});
    engine::Log::info(engine::enumName(Mode));

    // Pairs still to fill once each kind has one: 84 / 2 - 30 = 12. checkConfiguration has made
    // sure it covers the locked couples too.
    const int n = static_cast<int>(pairoItems.size()) / 2 - static_cast<int>(listHalf.size());
    auto addRandomPairs = [&](int count) {
        for (int c = 0; c < count && !chosen.empty(); ++c) {
            const int r = engine::Random::index(static_cast<int>(chosen.size()));
            listHalf.push_back(Item{r, chosen[static_cast<size_t>(r)], false, false});
        }
    };
    // Appends the half list twice, so up to here each ID lies on an even number of records.
    auto doubleHalf = [&] {
        listFull.insert(listFull.end(), listHalf.begin(), listHalf.end());
        listFull.insert(listFull.end(), listHalf.begin(), listHalf.end());
    };
    const PairoGame::ModeRules rules = PairoGame::rulesOf(Mode);
    if (rules.locked) {
        // Leaves room for the locked records, which are added after the doubling, two for each
        // couple.
        addRandomPairs(n - ArcadeExplosionItemsLockedCouple);
        doubleHalf();
        if (ArcadeExplosionItemsLockedCouple >= 1) {
            // Each turn copies a random record and appends it locked, leaving the source as it
            // was. The list grows meanwhile, so a later draw can copy an earlier locked record.
            for (int c = 0; c < 2 * ArcadeExplosionItemsLockedCouple && !listFull.empty(); ++c) {
                Item locked = listFull[static_cast<size_t>(engine::Random::index(static_cast<int>(listFull.size())))];
                locked.isLocked = true;
                locked.isExplosion = false;
                listFull.push_back(locked);
            }
            engine::Log::info("XXXX" + std::to_string(listFull.size()));
        }
    } else {
        addRandomPairs(n);
        doubleHalf();
    }
    if (rules.explosive && !listFull.empty())
        for (int c = 0; c < ArcadeExplosionItems; ++c)
            listFull[static_cast<size_t>(engine::Random::index(static_cast<int>(listFull.size())))].isExplosion = true;
}

// Shuffles the records and gives the one at place t to tile t of pairoItems. listFull serves as
// the drawing pile and ends up empty; the copy in records refills it for each new spread.
void HandleGameplay::RandomPosition() {
    const size_t m = listFull.size();
    const std::vector<Item> records = listFull;
    std::vector<Item> mixed;
    mixed.reserve(m);
    // Spread again, from the same random sequence, until the deal's search lets a spread stand.
    board::DealSearch search;
    const auto began = std::chrono::steady_clock::now();
    for (;;) {
        listFull = records;
        mixed.clear();
        for (size_t c = 0; c < m; ++c) {
            const int r = engine::Random::index(static_cast<int>(listFull.size()));
            mixed.push_back(listFull[static_cast<size_t>(r)]);
            listFull.erase(listFull.begin() + r);
        }
        // The only way out of the loop: the search must accept some spread in the end. It is kept
        // across turns, so it can count the spreads and positions already spent.
        if (ClearableDeal(mixed, search)) break;
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
    const board::Verdict verdict = search.verdict();
    engine::Log::info("Deal: " + std::to_string(search.spreads()) + " spreads, " + std::to_string(search.positions()) +
                      " solver positions, " +
                      (verdict == board::Verdict::Solvable     ? "clearable"
                       : verdict == board::Verdict::Unsolvable ? "not clearable"
                                                               : "undecided") +
                      ", " + std::to_string(micros) + " us");
    // The measure grows faster than the board: boards beyond the shipped sizes (a test's 30 x 30) skip it.
    if (board::BoardModel model; DealModel(mixed, model)) {
        // The measure is only logged; the deal stands whatever share of play-outs gets stuck.
        if (model.tileCount() > board::kDifficultyMostTiles) {
            engine::Log::info("Difficulty: not measured (" + std::to_string(model.tileCount()) + " tiles)");
        } else {
            const auto start = std::chrono::steady_clock::now();
            const double stuck = board::stuckShare(model);
            const auto spent =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
            char line[160];
            std::snprintf(line, sizeof line, "Difficulty: %.3f of %d random play-outs stuck (%lld us)", stuck,
                          board::kDifficultyPlayouts, static_cast<long long>(spent));
            engine::Log::info(line);
        }
    }
    engine::Log::info("mixedListPairo size: " + std::to_string(mixed.size()) +
                      "pairoItem size: " + std::to_string(pairoItems.size()));
    if (mixed.size() < pairoItems.size())
        engine::Log::error("HandleGameplay: the deal has " + std::to_string(mixed.size()) + " records for " +
                           std::to_string(pairoItems.size()) + " tiles; the rest keep the template's picture");
    for (size_t t = 0; t < pairoItems.size() && t < mixed.size(); ++t)
        if (PairoItem* tile = pairoItems[t].get()) {
            const Item& record = mixed[t];
            tile->Init(record.sprite, record.ID, record.isLocked, record.isExplosion);
        }
    // Set once the tiles have their pictures, as it lets update start showing them.
    allowShowup = true;
}

// Ends the set-up one second after the deal. With the default delay of 0.1 s a board of 84 tiles
// is still appearing then, so the freeze and a possible swap fall within the show-up.
engine::Task HandleGameplay::disable() {
    co_await engine::waitSeconds(1);
    if (pairoItems.size() >= 2 && pairoItems[0] && pairoItems[1])
        distance2items = engine::Vec2::distance(pairoItems[0]->centre(), pairoItems[1]->centre());
    if (gridLayout) {
        // One last layout, then the grid is switched off so that it no longer places the tiles,
        // which play may move or remove.
        gridLayout->layoutNow();
        gridLayout->setEnabled(false);
    }
    // Comes after the freeze, so the empty cells are put at the tiles' final places.
    SpawnEmptyObject();
    // Looks for a pair without marking it as a hint. Only a board with no link at all is shuffled.
    if (FirstLinkable(Tiles(), false, true)) co_return;
    // The opening shuffle is free: the controller's swap count is not touched.
    Swap();
}

void HandleGameplay::SpawnEmptyObject() {
    if (!emptySprite) return;
    for (const engine::Ref<PairoItem>& ref : pairoItems) {
        PairoItem* tile = ref.get();
        if (!tile) continue;
        engine::GameObject* cell = emptySprite.instantiate(tile->gameObject().worldPosition(), 0, emptyHolder.get());
        if (cell) cell->setLocalScale({1, 1, 1});
    }
}

// Shows all tiles at once. It leaves i and allowShowup alone, so a show-up in pairs that is under
// way carries on.
void HandleGameplay::ShowupPairo() {
    for (const engine::Ref<PairoItem>& ref : pairoItems) {
        timeShowUp = 0;
        if (PairoItem* tile = ref.get()) tile->ShowUp();
    }
}

// Zero asks for the next frame, infinity for none. It must match what update does: anything new
// that update moves or counts on its own needs a case here, or it would stall while the program
// rests.
double HandleGameplay::quietFor() const {
    if (allowShowup) return 0;
    IBoardEvents* level = board_events::controller.get();
    if (level && level->boardPlaying()) {
        // Gravity gives the same targets again while no tile moved and none came or went since it last
        // looked (the gliding tiles ask for their own frames).
        if (PairoGame::rulesOf(Mode).sliding && _ArcadeGravityDirection != ArcadeGravityDirection::None) {
            engine::Physics2D* physics = engine::Installed<engine::Physics2D>::get();
            if (!physics || gravityLooked_ != std::pair{physics->revision(), engine::GameObject::hierarchyRevision()})
                return 0;
        }
        if (isAllowSearch) return engine::Time::unscaledFor(timeb4Search - timeSearchCounting);
    }
    return std::numeric_limits<double>::infinity();
}

void HandleGameplay::update() {
    IBoardEvents* level = board_events::controller.get();
    if (level && level->boardPlaying()) {
        ArcadeMode();
        // Read after ArcadeMode, so changes it made itself are included and only later ones make
        // quietFor ask for a frame.
        if (engine::Physics2D* physics = engine::Installed<engine::Physics2D>::get())
            gravityLooked_ = {physics->revision(), engine::GameObject::hierarchyRevision()};
        // Fires once each time it is armed. The count runs only while the level is in play and is
        // not reset here, so whoever arms it again must see to timeSearchCounting.
        if (isAllowSearch) {
            timeSearchCounting += engine::Time::deltaTime();
            if (timeSearchCounting >= timeb4Search) {
                CheckHint();
                isAllowSearch = false;
            }
        }
    }
    timeShowUp += engine::Time::deltaTime();
    if (allowShowup && timeShowUp >= showUpDelay) {
        // Dropping the surplus time means one step a frame at most, however long the frame was.
        timeShowUp = 0;
        const int count = static_cast<int>(pairoItems.size());
        // Works inwards from both ends: with 84 tiles, step 0 shows tiles 0 and 83, step 41 shows
        // 41 and 42, and i = 42 ends it. An empty list shows nothing and ends at its first step.
        if (i >= 0 && i < count) {
            if (PairoItem* first = pairoItems[static_cast<size_t>(i)].get()) first->ShowUp();
            if (PairoItem* last = pairoItems[static_cast<size_t>(count - 1 - i)].get()) last->ShowUp();
        }
        ++i;
        // A restored list may be odd (a kind left three times): its middle tile shows up last, alone.
        if (i >= (count + 1) / 2) {
            allowShowup = false;
            if (IBoardEvents* level = board_events::events("start panel")) level->boardShown();
        }
    }
}

// Hands the level's time to the controller and takes the bounds. A refused restore was dealt
// afresh, so it takes them here like any new board.
void HandleGameplay::IPlay() {
    if (IBoardEvents* level = board_events::events("time limit")) level->boardTimeLimit(timer);
    // A restored board took its bounds while its whole deal was on the list.
    if (restore_ != Restore::Done) TakeBounds();
}

// An empty list or a missing end tile leaves the earlier bounds in place. The two tiles must be
// opposite corners of the full grid.
void HandleGameplay::TakeBounds() {
    if (pairoItems.empty()) return;
    PairoItem* first = pairoItems.front().get();
    PairoItem* last = pairoItems.back().get();
    if (!first || !last) return;
    // The bounds are the top-left and bottom-right centres, wherever a turned board put its first and last tiles.
    const engine::Vec2 a = first->centre(), b = last->centre();
    // y grows upwards, so the top-left point has the larger y. Centres (5, 3) and (-5, -3) give
    // minPoint (-5, 3) and maxPoint (5, -3).
    minPoint = {std::min(a.x, b.x), std::max(a.y, b.y)};
    maxPoint = {std::max(a.x, b.x), std::min(a.y, b.y)};
}
