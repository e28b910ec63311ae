/*
 * Keeps each registered element placed against its parent's rectangle as the window changes, using
 * offsets measured once in the design's own rectangle. Enabling an anchor lists it with its world
 * and lays it out at once if a renderer is installed; layoutAll later walks the list, parents
 * before children, because a child reads the size its parent has just been given. The layout
 * method picks the design for the window's shape, takes over what a script changed since the last
 * placement, then computes centre and size from the parent's present rectangle. What it placed
 * last is remembered, and that is how it tells a script's change from its own.
 */
#include "engine/ui/rect_anchor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// The world pointer is only compared, never followed; the handle reads as null once its anchor is
// gone.
struct Registered {
    World* world;
    Ref<RectAnchor> anchor;
};
std::vector<Registered>& registered() {
    static std::vector<Registered> anchors;
    return anchors;
}
// Grows with every change of the list, so the pass sorts it only when it changed, not every frame.
uint64_t& registryVersion() {
    static uint64_t version = 0;
    return version;
}
// Also sweeps out entries whose anchor is gone. The version grows even when nothing was removed,
// which costs one extra sort at most.
void unregister(const RectAnchor* anchor) {
    std::erase_if(registered(), [anchor](const Registered& r) { return !r.anchor || r.anchor.get() == anchor; });
    ++registryVersion();
}

Vec2 times(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Fraction 0 is the rectangle's minimum corner and 1 the opposite one; values beyond that range
// land outside it.
Vec2 anchorPoint(const Rect& parent, Vec2 fraction) { return parent.min() + times(parent.size, fraction); }

}  // namespace

// Gives two rectangles: `now`, where the parent really is, and `reference`, the one the authored
// numbers were made for. Without a parent there is neither, and the result is false.
bool RectAnchor::parentRect(const Viewport& view, bool uprightDesign, Rect& now, Rect& reference) {
    const GameObject* parent = gameObject().parent();
    if (!parent) return false;
    // The parent's components change only with the hierarchy's revision, so they are looked at once.
    if (parentSeenAt_ != GameObject::hierarchyRevision()) {
        parentIsCanvas_ = parent->getComponent<Canvas>() != nullptr;
        parentAnchor_ = parent->getComponent<RectAnchor>();
        parentSeenAt_ = GameObject::hierarchyRevision();
    }
    if (parentIsCanvas_) {
        now = safeArea ? view.safeCanvasRect() : view.canvasRect();
        // The reference is the full design canvas even with safeArea, so an element 20 in from the
        // design's edge ends up 20 in from the safe area's edge.
        reference = {{0, 0}, uprightDesign ? uprightCanvasSize : referenceCanvasSize};
        return true;
    }
    now = {{0, 0}, parent->size()};
    const RectAnchor* above = parentAnchor_;
    // A parent that is itself anchored may already be stretched, so its design size is used
    // instead of its present one.
    reference = {{0, 0}, above && above->measured_ ? above->referenceSize_ : parent->size()};
    return true;
}

// Stores the edges relative to the anchor points for stretched axes, and the pivot relative to the
// minimum anchor for fixed ones. The anchors used are kept too, so that layout can notice when
// they change.
void RectAnchor::measure(const Rect& parent, Vec2 center, Vec2 size) {
    const Vec2 low = center - size / 2, high = center + size / 2;
    measuredMin_ = anchorMin;
    measuredMax_ = anchorMax;
    measuredPivot_ = pivot;
    offsetMin_ = low - anchorPoint(parent, anchorMin);
    offsetMax_ = high - anchorPoint(parent, anchorMax);
    pivotOffset_ = low + times(size, pivot) - anchorPoint(parent, anchorMin);
}

// Upright is asked first, so it wins if a view counts as both.
RectAnchor::Hold RectAnchor::holdOn(const Viewport& view) const {
    if (upright && view.upright()) return Hold::Upright;
    if (wide && view.wide()) return Hold::Wide;
    return Hold::Landscape;
}

