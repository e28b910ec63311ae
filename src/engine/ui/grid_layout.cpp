#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/find.h"
#include "engine/core/world.h"
#include "engine/core/game_object.h"
#include "engine/ui/layout_element.h"

namespace engine {
namespace {

// Enabled grids, registered by their hooks with the world they belong to. Nested grids size their
// children's rects, so the pass runs parents first: in hierarchy order, like a walk over the scene.
struct Registered {
    World* world;
    Ref<GridLayout> grid;
};
std::vector<Registered>& registered() {
    static std::vector<Registered> grids;
    return grids;
}

void unregister(const GridLayout* grid) {
    std::erase_if(registered(), [grid](const Registered& r) { return !r.grid || r.grid.get() == grid; });
}

// Lays out this world's enabled grids once per drawn frame.
void layoutRegistered(World& world) {
    const GameObject& root = world.sceneRoot();
    std::vector<GridLayout*> grids;
    for (const Registered& r : registered()) {
        GridLayout* grid = r.grid.get();
        if (r.world == &world && grid && grid->isActiveAndEnabled() && grid->gameObject().isDescendantOf(&root))
            grids.push_back(grid);
    }
    if (grids.size() > 1) {
        std::vector<std::pair<HierarchyKey, GridLayout*>> ordered;
        ordered.reserve(grids.size());
        for (GridLayout* grid : grids) ordered.emplace_back(hierarchyKey(*grid), grid);
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < grids.size(); ++i) grids[i] = ordered[i].second;
    }
    // Laying out moves and sizes children only; no script runs, so the list stays valid.
    for (GridLayout* grid : grids) grid->layoutNow();
}

// One before-draw hook per world. The hook holds a token; when the world (and with it the hook) is
// gone the token expires and the next world gets its own hook.
void ensureLayoutHook() {
    if (!World::exists()) return;
    World& world = World::current();
    static std::vector<std::pair<World*, std::weak_ptr<int>>> installed;
    std::erase_if(installed, [](const auto& entry) { return entry.second.expired(); });
    for (const auto& entry : installed)
        if (entry.first == &world) return;
    auto token = std::make_shared<int>(0);
    World* target = &world;
    world.beforeDraw().push_back([token, target] { layoutRegistered(*target); });
    installed.emplace_back(&world, token);
}

bool takesCell(const GameObject& child) {
    if (!child.activeSelf() || child.destroyQueued()) return false;
    const LayoutElement* element = child.getComponent<LayoutElement>();
    return !(element && element->enabled() && element->ignoreLayout);
}

int columnsFor(int constraint, int count) { return std::clamp(constraint, 1, std::max(count, 1)); }

}  // namespace

Vec2 GridLayout::cellCenter(int column, int row, int count) const {
    const int columns = columnsFor(constraintCount, count);
    const int rows = std::max(1, (count + columns - 1) / columns);
    if (startCorner == GridCorner::TopRight || startCorner == GridCorner::BottomRight) column = columns - 1 - column;
    if (startCorner == GridCorner::BottomLeft || startCorner == GridCorner::BottomRight) row = rows - 1 - row;

    const Vec2 block{columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    const Vec2 rect = gameObject().size() - padding * 2.0f;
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
        if (takesCell(*child)) placed.push_back(child);
    const int count = static_cast<int>(placed.size());
    const int columns = columnsFor(constraintCount, count);
    const int rows = std::max(1, (count + columns - 1) / columns);
    for (int k = 0; k < count; ++k) {
        const bool rowsFirst = startAxis == GridAxis::Horizontal;
        const int column = rowsFirst ? k % columns : k / rows;
        const int row = rowsFirst ? k / columns : k % rows;
        Vec2 p = cellCenter(column, row, count);
        if (quarterTurn) p = {-p.y, p.x};
        GameObject* child = placed[static_cast<size_t>(k)];
        child->setLocalPosition({p.x, p.y, child->localPosition().z});
        child->setSize(cellSize);
    }
    return true;
}

void GridLayout::onEnable() {
    ensureLayoutHook();
    if (World::exists()) {
        unregister(this);
        registered().push_back({&World::current(), this});
    }
    layoutNow();
}

void GridLayout::onDisable() { unregister(this); }

void GridLayout::onDestroy() { unregister(this); }

}  // namespace engine
