#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

// One before-draw hook per engine lays out every enabled grid. The hook holds a token; when the
// engine (and with it the hook) is gone the token expires and the next engine gets its own hook.
void ensureLayoutHook() {
    if (!Engine::exists()) return;
    Engine& engine = Engine::current();
    static std::vector<std::pair<Engine*, std::weak_ptr<int>>> installed;
    std::erase_if(installed, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& entry : installed)
        if (entry.first == &engine) return;
    auto token = std::make_shared<int>(0);
    Engine* target = &engine;
    engine.beforeDraw().push_back([token, target] {
        for (GridLayout* grid : target->sceneRoot().getComponentsInChildren<GridLayout>())
            if (grid->enabled()) grid->layoutNow();
    });
    installed.emplace_back(&engine, token);
}

int columnsFor(int constraint, int count) { return std::clamp(constraint, 1, std::max(count, 1)); }

}  // namespace

Vec2 GridLayout::cellCenter(int column, int row, int count) const {
    const int columns = columnsFor(constraintCount, count);
    const int rows = std::max(1, (count + columns - 1) / columns);
    if (startCorner == GridCorner::TopRight || startCorner == GridCorner::BottomRight) column = columns - 1 - column;
    if (startCorner == GridCorner::BottomLeft || startCorner == GridCorner::BottomRight) row = rows - 1 - row;

    const Vec2 block{columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    const Vec2 rect = gameObject().size();
    const int a = static_cast<int>(childAlignment);
    const int horizontal = a % 3, vertical = a / 3;  // 0 left/upper, 1 centre, 2 right/lower
    const float left = horizontal == 0 ? -rect.x / 2 : horizontal == 1 ? -block.x / 2 : rect.x / 2 - block.x;
    const float top = vertical == 0 ? rect.y / 2 : vertical == 1 ? block.y / 2 : -rect.y / 2 + block.y;
    return {left + column * (cellSize.x + spacing.x) + cellSize.x / 2,
            top - row * (cellSize.y + spacing.y) - cellSize.y / 2};
}

bool GridLayout::layoutNow() {
    if (!enabled()) return false;
    std::vector<GameObject*> placed;
    for (GameObject* child : gameObject().children())
        if (child->activeSelf() && !child->destroyQueued()) placed.push_back(child);
    const int count = static_cast<int>(placed.size());
    const int columns = columnsFor(constraintCount, count);
    const int rows = std::max(1, (count + columns - 1) / columns);
    for (int k = 0; k < count; ++k) {
        const bool rowsFirst = startAxis == GridAxis::Horizontal;
        const int column = rowsFirst ? k % columns : k / rows;
        const int row = rowsFirst ? k / columns : k % rows;
        const Vec2 p = cellCenter(column, row, count);
        GameObject* child = placed[static_cast<size_t>(k)];
        child->setLocalPosition({p.x, p.y, child->localPosition().z});
        child->setSize(cellSize);
    }
    return true;
}

void GridLayout::onEnable() {
    ensureLayoutHook();
    layoutNow();
}

void GridLayout::lateUpdate() { layoutNow(); }

}  // namespace engine
