// The board's occupancy grid: built from the live collider boxes, answering axis probes by look-up.
#include "board/board_grid.h"

#include <algorithm>
#include <cmath>

#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"

bool BoardGrid::refresh(engine::Physics2D& physics, float pitch) {
    const uint64_t revision = physics.revision();
    // A failed build is remembered as well, so an unusable layout is not tried again until the
    // revision or the pitch changes.
    if (!built_ || physics_ != &physics || revision_ != revision || !(pitch_ == pitch)) {
        physics_ = &physics;
        revision_ = revision;
        pitch_ = pitch;
        built_ = true;
        valid_ = build(physics);
    }
    return valid_;
}

bool BoardGrid::build(engine::Physics2D& physics) {
    cells_.clear();
    columns_ = rows_ = 0;
    if (!(pitch_ > 0) || !std::isfinite(pitch_)) return false;
    inversePitch_ = 1 / pitch_;
    const std::vector<engine::Physics2D::Box> boxes = physics.liveBoxes();
    if (boxes.empty()) return false;
    // A box is seen by a ray through its lattice line and by no other line, and never holds the
    // origin of a probe from a neighbouring cell, when each half side lies well inside (0, pitch).
    const float slack = kTolerance * pitch_ * 4;
    float minX = boxes.front().center.x, minY = boxes.front().center.y;
    for (const auto& box : boxes) {
        const float hx = box.size.x / 2, hy = box.size.y / 2;
        // With a pitch of 1 the slack is 0.004, so each half side must lie between 0.004 and
        // 0.996. The negated form also turns NaN away.
        if (!(hx > slack && hy > slack && hx < pitch_ - slack && hy < pitch_ - slack)) return false;
        minX = std::min(minX, box.center.x);
        minY = std::min(minY, box.center.y);
    }
    // The two minimums may come from different boxes, so cell (0, 0) can be empty; no box gets a
    // negative index.
    anchor_ = {minX, minY};
    std::vector<std::pair<int, int>> spots;
    spots.reserve(boxes.size());
    for (const auto& box : boxes) {
        int column = 0, row = 0;
        // With a pitch of 2 and an anchor at x = 1, centres at 1, 3 and 7 give columns 0, 1 and 3;
        // one at 4 is 1.5 steps away and rejects the whole grid.
        if (!index(box.center.x, anchor_.x, column) || !index(box.center.y, anchor_.y, row)) return false;
        columns_ = std::max(columns_, column + 1);
        rows_ = std::max(rows_, row + 1);
        spots.emplace_back(column, row);
    }
    // A few distant boxes are enough: corners at (0, 0) and (2000, 2000) need 4,004,001 cells,
    // over the limit of 1,048,576.
    if (static_cast<long>(columns_) * rows_ > kMaxCells) return false;
    cells_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
    for (size_t k = 0; k < boxes.size(); ++k) {
        Cell& cell = cells_[static_cast<size_t>(spots[k].second * columns_ + spots[k].first)];
        if (cell.collider) return false;  // two boxes on one cell: their order along a ray is the rays' to tell
        cell.collider = boxes[k].collider;
        // Null for a collider that is no tile; it still stops a probe.
        cell.tile = boxes[k].collider->gameObject().getComponent<PairoItem>();
        cell.position = boxes[k].collider->gameObject().worldPosition().xy();
    }
    // The two extra slots stand for the positions just outside the grid, to which first() and
    // run() clamp origins further out.
    const size_t rowStride = static_cast<size_t>(columns_ + 2), columnStride = static_cast<size_t>(rows_ + 2);
    right_.assign(rowStride * static_cast<size_t>(rows_), -1);
    left_.assign(rowStride * static_cast<size_t>(rows_), -1);
    up_.assign(columnStride * static_cast<size_t>(columns_), -1);
    down_.assign(columnStride * static_cast<size_t>(columns_), -1);
    for (int r = 0; r < rows_; ++r) {
        int* rightRow = &right_[static_cast<size_t>(r) * rowStride];
        int* leftRow = &left_[static_cast<size_t>(r) * rowStride];
        // Each slot is written before its own cell is looked at, which is what skips the origin's
        // cell. With columns 0 and 2 of 3 occupied, the slots for columns -1 to 3 read 0, 2, 2,
        // -1, -1.
        for (int c = columns_ - 1, next = -1; c >= -1; --c) {  // slot c + 1 holds the answer for column c
            rightRow[c + 1] = next;
            if (c >= 0 && at(c, r).collider) next = c;
        }
        // The mirror sweep: the same row gives -1, -1, 0, 0, 2.
        for (int c = 0, next = -1; c <= columns_; ++c) {
            leftRow[c + 1] = next;
            if (c < columns_ && at(c, r).collider) next = c;
        }
    }
    // Stored column after column, so a vertical Run steps rows_ + 2 entries to reach the next
    // line.
    for (int c = 0; c < columns_; ++c) {
        int* upColumn = &up_[static_cast<size_t>(c) * columnStride];
        int* downColumn = &down_[static_cast<size_t>(c) * columnStride];
        for (int r = rows_ - 1, next = -1; r >= -1; --r) {
            upColumn[r + 1] = next;
            if (r >= 0 && at(c, r).collider) next = r;
        }
        for (int r = 0, next = -1; r <= rows_; ++r) {
            downColumn[r + 1] = next;
            if (r < rows_ && at(c, r).collider) next = r;
        }
    }
    return true;
}

// The cells hold plain pointers, so refresh() has to come first after any collider change.
std::unordered_map<int, int> BoardGrid::countKinds() const {
    std::unordered_map<int, int> kinds;
    if (!valid_) return kinds;
    for (const Cell& cell : cells_)
        if (cell.tile) ++kinds[cell.tile->ID];
    return kinds;
}

// Needs a grid for which refresh() returned true, and kinds counted from it. The tile is
// subtracted only if it sits in its cell, since a gliding one was never counted. With two of its
// ID counted, itself included, 2 - 1 leaves a partner; with one, none.
bool BoardGrid::hasPartner(const PairoItem& tile, const std::unordered_map<int, int>& kinds) const {
    const auto it = kinds.find(tile.ID);
    int others = it == kinds.end() ? 0 : it->second;
    const engine::Vec2 centre = tile.centre();
    int column = 0, row = 0;
    // index() also accepts lattice points outside the grid, so the bounds are tested before at()
    // reads a cell.
    if (index(centre.x, anchor_.x, column) && index(centre.y, anchor_.y, row) && column >= 0 && column < columns_ &&
        row >= 0 && row < rows_ && at(column, row).tile == &tile)
        --others;
    return others > 0;
}
