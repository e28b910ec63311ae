// HandleGameplay: the board of one level. Builds the grid of tiles when its object is activated, deals
// picture pairs and shuffles them over the cells, lets the tiles appear two by two, freezes the layout
// and keeps the board list. Serves hints, availability checks, removals and shuffles, and the arcade
// rules (gravity, explosions). The board created last is HandleGameplay::Instance (empty once destroyed).
// Bad board configurations are refused with a log line and deal nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_grid.h"
#include "board/board_snapshot.h"
#include "board/item.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/render/picture.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/template_asset.h"
#include "engine/ui/grid_layout.h"
#include "shared/game_mode.h"
#include "shared/listener.h"

class PairoItem;
namespace board {
class BoardModel;
class DealSearch;
}  // namespace board

class HandleGameplay : public engine::Component, public IListener {
public:
    enum class MatrixSize { Custom = 0, Large = 1, Medium = 2, Small = 3 };
    enum class ArcadeGravityDirection { Up = 0, Down = 1, Right = 2, Left = 3, None = 4 };

    static inline engine::Ref<HandleGameplay> Instance;

    PairoGame::GameMode Mode = PairoGame::GameMode::ClassicEasy;
    ArcadeGravityDirection _ArcadeGravityDirection = ArcadeGravityDirection::Up;
    int ArcadeExplosionItems = 2;
    int ArcadeExplosionItemsLockedCouple = 1;
    MatrixSize matrixSize = MatrixSize::Custom;
    int maxTypeOfItems = 30;
    engine::Template pairoObj;
    float timer = 300;
    float sizeOfItem = 35;
    bool isAutoSearch = true;
    float timeb4Search = 10;
    bool isAllowSearch = false;
    float timeSearchCounting = 0;
    int rowItems = 7;
    int columnItem = 12;
    engine::Vec2 minPoint;
    engine::Vec2 maxPoint;
    engine::Ref<engine::GridLayout> gridLayout;
    engine::Ref<PairoItem> startItem;
    engine::Template emptySprite;
    engine::Ref<engine::GameObject> emptyHolder;
    std::vector<engine::Picture> itemSprites;
    std::vector<engine::Ref<PairoItem>> pairoItems;
    std::vector<Item> listHalf;
    std::vector<Item> listFull;
    float showUpDelay = 0.1f;
    float timeShowUp = 0;
    int i = 0;
    bool allowShowup = false;
    std::vector<engine::Vec2> Points;
    int numberLine = 0;
    engine::Ref<engine::GameObject> EffectContainer;
    engine::Template LineEffect;
    float distance2items = 0;
    engine::Ref<PairoItem> hint1, hint2;

    // Set-up and deal.
    void awake() override;
    void start() override;
    void update() override;
    // Frames while tiles show up or slide, the moment the automatic hint search is due, else none.
    double quietFor() const override;
    void RandomItem();
    void RandomPosition();
    void SpawnEmptyObject();
    void ShowupPairo();
    // Hints, availability, removal, shuffle.
    void CheckHint();
    // Whether the hinted pair is still marked on the board (a hint asked for again shows nothing new).
    bool HintShown() const;
    // Marks a and b as the hint. A removal's end takes off only a hint marked before that removal began.
    void MarkHint(PairoItem* a, PairoItem* b);
    int HintMarks() const { return hintMarks_; }
    // Whether the marked hint goes when a removal under way ends (another pair's, begun after the mark).
    bool HintFading() const { return HintShown() && fadingMarks_ == hintMarks_; }
    void CheckAvailableItems();
    // The availability check's answer: whether some tile of the list links to a partner now.
    bool AnyLinkable() { return FirstLinkable(Tiles(), false, false) != nullptr; }
    void RemovePairo(PairoItem* item);
    void Swap();
    // Whether some kind lies on two or more tiles of the list; without one nothing can ever be linked.
    bool HasMatchableKind() const;
    // Ends a level in play whose tiles can never be linked: they leave with the unlock burst, unscored,
    // and the emptied list announces success. Answers whether it did; it does nothing on an empty board,
    // while a kind can still be matched, or when the level is not in play.
    bool ClearLeftovers();
    // Arcade rules.
    void ArcadeMode();
    // The way tiles slide in world axes (a unit vector), zero on a board that does not slide.
    engine::Vec2 GravityDirection() const;
    void CheckExplosion(int id, engine::Vec2 pos);

