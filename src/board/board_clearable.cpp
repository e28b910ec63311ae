// The board's question to the solver: whether records laid over its cells can be cleared under its rules.
#include "board/board_deal.h"
#include "board/handle_gameplay.h"
#include "shared/game_mode.h"

namespace {

board::Slide slideOf(HandleGameplay::ArcadeGravityDirection direction) {
    switch (direction) {
        case HandleGameplay::ArcadeGravityDirection::Up:
            return board::Slide::Up;
        case HandleGameplay::ArcadeGravityDirection::Down:
            return board::Slide::Down;
        case HandleGameplay::ArcadeGravityDirection::Right:
            return board::Slide::Right;
        case HandleGameplay::ArcadeGravityDirection::Left:
            return board::Slide::Left;
        case HandleGameplay::ArcadeGravityDirection::None:
            break;
    }
    return board::Slide::None;
}

}  // namespace

bool HandleGameplay::DealModel(const std::vector<Item>& records, board::BoardModel& model) const {
    const int tiles = static_cast<int>(pairoItems.size());
    const int columns = gridLayout ? gridLayout->constraintCount : 0;
    if (columns < 1 || tiles % columns != 0 || static_cast<int>(records.size()) < tiles) return false;
    const bool sliding = PairoGame::rulesOf(Mode).sliding;
    model = board::BoardModel(columns, tiles / columns,
                              {sliding ? slideOf(_ArcadeGravityDirection) : board::Slide::None});
    for (int t = 0; t < tiles; ++t) {
        const Item& record = records[static_cast<size_t>(t)];
        model.place({t % columns, t / columns}, {record.ID, record.isLocked, record.isExplosion, t});
    }
    return true;
}

bool HandleGameplay::ClearableDeal(const std::vector<Item>& records, board::DealSearch& search) const {
    board::BoardModel model;
    // A deal that does not fill the grid is a configuration fault the board already reports.
    if (!DealModel(records, model)) return true;
    return search.settle(model);
}