// Overwrites the live anchors, pivot, position, size and scale, so changes a script made under the
// previous hold are dropped. Wide keeps the landscape anchors and pivot; a size or scale that
// isn't positive falls back to the landscape one.
void RectAnchor::takeDesign(Hold hold, const Rect& reference) {
    GameObject& self = gameObject();
    const Design& flat = landscape_;
    const bool up = hold == Hold::Upright;
    anchorMin = up ? uprightAnchorMin : flat.anchorMin;
    anchorMax = up ? uprightAnchorMax : flat.anchorMax;
    pivot = up ? uprightPivot : flat.pivot;
    Vec2 center = flat.center, size = flat.size;
    Vec3 scale = flat.scale;
    const float* designScale = nullptr;
    if (up) {
        center = uprightPosition;
        if (uprightSize.x > 0 && uprightSize.y > 0) size = uprightSize;
        designScale = &uprightScale;
    } else if (hold == Hold::Wide) {
        center = widePosition;
        if (wideSize.x > 0 && wideSize.y > 0) size = wideSize;
        designScale = &wideScale;
    }
    if (designScale && *designScale > 0) scale = {*designScale, *designScale, flat.scale.z};
    self.setLocalPosition({center.x, center.y, self.localPosition().z});
    self.setSize(size);
    self.setLocalScale(scale);
    measure(reference, center, size);
    referenceSize_ = size;
    measuredHold_ = hold;
}

bool RectAnchor::layout(const Viewport& view) {
    // Fractions far outside the parent would only overflow into infinities; such an anchor places nothing.
    auto sane = [](Vec2 v) { return std::fabs(v.x) <= maxFraction && std::fabs(v.y) <= maxFraction; };
    const bool uprightSane = !upright || (sane(uprightAnchorMin) && sane(uprightAnchorMax) && sane(uprightPivot));
    // The comparisons are false for NaN, so that is refused here as well.
    if (!sane(anchorMin) || !sane(anchorMax) || !sane(pivot) || !uprightSane) {
        if (!complained_)
            Log::error("RectAnchor on " + gameObject().path() + ": anchors and pivot must lie within -" +
                       std::to_string(static_cast<int>(maxFraction)) + ".." +
                       std::to_string(static_cast<int>(maxFraction)) + "; the element stays where it is");
        complained_ = true;
        return false;
    }
    complained_ = false;
    const Hold hold = holdOn(view);
    Rect parent, reference;
    if (!parentRect(view, hold == Hold::Upright, parent, reference)) return false;
    GameObject& self = gameObject();
    Vec3 local = self.localPosition();
    Vec2 center{local.x, local.y}, size = self.size();
    if (!measured_ || hold != measuredHold_) {
        if (!measured_) {
            // Captured only once, before any design is applied, since every later return to
            // landscape restores from it.
            landscape_ = {anchorMin, anchorMax, pivot, center, size, self.localScale()};
            measure(reference, center, size);
            referenceSize_ = size;
            measured_ = true;
        }
        if (hold != measuredHold_) takeDesign(hold, reference);
        local = self.localPosition();
        center = {local.x, local.y};
        size = self.size();
        placedIn_ = {};  // laid out afresh below
        placedCenter_ = center;
        placedSize_ = size;
    } else if (!(center == placedCenter_) ||
               !(anchorMin == measuredMin_ && anchorMax == measuredMax_ && pivot == measuredPivot_)) {
        // Measured in the rectangle it was last placed in, because the script's numbers were given
        // there; the new parent rectangle is applied below.
        measure(placedIn_, center, size);  // a script moved it or changed its anchors: keep that
    } else if (!(size == placedSize_)) {
        // A script resized it: the stretched edges take the new size, and a fixed axis grows about its pivot.
        const Vec2 pivotOffset = pivotOffset_;
        measure(placedIn_, center, size);
        pivotOffset_ = pivotOffset;
    } else if (parent == placedIn_) {
        return true;
    }
    const Vec2 low = anchorPoint(parent, anchorMin), high = anchorPoint(parent, anchorMax);
    Vec2 newCenter, newSize;
    auto axis = [&](float lo, float hi, float offMin, float offMax, float pivotOffset, float pivotAt, float current,
                    float& c, float& s) {
        // Fixed axis: the size stays and the pivot keeps its distance. With pivot 0 and offset 10,
        // size 100 centres at lo + 60 and size 200 at lo + 110, the low edge staying at lo + 10.
        if (lo == hi) {
            s = current;
            c = lo + pivotOffset + (0.5f - pivotAt) * s;
        } else {
            // Stretched axis: offsets 10 and -10 between -100 and 100 give -90 to 90, size 180.
            // Between -5 and 5 the edges would cross, so the size stops at 0.
            const float from = lo + offMin, to = hi + offMax;
            s = std::max(to - from, 0.0f);
            c = from + s / 2;
        }
    };
    axis(low.x, high.x, offsetMin_.x, offsetMax_.x, pivotOffset_.x, pivot.x, size.x, newCenter.x, newSize.x);
    axis(low.y, high.y, offsetMin_.y, offsetMax_.y, pivotOffset_.y, pivot.y, size.y, newCenter.y, newSize.y);
    // Only real changes touch the object, so a still window leaves physics and drawing caches alone.
    if (!(newCenter == center)) self.setLocalPosition({newCenter.x, newCenter.y, local.z});
    if (!(newSize == size)) self.setSize(newSize);
    placedIn_ = parent;
    placedCenter_ = newCenter;
    placedSize_ = newSize;
    return true;
}