    void IPlay() override;

    // These records laid over the cells in list order, under the board's slide, as a model
    // (board_clearable.cpp); false when the deal does not fill the grid.
    bool DealModel(const std::vector<Item>& records, board::BoardModel& model) const;
    // Asks the deal's search about the records' model: whether this spread stands.
    bool ClearableDeal(const std::vector<Item>& records, board::DealSearch& search) const;
    // The board as it stands, in world axes, as a model (board_live.cpp): each tile on the cell of the
    // lattice from minPoint at the board's pitch that it rests on or glides to, tiles being removed left
    // out; tiles[i] is the tile with order i. False while the board's geometry is unknown or a tile is off
    // the lattice.
    bool LiveModel(board::BoardModel& model, std::vector<PairoItem*>& tiles) const;
    // Marks as the hint a linkable pair after whose link the solver still clears the board, within a small
    // budget; false (nothing marked) when it finds none.
    bool MarkClearingHint();

    // Snapshots (board_restore.cpp). The board as it stands, each tile on the cell it comes to rest on
    // (a gliding one where its line's glides end): false, with why, while it is not laid out yet, a tile
    // is off the cells of its grid or shows a picture that is not one of the board's.
    bool CaptureBoard(board::BoardSnapshot& out, std::string& why) const;
    // Nothing under way that would still change the board's tiles: no explosion or leftover clearing.
    bool Settled() const;
    // Settled, and no tile gliding either.
    bool Resting() const;
    // Set before the board's object wakes: its start builds the board from these cells instead of
    // dealing (no solver, no opening swap), marks the picked tile and the hint again and lets the tiles
    // show up as after a deal. One that does not fit the board is refused with a log line, and the board
    // deals as usual.
    std::optional<board::BoardSnapshot> restoreFrom;
    // Takes a tile off the board unscored and unannounced (no success on an emptied list): a staged
    // layout's or a restored board's missing tile.
    void Withdraw(PairoItem* tile);
    // An undo (mid-level): the board goes back to these cells without dealing or showing up again. The
    // tiles linked since come back on their cells with a short show-up, the tiles that slid since glide
    // back (gravity waits until they rest), the pick and the hint are as recorded. False, with why, when
    // the snapshot does not fit the board or a tile it holds is gone for good; nothing changes then.
    bool TakeBack(const board::BoardSnapshot& snapshot, std::string& why);
    // Whether a linked tile is kept (hidden) after its removal, so an undo can bring it back.
    bool KeepsLinkedTiles() const { return PairoGame::rulesOf(Mode).undo; }
    enum class Restore { None, Done, Refused };
    Restore restoreOutcome() const { return restore_; }

    // Whether the board's configuration can be dealt (checked at creation; false logs why).
    bool configurationOk() const { return configOk_; }
    // The occupancy grid of the colliders while all rest on cells of the board's pitch, else null.
    const BoardGrid* restingGrid();

