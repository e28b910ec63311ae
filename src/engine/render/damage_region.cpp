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

namespace {

// Touching or overlapping.
bool meets(const PixelRect& a, const PixelRect& b) {
    return !a.empty() && !b.empty() && a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// What the box round both covers that neither does.
long long joinWaste(const PixelRect& a, const PixelRect& b) {
    return a.united(b).area() - a.area() - b.area() + a.intersected(b).area();
}

// Whether boxing the two together is about as cheap as keeping them apart.
bool worthJoining(const PixelRect& a, const PixelRect& b) {
    return meets(a, b) && joinWaste(a, b) * 8 <= a.united(b).area();
}

// r less o, as up to four rectangles: the rows above and below o, then the parts beside it.
void subtract(const PixelRect& r, const PixelRect& o, std::vector<PixelRect>& out) {
    if (!r.intersects(o)) {
        out.push_back(r);
        return;
    }
    const PixelRect pieces[] = {{r.x0, r.y0, r.x1, o.y0},
                                {r.x0, o.y1, r.x1, r.y1},
                                {r.x0, std::max(r.y0, o.y0), o.x0, std::min(r.y1, o.y1)},
                                {o.x1, std::max(r.y0, o.y0), r.x1, std::min(r.y1, o.y1)}};
    for (const PixelRect& p : pieces)
        if (!p.empty()) out.push_back(p);
}

}  // namespace

void DamageRegion::add(const PixelRect& given) {
    if (given.empty() || holds(given)) return;
    PixelRect r = given;
    // Joins that waste little grow r; a grown r may now reach another.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects_.size(); ++i)
            if (worthJoining(r, rects_[i])) {
                r = r.united(rects_[i]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
    }
    // What is left of r beside the rectangles it still overlaps.
    std::vector<PixelRect> pieces{r}, next;
    for (const PixelRect& d : rects_) {
        next.clear();
        for (const PixelRect& p : pieces) subtract(p, d, next);
        pieces.swap(next);
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    settle();
}

void DamageRegion::addWhole(const PixelRect& given) {
    if (given.empty() || holds(given)) return;
    PixelRect r = given;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < rects_.size(); ++i)
            if (r.intersects(rects_[i])) {
                r = r.united(rects_[i]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                grew = true;
                break;
            }
    }
    rects_.push_back(r);
    settle();
}

bool DamageRegion::holds(const PixelRect& r) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& d) { return d.contains(r); });
}

void DamageRegion::settle() {
    while (rects_.size() > maxRects) {
        size_t bestI = 0, bestJ = 1;
        long long bestWaste = -1;
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                const long long waste = joinWaste(rects_[i], rects_[j]);
                if (bestWaste < 0 || waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        // The box round the pair takes in every rectangle it meets, until it meets no other.
        PixelRect joined = rects_[bestI].united(rects_[bestJ]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestI));
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < rects_.size(); ++i)
                if (joined.intersects(rects_[i])) {
                    joined = joined.united(rects_[i]);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                    grew = true;
                    break;
                }
        }
        rects_.push_back(joined);
    }
}

}  // namespace engine
