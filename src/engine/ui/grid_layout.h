// GridLayout: places the object's active children on a grid of fixed column count, rows first from
// the top-left by default, the block of cells aligned inside the object's rect (centred by default).
// Sets each child's localPosition (x, y; z kept) and size() to cellSize. Runs while enabled: when
// enabled, once before every drawn frame (after all updates, so a board built this frame is placed
// before it is seen), and whenever layoutNow() is called. Switched off, it leaves the children where
// they are. Children queued for destruction, and those whose LayoutElement ignores layout, take no cell;
// padding insets the object's rect on each side before the cells are aligned in it. quarterTurn turns the
// placed block a quarter turn counter-clockwise about the rect's centre (columns become rows, the first row
// the left column read upwards), for a block centred in its rect. Enabled grids register themselves with
// their world, so the frame pass never searches the scene.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scene/field_codec.h"

namespace engine {

enum class GridCorner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridAlignment {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GridCorner, "TopLeft", "TopRight", "BottomLeft", "BottomRight");
ENGINE_ENUM_NAMES(engine::GridAxis, "Horizontal", "Vertical");
ENGINE_ENUM_NAMES(engine::GridAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

namespace engine {

class GridLayout : public Component {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Vec2 padding{0, 0};  // inset of the rect: x on the left and right, y at the top and bottom
    int constraintCount = 1;  // columns; values below 1 count as 1
    GridCorner startCorner = GridCorner::TopLeft;
    GridAxis startAxis = GridAxis::Horizontal;  // Horizontal: fill a row, then the next
    GridAlignment childAlignment = GridAlignment::MiddleCenter;
    bool quarterTurn = false;

    // Places the children now; false (and nothing moves) while the layout is switched off.
    bool layoutNow();
    // Local centre of cell (column, row) for `count` children, rows and columns counted from startCorner.
    Vec2 cellCenter(int column, int row, int count) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    template <class B> static void reflect(B& b) {
        b.field("cellSize", &GridLayout::cellSize)
            .field("spacing", &GridLayout::spacing)
            .field("padding", &GridLayout::padding)
            .field("constraintCount", &GridLayout::constraintCount)
            .field("startCorner", &GridLayout::startCorner)
            .field("startAxis", &GridLayout::startAxis)
            .field("childAlignment", &GridLayout::childAlignment)
            .field("quarterTurn", &GridLayout::quarterTurn)
            .operation("LayoutNow", &GridLayout::layoutNowOperation);
    }

private:
    void layoutNowOperation() { layoutNow(); }
};

}  // namespace engine