    template <class B> static void reflect(B& b);

private:
    int hintMarks_ = 0;
    int fadingMarks_ = -1;  // the marks count a removal under way began with, taking that hint off
    // The body and hierarchy revisions when gravity last set its targets.
    std::pair<uint64_t, uint64_t> gravityLooked_{0, 0};
    engine::Task disable();
    engine::Task CheckAvailableItemCo();
    engine::Task ExplosionCo(engine::Ref<PairoItem> item);
    engine::Task ClearLeftoversCo();
    void Gravity(engine::Vec2 direction);
    bool checkConfiguration(int tiles);
    // The bounds from the first and last tiles of the list, taken while the whole deal is on it.
    void TakeBounds();
    bool RestoreBoard(const board::BoardSnapshot& snapshot, std::string& why);
    // Why a snapshot cannot be laid on this board (empty: it fits).
    std::string Misfit(const board::BoardSnapshot& snapshot) const;
    // Lays a fitting snapshot's tiles on the cells (a resumed board and an undo alike): each on its cell
    // with its picture and marks, the list in the snapshot's order, tiles it lacks withdrawn, the pick
    // and the hint marked again. With glide, the tiles on the board glide to their cells and the ones
    // that had left come back showing up.
    void PlaceTiles(const board::BoardSnapshot& snapshot, const std::vector<engine::Vec2>& cells, bool glide);
    bool returning_ = false;  // an undo's tiles glide back: gravity waits
    std::vector<engine::Ref<PairoItem>> dealt_;  // every tile made, in deal order (a tile's order)
    Restore restore_ = Restore::None;
    // The first enabled tile of the list whose partner search finds a pair (marking it when isSearch);
    // logNames logs each tile's name as it is tried. Tiles without a partner in the grid are not searched.
    PairoItem* FirstLinkable(const std::vector<PairoItem*>& tiles, bool isSearch, bool logNames);
    std::vector<PairoItem*> Tiles() const;
    bool configOk_ = true;
    bool clearing_ = false;      // a check for an unmatchable board is pending or running
    int explosionsPending_ = 0;  // explosion steps started and not yet gone off
    BoardGrid grid_;
};

ENGINE_ENUM_NAMES(HandleGameplay::MatrixSize, "Custom", "Large", "Medium", "Small");
ENGINE_ENUM_NAMES(HandleGameplay::ArcadeGravityDirection, "Up", "Down", "Right", "Left", "None");

template <class B> void HandleGameplay::reflect(B& b) {
    b.field("Mode", &HandleGameplay::Mode)
        .field("_ArcadeGravityDirection", &HandleGameplay::_ArcadeGravityDirection)
        .field("ArcadeExplosionItems", &HandleGameplay::ArcadeExplosionItems)
        .field("ArcadeExplosionItemsLockedCouple", &HandleGameplay::ArcadeExplosionItemsLockedCouple)
        .field("matrixSize", &HandleGameplay::matrixSize)
        .field("maxTypeOfItems", &HandleGameplay::maxTypeOfItems)
        .field("pairoObj", &HandleGameplay::pairoObj)
        .field("timer", &HandleGameplay::timer)
        .field("sizeOfItem", &HandleGameplay::sizeOfItem)
        .field("isAutoSearch", &HandleGameplay::isAutoSearch)
        .field("timeb4Search", &HandleGameplay::timeb4Search)
        .field("isAllowSearch", &HandleGameplay::isAllowSearch)
        .field("timeSearchCounting", &HandleGameplay::timeSearchCounting)
        .field("rowItems", &HandleGameplay::rowItems)
        .field("columnItem", &HandleGameplay::columnItem)
        .field("minPoint", &HandleGameplay::minPoint)
        .field("maxPoint", &HandleGameplay::maxPoint)
        .field("emptySprite", &HandleGameplay::emptySprite)
        .field("itemSprites", &HandleGameplay::itemSprites)
        .field("showUpDelay", &HandleGameplay::showUpDelay)
        .field("Points", &HandleGameplay::Points)
        .field("numberLine", &HandleGameplay::numberLine)
        .field("LineEffect", &HandleGameplay::LineEffect)
        .field("distance2items", &HandleGameplay::distance2items)
        .operation("CheckHint", &HandleGameplay::CheckHint)
        .operation("Swap", &HandleGameplay::Swap)
        .operation("ShowupPairo", &HandleGameplay::ShowupPairo)
        .operation("CheckAvailableItems", &HandleGameplay::CheckAvailableItems);
}
