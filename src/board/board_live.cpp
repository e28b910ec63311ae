// The live board as a model for the solver, and the board's questions to it mid-level: which linkable
// pair to hint so the board can still be cleared.
#include <cmath>

#include "board/board_deal.h"
#include "board/handle_gameplay.h"
#include "board/moving.h"
#include "board/pairo_item.h"

namespace {

// Far beyond any screen, as the deal's own cap.
constexpr int kMaxCells = 4096;

// What a hint may spend: each candidate pair's board after the link gets a share.
constexpr board::DealBudget kHintBudget{1 << 20, 8000, 1000, 0};

board::Slide slideOf(engine::Vec2 direction) {
    if (direction.y > 0.5f) return board::Slide::Up;
    if (direction.y < -0.5f) return board::Slide::Down;
    if (direction.x > 0.5f) return board::Slide::Right;
    if (direction.x < -0.5f) return board::Slide::Left;
    return board::Slide::None;
}

}  // namespace

bool HandleGameplay::LiveModel(board::BoardModel& model, std::vector<PairoItem*>& tiles) const {
    const float pitch = distance2items;
    if (!(pitch > 0)) return false;
    // Whole pitches within a small share of one.
    auto steps = [pitch](float distance, int& out) {
        const float s = distance / pitch;
        if (!(std::fabs(s) < static_cast<float>(kMaxCells))) return false;
        out = static_cast<int>(std::lround(s));
        return std::fabs(s - static_cast<float>(out)) < 0.01f;
    };
    int columns = 0, rows = 0;
    if (!steps(maxPoint.x - minPoint.x, columns) || !steps(minPoint.y - maxPoint.y, rows) || columns < 0 || rows < 0 ||
        (columns + 1) * (rows + 1) > kMaxCells)
        return false;
    model = board::BoardModel(columns + 1, rows + 1, {slideOf(GravityDirection())});
    tiles.clear();
    for (const engine::Ref<PairoItem>& ref : pairoItems) {
        PairoItem* tile = ref.get();
        if (!tile || tile->isRemoving()) continue;
        engine::Vec2 at = tile->centre();
        if (const Moving* moving = tile->getComponent<Moving>(); moving && moving->enabled())
            at = {moving->targetPos.x, moving->targetPos.y};
        board::Cell cell;
        if (!steps(at.x - minPoint.x, cell.column) || !steps(minPoint.y - at.y, cell.row) || !model.onBoard(cell) ||
            model.occupied(cell))
            return false;
        model.place(cell, {tile->ID, tile->isLocked(), tile->isExplosive(), static_cast<int>(tiles.size())});
        tiles.push_back(tile);
    }
    return true;
}

bool HandleGameplay::MarkClearingHint() {
    board::BoardModel model;
    std::vector<PairoItem*> tiles;
    if (!LiveModel(model, tiles)) return false;
    // Today's hint first, so a board where it keeps the way open hints as before; then every other pair.
    std::vector<board::Move> candidates;
    if (const board::Path first = model.firstLinkable()) candidates.push_back({first.points[0], first.end()});
    for (const board::Move& move : board::links(model)) candidates.push_back(move);
    board::DealSearch search(kHintBudget);
    for (const board::Move& move : candidates) {
        board::BoardModel after = model;
        after.take(move.first, move.second);
        if (!search.settle(after)) continue;
        if (search.verdict() != board::Verdict::Solvable) return false;
        PairoItem* first = tiles[static_cast<size_t>(model.at(move.first).order)];
        PairoItem* partner = tiles[static_cast<size_t>(model.at(move.second).order)];
        MarkHint(first, partner);
        return true;
    }
    return false;
}
