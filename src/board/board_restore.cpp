// The board as stored cells and back: what a snapshot of the level in play takes of the board, and the
// board built again from one on the cells of a fresh grid, without a deal, or taken back to one mid-level
// (an undo).
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/board_fit.h"
#include "board/handle_gameplay.h"
#include "board/moving.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"

namespace {

// The world centres of the board's cells, in grid order: the empty cell drawn under each dealt tile.
std::vector<engine::Vec2> cellCentres(const engine::GameObject* holder) {
    std::vector<engine::Vec2> out;
    if (holder)
        for (const engine::GameObject* cell : holder->children()) out.push_back(cell->worldPosition().xy());
    return out;
}

// The index of the item in the list, -1 when absent.
template <class T, class U> int indexOf(const std::vector<T>& list, const U& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The cell each tile comes to rest on, -1 for one off the cells. Without a slide, the cell under it or
// its glide's target. On a board that slides, a glide under way may still chase the place the tile ahead
// had this frame: each line's tiles come to rest in their order along the slide, packed against its wall.
std::vector<int> restingCells(const std::vector<const PairoItem*>& tiles, const std::vector<engine::Vec2>& cells,
                              float pitch, engine::Vec2 slide) {
    const float near = pitch * 0.25f;
    std::vector<int> out(tiles.size(), -1);
    if (slide.x == 0 && slide.y == 0) {
        for (size_t t = 0; t < tiles.size(); ++t) {
            engine::Vec2 at = tiles[t]->centre();
            if (const Moving* moving = tiles[t]->getComponent<Moving>(); moving && moving->enabled())
                at = moving->targetPos.xy();
            for (size_t k = 0; k < cells.size() && out[t] < 0; ++k)
                if (engine::Vec2::distance(cells[k], at) < near) out[t] = static_cast<int>(k);
        }
        return out;
    }
    const engine::Vec2 across{-slide.y, slide.x};
    auto along = [slide](engine::Vec2 p) { return engine::Vec2::dot(p, slide); };
    std::vector<bool> placed(tiles.size(), false);
    for (size_t t = 0; t < tiles.size(); ++t) {
        if (placed[t]) continue;
        const float line = engine::Vec2::dot(tiles[t]->centre(), across);
        auto onLine = [&](engine::Vec2 p) { return std::fabs(engine::Vec2::dot(p, across) - line) < near; };
        std::vector<size_t> members;
        for (size_t u = t; u < tiles.size(); ++u)
            if (!placed[u] && onLine(tiles[u]->centre())) {
                members.push_back(u);
                placed[u] = true;
            }
        std::vector<int> lineCells;
        for (size_t k = 0; k < cells.size(); ++k)
            if (onLine(cells[k])) lineCells.push_back(static_cast<int>(k));
        // Nearest the wall first.
        std::sort(members.begin(), members.end(),
                  [&](size_t a, size_t b) { return along(tiles[a]->centre()) > along(tiles[b]->centre()); });
        std::sort(lineCells.begin(), lineCells.end(), [&](int a, int b) {
            return along(cells[static_cast<size_t>(a)]) > along(cells[static_cast<size_t>(b)]);
        });
        for (size_t m = 0; m < members.size() && m < lineCells.size(); ++m) out[members[m]] = lineCells[m];
    }
    return out;
}

}  // namespace

// Glides are not waited for: the cells kept are those they end on.
bool HandleGameplay::Settled() const { return explosionsPending_ <= 0 && !clearing_ && !allowShowup; }

bool HandleGameplay::Resting() const {
    if (!Settled()) return false;
    for (const engine::Ref<PairoItem>& ref : pairoItems)
        if (const PairoItem* tile = ref.get())
            if (const Moving* moving = tile->getComponent<Moving>(); moving && moving->enabled() && !moving->resting())
                return false;
    return true;
}

bool HandleGameplay::CaptureBoard(board::BoardSnapshot& out, std::string& why) const {
    const float pitch = distance2items;
    const std::vector<engine::Vec2> cells = cellCentres(emptyHolder.get());
    if (!(pitch > 0) || (gridLayout && gridLayout->enabled()) || cells.size() != dealt_.size()) {
        why = "the board is not laid out yet";
        return false;
    }
    std::vector<const PairoItem*> tiles;
    for (const engine::Ref<PairoItem>& ref : pairoItems)
        if (const PairoItem* tile = ref.get(); tile && !tile->isRemoving()) tiles.push_back(tile);
    const std::vector<int> resting = restingCells(tiles, cells, pitch, GravityDirection());
    board::BoardSnapshot snapshot;
    for (size_t t = 0; t < tiles.size(); ++t) {
        const PairoItem* tile = tiles[t];
        board::TileRecord record;
        record.order = indexOf(dealt_, engine::Ref<PairoItem>(tile));
        record.cell = resting[t];
        record.picture = indexOf(itemSprites, tile->spriteX);
        record.kind = tile->ID;
        record.locked = tile->isLocked();
        record.explosive = tile->isExplosive();
        if (record.order < 0 || record.cell < 0) {
            why = tile->gameObject().name() + " is not on a cell of the board";
            return false;
        }
        if (record.picture < 0) {
            why = tile->gameObject().name() + " shows a picture that is not one of the board's";
            return false;
        }
        snapshot.tiles.push_back(record);
    }
    if (const PairoItem* picked = startItem.get(); picked && !picked->isRemoving())
        snapshot.picked = indexOf(dealt_, startItem);
    if (HintShown()) {
        snapshot.hint1 = indexOf(dealt_, hint1);
        snapshot.hint2 = indexOf(dealt_, hint2);
    }
    out = std::move(snapshot);
    return true;
}

std::string HandleGameplay::Misfit(const board::BoardSnapshot& snapshot) const {
    const int tiles = static_cast<int>(dealt_.size());
    const int pictures = static_cast<int>(itemSprites.size());
    if (!emptySprite || !gridLayout || tiles < 2) return "the board has no cells to restore onto";
    if (snapshot.tiles.empty()) return "no tiles";
    if (static_cast<int>(snapshot.tiles.size()) > tiles)
        return std::to_string(snapshot.tiles.size()) + " tiles for a board of " + std::to_string(tiles);
    std::vector<int> kindOf(static_cast<size_t>(tiles), -1);
    std::vector<bool> cellTaken(static_cast<size_t>(tiles), false);
    for (const board::TileRecord& t : snapshot.tiles) {
        const std::string name = "tile " + std::to_string(t.order);
        if (t.order < 0 || t.order >= tiles) return name + ": no such tile on a board of " + std::to_string(tiles);
        if (kindOf[static_cast<size_t>(t.order)] >= 0) return name + " is given twice";
        if (t.cell < 0 || t.cell >= tiles) return name + ": no cell " + std::to_string(t.cell);
        if (cellTaken[static_cast<size_t>(t.cell)]) return name + ": cell " + std::to_string(t.cell) + " is taken twice";
        if (t.kind < 0) return name + ": a negative kind";
        if (t.picture < 0 || t.picture >= pictures)
            return name + ": picture " + std::to_string(t.picture) + " of " + std::to_string(pictures);
        kindOf[static_cast<size_t>(t.order)] = t.kind;
        cellTaken[static_cast<size_t>(t.cell)] = true;
    }
    auto kept = [&](int order) { return order >= 0 && order < tiles && kindOf[static_cast<size_t>(order)] >= 0; };
    if (snapshot.picked != -1 && !kept(snapshot.picked)) return "the picked tile is not on the board";
    if (snapshot.hint1 != -1 || snapshot.hint2 != -1) {
        if (!kept(snapshot.hint1) || !kept(snapshot.hint2) || snapshot.hint1 == snapshot.hint2 ||
            kindOf[static_cast<size_t>(snapshot.hint1)] != kindOf[static_cast<size_t>(snapshot.hint2)])
            return "the hinted tiles are not a pair on the board";
    }
    return {};
}

void HandleGameplay::Withdraw(PairoItem* tile) {
    auto& list = pairoItems;
    list.erase(std::remove_if(list.begin(), list.end(), [tile](const engine::Ref<PairoItem>& ref) { return ref.get() == tile; }),
               list.end());
    if (auto* collider = tile->getComponent<engine::BoxCollider2D>()) collider->setEnabled(false);
    tile->setEnabled(false);
    engine::GameObject::destroy(&tile->gameObject());
}

bool HandleGameplay::RestoreBoard(const board::BoardSnapshot& snapshot, std::string& why) {
    why = Misfit(snapshot);
    if (!why.empty()) return false;
    // The grid as the deal would leave it: fitted to the view with the whole deal, laid out and frozen,
    // its pitch and bounds taken and its empty cells drawn, before any tile moves or goes.
    if (BoardFit* fit = getComponent<BoardFit>()) fit->fit();
    gridLayout->layoutNow();
    gridLayout->setEnabled(false);
    if (dealt_[0] && dealt_[1]) distance2items = engine::Vec2::distance(dealt_[0]->centre(), dealt_[1]->centre());
    SpawnEmptyObject();
    TakeBounds();
    const std::vector<engine::Vec2> cells = cellCentres(emptyHolder.get());
    if (cells.size() != dealt_.size()) {
        why = "the board's empty cells are not all there";
        return false;
    }

    PlaceTiles(snapshot, cells, false);
    restore_ = Restore::Done;
    allowShowup = true;
    i = 0;
    return true;
}

bool HandleGameplay::TakeBack(const board::BoardSnapshot& snapshot, std::string& why) {
    why = Misfit(snapshot);
    if (!why.empty()) return false;
    const std::vector<engine::Vec2> cells = cellCentres(emptyHolder.get());
    if ((gridLayout && gridLayout->enabled()) || cells.size() != dealt_.size()) {
        why = "the board is not laid out yet";
        return false;
    }
    for (const board::TileRecord& t : snapshot.tiles)
        if (!dealt_[static_cast<size_t>(t.order)]) {
            why = "tile " + std::to_string(t.order) + " has left the board for good";
            return false;
        }
    PlaceTiles(snapshot, cells, true);
    const engine::Vec2 slide = GravityDirection();
    returning_ = slide.x != 0 || slide.y != 0;
    return true;
}

void HandleGameplay::PlaceTiles(const board::BoardSnapshot& snapshot, const std::vector<engine::Vec2>& cells, bool glide) {
    // The marks of now go first: the recorded ones are set again below.
    if (PairoItem* picked = startItem.get()) picked->UnPicked();
    startItem.reset();
    for (engine::Ref<PairoItem>* hint : {&hint1, &hint2}) {
        if (PairoItem* tile = hint->get(); tile && glide) tile->ResetAnim();
        hint->reset();
    }
    auto listed = [this](const PairoItem* tile) {
        return std::any_of(pairoItems.begin(), pairoItems.end(), [tile](const engine::Ref<PairoItem>& r) { return r.get() == tile; });
    };
    std::vector<bool> kept(dealt_.size(), false);
    std::vector<engine::Ref<PairoItem>> list;
    for (const board::TileRecord& t : snapshot.tiles) {
        PairoItem* tile = dealt_[static_cast<size_t>(t.order)].get();
        if (!tile) continue;
        kept[static_cast<size_t>(t.order)] = true;
        list.push_back(dealt_[static_cast<size_t>(t.order)]);
        const bool comesBack = glide && !listed(tile);
        if (comesBack) tile->Return();
        tile->Init(itemSprites[static_cast<size_t>(t.picture)], t.kind, t.locked, t.explosive);
        const engine::Vec2 cell = cells[static_cast<size_t>(t.cell)];
        const engine::Vec3 at{cell.x, cell.y, tile->gameObject().worldPosition().z};
        if (glide && !comesBack) {
            tile->MoveNewPosition(at);
        } else {
            tile->gameObject().setWorldPosition(at);
            if (Moving* moving = tile->getComponent<Moving>()) moving->targetPos = at;
        }
    }
    // Only tiles still on the board leave: a linked tile kept hidden may come back with an older snapshot.
    for (size_t k = 0; k < dealt_.size(); ++k)
        if (PairoItem* tile = dealt_[k].get(); tile && !kept[k] && listed(tile)) Withdraw(tile);
    pairoItems = std::move(list);

    if (snapshot.picked >= 0)
        if (PairoItem* picked = dealt_[static_cast<size_t>(snapshot.picked)].get()) {
            startItem = picked;
            picked->Picked();
        }
    if (snapshot.hint1 >= 0) {
        hint1 = dealt_[static_cast<size_t>(snapshot.hint1)];
        hint2 = dealt_[static_cast<size_t>(snapshot.hint2)];
        for (PairoItem* tile : {hint1.get(), hint2.get()})
            if (tile) tile->SetHint();
    }
    // As after a link: the automatic hint counts from now, and a board left with no link says so.
    if (pairoItems.size() < dealt_.size()) {
        timeSearchCounting = 0;
        isAllowSearch = isAutoSearch;
    }
    CheckAvailableItems();
}
