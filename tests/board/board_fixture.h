// Small live boards for the board tests: a headless engine over tests/fixtures/board, a board object
// with a grid and HandleGameplay built from a BoardSetup, an optional real GameManager, and helpers to
// lay kinds onto the cells, tap tiles and count log lines.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/script_registry.h"
#include "board/board_model.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/template_asset.h"
#include "engine/ui/grid_layout.h"
#include "game/game_manager.h"
#include "shared/listener.h"

namespace boardtest {

using engine::Vec2;
using engine::Vec3;
using Gravity = HandleGameplay::ArcadeGravityDirection;
using PairoGame::GameMode;

constexpr double kFrame = 1.0 / 30.0;

// A cell by column from the left and row from the bottom.
struct Cell {
    int column, row;
};

struct BoardSetup {
    int rows = 3;
    int columns = 4;
    float cell = 100;  // the pitch: cells touch
    GameMode mode = GameMode::ClassicEasy;
    Gravity gravity = Gravity::None;
    HandleGameplay::MatrixSize size = HandleGameplay::MatrixSize::Custom;
    int kinds = 6;
    int pictures = 12;
    int lockedCouples = 1;
    int explosive = 2;
    bool autoSearch = true;
    float showUpDelay = 0.1f;
    // World centre of the bottom-left cell; (0, 0) lines the cells up on whole pitches.
    Vec2 bottomLeft{0, 0};
    std::string tile = "BoardTile";
};

// The dealt board (not yet frozen) as a model: tiles in list order over the grid's cells.
inline board::BoardModel dealtModel(HandleGameplay* board, int columns, board::Slide slide) {
    board::BoardModel model(columns, static_cast<int>(board->pairoItems.size()) / columns, {slide});
    for (size_t t = 0; t < board->pairoItems.size(); ++t) {
        PairoItem* tile = board->pairoItems[t].get();
        model.place({static_cast<int>(t) % columns, static_cast<int>(t) / columns},
                    {tile->ID, tile->isLocked(), tile->isExplosive(), static_cast<int>(t)});
    }
    return model;
}

// Counts the controller's broadcasts.
class EventCounter : public engine::Component, public IListener {
public:
    int plays = 0, successes = 0, gameOvers = 0;
    void IPlay() override { ++plays; }
    void ISuccess() override { ++successes; }
    void IPause() override {}
    void IUnPause() override {}
    void IGameOver() override { ++gameOvers; }
};

inline std::vector<engine::Picture> pictures(int count) {
    std::vector<engine::Picture> out;
    for (int k = 0; k < count; ++k)
        out.push_back(engine::Picture::emoji({0x1F400u + static_cast<uint32_t>(k)}, "p" + std::to_string(k)));
    return out;
}

class BoardTest : public ::testing::Test {
protected:
    BoardTest() : engine_(config()) {
        engine::Log::setEcho(false);
        engine::Log::clear();
        pairo::registerAllScripts();
        engine::Random::seed(1234);
    }
    ~BoardTest() override { engine::Log::setEcho(true); }

    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.assetsDir = PAIRO_TEST_FIXTURES "/board";
        c.headless = true;
        return c;
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) engine_.step(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    // A controller with its event counter; it is created first, like the play scene's.
    GameManager* controller() {
        engine::GameObject* object = engine::GameObject::create("Controller");
        gm_ = object->addComponent<GameManager>();
        events_ = object->addComponent<EventCounter>();
        return gm_;
    }

    HandleGameplay* makeBoard(const BoardSetup& setup) {
        spec_ = setup;
        engine::GameObject* object = engine::GameObject::create("Board");
        object->setActive(false);
        object->setSize({2000, 2000});
        // The block is centred on the board object: place it so the bottom-left cell sits on bottomLeft.
        const float width = setup.columns * setup.cell, height = setup.rows * setup.cell;
        object->setLocalPosition(
            {setup.bottomLeft.x + width / 2 - setup.cell / 2, setup.bottomLeft.y + height / 2 - setup.cell / 2, 0});
        object->addComponent<engine::GridLayout>();
        HandleGameplay* board = object->addComponent<HandleGameplay>();
        board->Mode = setup.mode;
        board->_ArcadeGravityDirection = setup.gravity;
        board->matrixSize = setup.size;
        board->rowItems = setup.rows;
        board->columnItem = setup.columns;
        board->sizeOfItem = setup.cell;
        board->maxTypeOfItems = setup.kinds;
        board->itemSprites = pictures(setup.pictures);
        board->ArcadeExplosionItemsLockedCouple = setup.lockedCouples;
        board->ArcadeExplosionItems = setup.explosive;
        board->isAutoSearch = setup.autoSearch;
        board->showUpDelay = setup.showUpDelay;
        board->pairoObj = engine::Template::load(setup.tile);
        board->emptySprite = engine::Template::load("BoardEmpty");
        board->LineEffect = engine::Template::load("BoardLine");
        object->setActive(true);
        board_ = board;
        return board;
    }

    // A board past its layout freeze (1 s after the deal), with its geometry in place.
    HandleGameplay* frozenBoard(const BoardSetup& setup) {
        HandleGameplay* board = makeBoard(setup);
        seconds(1.2);
        return board;
    }

    // Rows from the top, cells by blanks: a kind number with L (locked) or X (explosive), or '.' for a
    // removed tile (out of the list, collider off, object destroyed at once).
    void layout(const std::vector<std::string>& rows) {
        ASSERT_EQ(static_cast<int>(rows.size()), spec_.rows);
        std::vector<PairoItem*> cells;
        for (auto& ref : board_->pairoItems) cells.push_back(ref.get());
        ASSERT_EQ(static_cast<int>(cells.size()), spec_.rows * spec_.columns);
        const auto pics = board_->itemSprites;
        for (int r = 0; r < spec_.rows; ++r) {
            std::istringstream in(rows[static_cast<size_t>(r)]);
            std::string word;
            for (int c = 0; c < spec_.columns; ++c) {
                ASSERT_TRUE(in >> word) << "row " << r << " is short";
                PairoItem* tile = cells[static_cast<size_t>(r * spec_.columns + c)];
                if (word == ".") {
                    std::erase_if(board_->pairoItems, [tile](const engine::Ref<PairoItem>& t) { return t.get() == tile; });
                    tile->getComponent<engine::BoxCollider2D>()->setEnabled(false);
                    tile->setEnabled(false);
                    engine::GameObject::destroy(&tile->gameObject());
                    continue;
                }
                const bool locked = word.find('L') != std::string::npos;
                const bool explosive = word.find('X') != std::string::npos;
                const int kind = std::stoi(word);
                tile->Init(pics[static_cast<size_t>(kind) % pics.size()], kind, locked, explosive);
            }
        }
        engine_.flushDestroyed();
    }

    // The tile at a cell (column from the left, row from the bottom), null when that cell is empty.
    PairoItem* at(int column, int rowFromBottom) const {
        const Vec2 centre{spec_.bottomLeft.x + column * spec_.cell, spec_.bottomLeft.y + rowFromBottom * spec_.cell};
        for (auto& ref : board_->pairoItems)
            if (PairoItem* tile = ref.get(); tile && tile->centre() == centre) return tile;
        return nullptr;
    }
    Vec2 cellCentre(float column, float rowFromBottom) const {
        return {spec_.bottomLeft.x + column * spec_.cell, spec_.bottomLeft.y + rowFromBottom * spec_.cell};
    }

    // Starts play through the controller (sets minPoint and maxPoint) or, without one, through IPlay.
    void play() {
        if (gm_) gm_->StartGame();
        else board_->IPlay();
    }

    static int logCount(const std::string& text) {
        int n = 0;
        for (const engine::LogLine& line : engine::Log::lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    engine::Engine engine_;
    BoardSetup spec_;
    HandleGameplay* board_ = nullptr;
    GameManager* gm_ = nullptr;
    EventCounter* events_ = nullptr;
};

}  // namespace boardtest
