// BoardGrid: the colliders the link search's rays meet, as an occupancy grid, while every one of them
// rests on a cell of one lattice of the board's pitch. A probe along a row or a column is then a table
// look-up that gives the collider the ray would give; when the colliders are off the lattice (a tile
// gliding, a stray box) or a probe starts off a cell, the grid says it cannot answer and the search
// casts the ray.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class BoxCollider2D;
class Physics2D;
}  // namespace engine
class PairoItem;

class BoardGrid {
public:
    // The four directions a probe runs along, in world axes (up is +y).
    enum class Heading { Right, Left, Up, Down };
    struct Probe {
        bool answered = false;
        engine::BoxCollider2D* hit = nullptr;  // null: the ray meets nothing
        PairoItem* tile = nullptr;             // the hit object's tile, if it is one
        engine::Vec2 position;                 // the hit object's world position
    };

    // Probes along one heading from points that share their coordinate along it (the corners of one
    // segment, probed across it): that coordinate's lattice index is found once. A run answers as
    // first() does for every origin; one off the shared coordinate is asked of first().
    class Run {
    public:
        explicit Run(Heading heading) : heading_(heading) {}  // no grid: every probe is the rays'
        Heading heading() const { return heading_; }
        Probe first(engine::Vec2 origin) const;

    private:
        friend class BoardGrid;
        const BoardGrid* grid_ = nullptr;
        Heading heading_;
        bool vertical_ = false;
        float along_ = 0;  // the shared coordinate
        bool alongOnLattice_ = false;
        const int* next_ = nullptr;  // the heading's table at the shared index, stride_ apart per line across
        size_t stride_ = 0;
        int lines_ = 0;  // lines across the heading: rows for a horizontal one, columns for a vertical one
    };

    // Rebuilds from the physics' live boxes when they or the pitch changed since the last look; true
    // when the grid can answer.
    bool refresh(engine::Physics2D& physics, float pitch);
    // The first collider from origin along a heading, the origin's own cell skipped as a ray skips a
    // box that holds its origin.
    Probe first(engine::Vec2 origin, Heading heading) const;
    // A run of probes along heading from points that share origin's coordinate along it.
    Run run(engine::Vec2 origin, Heading heading) const;
    // Whether a tile other than `tile` with the same ID is in the grid (IDs read now).
    bool hasPartner(const PairoItem& tile, const std::unordered_map<int, int>& kinds) const;
    // Tiles in the grid per ID, as they stand now.
    std::unordered_map<int, int> countKinds() const;

private:
    // Within this share of a pitch a centre or a probe counts as on its lattice point.
    static constexpr float kTolerance = 1e-3f;
    // A grid larger than this (colliders far apart) is not worth its tables: the rays answer.
    static constexpr long kMaxCells = 1L << 20;
    struct Cell {
        engine::BoxCollider2D* collider = nullptr;
        PairoItem* tile = nullptr;
        engine::Vec2 position;
    };
    Probe met(const Cell& cell) const { return {true, cell.collider, cell.tile, cell.position}; }
    bool build(engine::Physics2D& physics);
    // Lattice index of a coordinate, or false when it is not within tolerance of one.
    bool index(float value, float anchor, int& out) const;
    const Cell& at(int column, int row) const { return cells_[static_cast<size_t>(row * columns_ + column)]; }

    engine::Physics2D* physics_ = nullptr;
    uint64_t revision_ = 0;
    float pitch_ = 0, inversePitch_ = 0;
    bool built_ = false, valid_ = false;
    engine::Vec2 anchor_;  // centre of cell (0, 0)
    int columns_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    // Per row (columns_ + 2 entries, column -1 first) the next occupied column to the right / left of
    // each column, -1 for none; per column (rows_ + 2 entries) the same upward / downward.
    std::vector<int> right_, left_, up_, down_;
};

// Inline: the link search asks for a probe some thousands of times per availability check.
inline bool BoardGrid::index(float value, float anchor, int& out) const {
    const float steps = (value - anchor) * inversePitch_;
    if (!(std::fabs(steps) < static_cast<float>(kMaxCells))) return false;
    const int nearest = static_cast<int>(steps + (steps < 0 ? -0.5f : 0.5f));
    if (!(std::fabs(steps - static_cast<float>(nearest)) <= kTolerance)) return false;
    out = nearest;
    return true;
}

inline BoardGrid::Probe BoardGrid::first(engine::Vec2 origin, Heading heading) const {
    if (!valid_) return {};
    int column = 0, row = 0;
    if (!index(origin.x, anchor_.x, column) || !index(origin.y, anchor_.y, row)) return {};
    Probe probe;
    probe.answered = true;
    if (heading == Heading::Right || heading == Heading::Left) {
        if (row < 0 || row >= rows_) return probe;  // a line no box lies on
        const int from = std::clamp(column, -1, columns_);
        const int* line = &(heading == Heading::Right ? right_ : left_)[static_cast<size_t>(row) * static_cast<size_t>(columns_ + 2)];
        const int next = line[from + 1];
        if (next >= 0) return met(at(next, row));
    } else {
        if (column < 0 || column >= columns_) return probe;
        const int from = std::clamp(row, -1, rows_);
        const int* line = &(heading == Heading::Up ? up_ : down_)[static_cast<size_t>(column) * static_cast<size_t>(rows_ + 2)];
        const int next = line[from + 1];
        if (next >= 0) return met(at(column, next));
    }
    return probe;
}

inline BoardGrid::Run BoardGrid::run(engine::Vec2 origin, Heading heading) const {
    Run run(heading);
    if (!valid_) return run;
    run.grid_ = this;
    run.vertical_ = heading == Heading::Up || heading == Heading::Down;
    run.along_ = run.vertical_ ? origin.y : origin.x;
    int along = 0;
    run.alongOnLattice_ = index(run.along_, run.vertical_ ? anchor_.y : anchor_.x, along);
    if (run.vertical_) {
        run.next_ = (heading == Heading::Up ? up_ : down_).data() + std::clamp(along, -1, rows_) + 1;
        run.stride_ = static_cast<size_t>(rows_ + 2);
        run.lines_ = columns_;
    } else {
        run.next_ = (heading == Heading::Right ? right_ : left_).data() + std::clamp(along, -1, columns_) + 1;
        run.stride_ = static_cast<size_t>(columns_ + 2);
        run.lines_ = rows_;
    }
    return run;
}

inline BoardGrid::Probe BoardGrid::Run::first(engine::Vec2 origin) const {
    if (!grid_) return {};
    if (!((vertical_ ? origin.y : origin.x) == along_)) return grid_->first(origin, heading_);
    int line = 0;
    if (!alongOnLattice_ || !grid_->index(vertical_ ? origin.x : origin.y, vertical_ ? grid_->anchor_.x : grid_->anchor_.y, line))
        return {};
    Probe probe;
    probe.answered = true;
    if (line < 0 || line >= lines_) return probe;  // a line no box lies on
    const int next = next_[static_cast<size_t>(line) * stride_];
    if (next >= 0) return grid_->met(vertical_ ? grid_->at(line, next) : grid_->at(next, line));
    return probe;
}