void RectAnchor::layoutAll(const Viewport& view) {
    if (!World::exists()) return;
    World& world = World::current();
    // This world's anchors in hierarchy order, parents first, sorted again only when the list changed.
    static World* sortedFor = nullptr;
    // Starts at a value the version doesn't begin with, so the first call sorts.
    static uint64_t sortedVersion = ~uint64_t{0};
    static std::vector<Ref<RectAnchor>> sorted;
    static uint64_t placedAt = 0;
    static std::vector<Ref<RectAnchor>> inScene;
    if (sortedFor != &world || sortedVersion != registryVersion()) {
        // The scene's pick is drawn from the sorted list, so a new sort must not leave the old
        // pick standing.
        placedAt = 0;
        std::vector<std::pair<HierarchyKey, RectAnchor*>> ordered;
        for (const Registered& r : registered())
            if (RectAnchor* anchor = r.anchor.get(); r.world == &world && anchor)
                ordered.emplace_back(hierarchyKey(*anchor), anchor);
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted.clear();
        for (const auto& entry : ordered) sorted.emplace_back(entry.second);
        sortedFor = &world;
        sortedVersion = registryVersion();
    }
    // Those in this world's scene, picked again only when the hierarchy changed.
    if (placedAt != GameObject::hierarchyRevision()) {
        inScene.clear();
        for (const Ref<RectAnchor>& ref : sorted)
            if (RectAnchor* anchor = ref.get(); anchor && anchor->gameObject().isDescendantOf(&world.sceneRoot()))
                inScene.emplace_back(anchor);
        placedAt = GameObject::hierarchyRevision();
    }
    // Enabled state is asked at every pass, as it isn't part of the cached pick.
    for (const Ref<RectAnchor>& ref : inScene)
        if (RectAnchor* anchor = ref.get(); anchor && anchor->isActiveAndEnabled()) anchor->layout(view);
}

void RectAnchor::onEnable() {
    if (World::exists()) {
        // Removing first keeps an anchor from being listed twice.
        unregister(this);
        registered().push_back({&World::current(), this});
        ++registryVersion();
    }
    // Placed at once, so the scripts that start this frame read the laid-out rectangle.
    if (const Renderer* renderer = Installed<Renderer>::get()) layout(renderer->viewport());
}

void RectAnchor::onDisable() { unregister(this); }

void RectAnchor::onDestroy() { unregister(this); }

}  // namespace engine
