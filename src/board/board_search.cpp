// The board's side of the searches: hints, the availability check after a link, removals from the
// board list and the shuffle of the remaining tiles.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "board/board_deal.h"
#include "board/board_events.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {
// Re-deals one Swap may try before it gives up; a board that still holds a matchable kind finds a
// linkable arrangement long before this.
constexpr int kMaxRedeals = 1000;
}  // namespace

const BoardGrid* HandleGameplay::restingGrid() {
    engine::Physics2D* physics = engine::Installed<engine::Physics2D>::get();
    return physics && grid_.refresh(*physics, distance2items) ? &grid_ : nullptr;
}

std::vector<PairoItem*> HandleGameplay::Tiles() const {
    std::vector<PairoItem*> tiles;
    tiles.reserve(pairoItems.size());
    for (const engine::Ref<PairoItem>& ref : pairoItems)
        if (PairoItem* tile = ref.get()) tiles.push_back(tile);
    return tiles;
}

PairoItem* HandleGameplay::FirstLinkable(const std::vector<PairoItem*>& tiles, bool isSearch, bool logNames) {
    // A search never changes the board, so the grid and its kind counts hold for the whole loop.
    const BoardGrid* grid = restingGrid();
    const std::unordered_map<int, int> kinds = grid ? grid->countKinds() : std::unordered_map<int, int>{};
    for (PairoItem* tile : tiles) {
        if (!tile->enabled()) continue;
        if (logNames) engine::Log::info(tile->gameObject().name());
        // No probe can meet a partner that is not on the board: the search would find nothing.
        if (grid && !grid->hasPartner(*tile, kinds)) continue;
        if (tile->CheckHint(isSearch)) return tile;
    }
    return nullptr;
}

void HandleGameplay::CheckHint() {
    for (const engine::Ref<PairoItem>& ref : pairoItems)
        if (PairoItem* tile = ref.get(); tile && tile->enabled()) tile->ResetAnim();
    // A pair that keeps the board clearable when the solver finds one, else the first linkable pair.
    if (MarkClearingHint()) return;
    if (FirstLinkable(Tiles(), true, true)) return;
    if (PairoItem* start = startItem.get()) start->UnPicked();
    startItem.reset();
    engine::Log::info("No Item Available, Swap for free");
    Swap();
}

bool HandleGameplay::HintShown() const {
    const PairoItem* a = hint1.get();
    const PairoItem* b = hint2.get();
    return a && b && a != b && a->ID == b->ID && a->hintShown() && b->hintShown();
}

void HandleGameplay::MarkHint(PairoItem* a, PairoItem* b) {
    a->SetHint();
    b->SetHint();
    hint1 = a;
    hint2 = b;
    ++hintMarks_;
}

void HandleGameplay::CheckAvailableItems() { startTask(&HandleGameplay::CheckAvailableItemCo); }

engine::Task HandleGameplay::CheckAvailableItemCo() {
    co_await engine::waitSeconds(1);
    // A later link's tiles may still be gliding: judged mid-glide, the board can look locked when it is
    // not. Judge it once it is at rest (or after a few seconds, whatever it is).
    for (int frame = 0; frame < 180 && !pairoItems.empty() && !restingGrid(); ++frame) co_await engine::nextFrame();
    if (pairoItems.empty()) co_return;
    if (!HasMatchableKind()) {
        ClearLeftovers();
        co_return;
    }
    if (AnyLinkable()) co_return;
    if (IBoardEvents* level = board_events::events("cannot-link report")) level->boardCannotLink();
}

void HandleGameplay::RemovePairo(PairoItem* item) {
    auto it = std::find_if(pairoItems.begin(), pairoItems.end(),
                           [item](const engine::Ref<PairoItem>& ref) { return ref.get() == item; });
    if (it != pairoItems.end()) pairoItems.erase(it);
    // The removal begins: its end takes off the hint marked now, if it is another pair's.
    if (item) {
        item->hintMarksAtRemoval = hintMarks_;
        if (PairoItem *h1 = hint1.get(), *h2 = hint2.get(); h1 && h2 && h1 != item && h2 != item) fadingMarks_ = hintMarks_;
    }
    // Every call that finds the list empty announces success, also for a tile removed before.
    if (pairoItems.empty())
        if (IBoardEvents* level = board_events::events("success")) level->boardCleared();
    // Looked at next frame: a link removes its second tile, and explosions go off, after this one.
    if (!pairoItems.empty() && !clearing_ && !HasMatchableKind()) {
        clearing_ = true;
        startTask(&HandleGameplay::ClearLeftoversCo);
    }
    if (PairoGame::rulesOf(Mode).clockResetOnLink)
        if (IBoardEvents* level = board_events::events("time reset")) level->boardClockReset();
    timeSearchCounting = 0;
    isAllowSearch = isAutoSearch;
}

