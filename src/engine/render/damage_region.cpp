/*
 * Keeps a small list of rectangles that together cover everything added. add() skips input that is
 * empty or already inside one rectangle, appends the rest and calls settle(), which joins
 * rectangles until none overlap and at most maxRects remain. A join takes the bounding box, so the
 * region can cover more than was added but never less.
 */
#include "engine/render/damage_region.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Every miss becomes the same zero rectangle, so empty results compare equal.
    return r.empty() ? PixelRect{} : r;
}

long long DamageRegion::area() const {
    long long a = 0;
    for (const PixelRect& r : rects_) a += r.area();
    return a;
}

void DamageRegion::add(const PixelRect& r) {
    if (r.empty() || holds(r)) return;
    rects_.push_back(r);
    settle();
}

bool DamageRegion::holds(const PixelRect& r) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& d) { return d.contains(r); });
}

void DamageRegion::settle() {
    // Overlaps are joined until none is left; a join can make a rectangle reach a third one.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects_.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects_.size() && !joined; ++j)
                if (rects_[i].intersects(rects_[j])) {
                    rects_[i] = rects_[i].united(rects_[j]);
                    // j is greater than i, so erasing it leaves slot i in place. The scan then
                    // restarts, since the grown rectangle may reach ones already passed.
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    while (rects_.size() > maxRects) {
        size_t bestI = 0, bestJ = 1;
        long long bestWaste = -1;
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                // {0,0,10,10} and {20,0,30,10} join to 300, wasting 100. Overlaps are gone by now,
                // so waste is never negative and -1 can mean no pair yet.
                const long long waste = rects_[i].united(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (bestWaste < 0 || waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects_[bestI] = rects_[bestI].united(rects_[bestJ]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
        settle();  // the joined rectangle may now overlap another
        return;
    }
}

}  // namespace engine
