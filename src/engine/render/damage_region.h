// The part of the output a frame draws again: a few rectangles of whole pixels that never overlap. A
// renderer adds where the changed draws landed before and after, and draws again, clipped to each
// rectangle, whatever meets it. A rectangle that meets those held joins one only where the join covers
// little that neither held (a thin bar under a square is cut round it, not boxed with it). No errors.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// Half-open: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    bool contains(const PixelRect& o) const { return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1); }
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

class DamageRegion {
public:
    // At most this many rectangles are kept; more are merged where merging wastes the least area.
    static constexpr size_t maxRects = 16;

    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    long long area() const;
    void add(const PixelRect& r);
    // Adds r so that one rectangle holds all of it, boxing it with those it overlaps (a draw that must
    // not be cut by the clip).
    void addWhole(const PixelRect& r);
    // Whether one rectangle holds all of r.
    bool holds(const PixelRect& r) const;

private:
    // Joins the cheapest pairs while there are too many.
    void settle();
    std::vector<PixelRect> rects_;
};

}  // namespace engine