bool HandleGameplay::HasMatchableKind() const {
    std::map<int, int> perKind;
    for (const engine::Ref<PairoItem>& ref : pairoItems)
        if (PairoItem* tile = ref.get(); tile && ++perKind[tile->ID] >= 2) return true;
    return false;
}

engine::Task HandleGameplay::ClearLeftoversCo() {
    co_await engine::nextFrame();
    // Explosions under way still take their kind's tiles, scored, before the rest is cleared.
    auto exploded = [this] { return explosionsPending_ <= 0; };
    if (!exploded()) co_await engine::waitUntil(exploded);
    clearing_ = false;
    ClearLeftovers();
}

bool HandleGameplay::ClearLeftovers() {
    if (pairoItems.empty() || HasMatchableKind()) return false;
    // A level already won or lost, or not begun, is not ended again.
    if (IBoardEvents* level = board_events::controller.get(); level && !level->boardPlaying()) return false;
    engine::Log::info("No two tiles of one kind are left: the level is cleared");
    clearing_ = true;
    startItem.reset();
    board_events::play(BoardSound::Unlock);
    const std::vector<engine::Ref<PairoItem>> left = pairoItems;
    for (const engine::Ref<PairoItem>& ref : left)
        if (PairoItem* tile = ref.get()) tile->Vanish();
    clearing_ = false;
    // Handles whose tiles are already gone from the scene: the list still ends empty, and that is success.
    if (!pairoItems.empty()) {
        pairoItems.clear();
        if (IBoardEvents* level = board_events::events("success")) level->boardCleared();
    }
    return true;
}

void HandleGameplay::Swap() {
    // Only a kind on two or more tiles can ever be linked; without one no deal helps: the level is over.
    if (!HasMatchableKind()) {
        engine::Log::info("Swap: no two tiles of one kind on the board, nothing to deal");
        ClearLeftovers();
        return;
    }
    board_events::play(BoardSound::Swap);
    std::vector<Item> records;
    // Deals the solver clears first, within the deal's budget; once that is spent (or the board's
    // geometry is not known), any deal with a linkable pair, as before.
    board::DealSearch search;
    bool solving = true;
    for (int redeal = 1;; ++redeal) {
        for (const engine::Ref<PairoItem>& ref : pairoItems) {
            PairoItem* tile = ref.get();
            if (!tile || !tile->enabled() || !tile->anim) continue;
            tile->anim->setTrigger("swap");
            tile->anim->setBool("ispicked", false);
        }
        records.clear();
        std::vector<PairoItem*> tiles;
        for (const engine::Ref<PairoItem>& ref : pairoItems)
            if (PairoItem* tile = ref.get()) {
                tiles.push_back(tile);
                records.push_back(Item{tile->ID, tile->spriteX, tile->isLocked(), tile->isExplosive()});
            }
        for (PairoItem* tile : tiles) {
            const int r = engine::Random::index(static_cast<int>(records.size()));
            const Item& record = records[static_cast<size_t>(r)];
            tile->Init(record.sprite, record.ID, record.isLocked, record.isExplosion);
            records.erase(records.begin() + r);
        }
        if (solving) {
            board::BoardModel model;
            std::vector<PairoItem*> cells;
            solving = false;
            if (LiveModel(model, cells)) {
                const bool stands = search.settle(model);
                if (!stands && search.verdict() != board::Verdict::Solvable) {
                    solving = true;
                    continue;
                }
                engine::Log::info("Swap: " + std::to_string(search.spreads()) +
                                  " deals asked of the solver, the last " +
                                  (search.verdict() == board::Verdict::Solvable ? "clearable" : "not known clearable"));
            }
        }
        if (FirstLinkable(tiles, false, true)) {
            if (PairoItem* start = startItem.get()) start->UnPicked();
            startItem.reset();
            return;
        }
        if (redeal >= kMaxRedeals) {
            engine::Log::error("Swap: no linkable pair after " + std::to_string(kMaxRedeals) +
                               " re-deals; the board is left as it is");
            return;
        }
    }
}
