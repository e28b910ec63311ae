// RectAnchor: keeps an interface element where its design puts it relative to its parent's rectangle
// when that rectangle changes shape (a resized window, a parent that stretches). Anchors are fractions of
// the parent's rectangle (0,0 bottom-left, 1,1 top-right); on an axis where anchorMin and anchorMax
// differ the element stretches and keeps its edges' distances to the two anchor points, elsewhere it
// keeps its size and its pivot (a fraction of its own rectangle) keeps its distance to the anchor point.
// Distances are measured once from the element as the scene places it on the 1920 x 1080 reference;
// a script that moves the element or changes its anchors later has that kept against the anchors at the
// next layout, and one that resizes it grows it about its pivot. A direct child of a Canvas object lays out in the
// whole output (safeArea false: backdrops) or in its safe area (safeArea true: buttons, labels); any other element in
// its parent's size(). Enabled anchors register with their world; the engine lays them out, parents first, at the start
// of each frame and before drawing, so a resize re-lays out at once. An element may carry a second design for the
// upright hold (upright true: its anchors, pivot, position, size and scale there, measured on the upright canvas or on
// its parent's upright design): when the hold turns it takes that hold's design at once, and a script's moves are
// dropped with the old hold's. A second one for the wide hold (wide true: its position, size and scale on the
// landscape reference, its anchors the landscape ones) lets a short window show it larger. Values owned by the object.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/viewport.h"

namespace engine {

class RectAnchor : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    bool safeArea = true;
    // The upright design; a zero size or scale keeps the landscape one.
    bool upright = false;
    Vec2 uprightAnchorMin{0.5f, 0.5f};
    Vec2 uprightAnchorMax{0.5f, 0.5f};
    Vec2 uprightPivot{0.5f, 0.5f};
    Vec2 uprightPosition;
    Vec2 uprightSize;
    float uprightScale = 0;
    // The wide design: the landscape anchors, this position, size (zero keeps it) and scale (zero keeps it).
    bool wide = false;
    Vec2 widePosition;
    Vec2 wideSize;
    float wideScale = 0;

    // Anchors and pivot beyond this many parent (or own) sizes from the origin are refused with an error.
    static constexpr float maxFraction = 16;

    // Places the element in the rectangle its parent gives on this view; false when it had no parent
    // rectangle (a scene-root object) or its anchors are out of range, and it stays where it is.
    bool layout(const Viewport& view);
    // Every enabled anchor of the current world, parents before children.
    static void layoutAll(const Viewport& view);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    template <class B>
    static void reflect(B& b) {
        b.field("anchorMin", &RectAnchor::anchorMin)
            .field("anchorMax", &RectAnchor::anchorMax)
            .field("pivot", &RectAnchor::pivot)
            .field("safeArea", &RectAnchor::safeArea)
            .field("upright", &RectAnchor::upright)
            .field("uprightAnchorMin", &RectAnchor::uprightAnchorMin)
            .field("uprightAnchorMax", &RectAnchor::uprightAnchorMax)
            .field("uprightPivot", &RectAnchor::uprightPivot)
            .field("uprightPosition", &RectAnchor::uprightPosition)
            .field("uprightSize", &RectAnchor::uprightSize)
            .field("uprightScale", &RectAnchor::uprightScale)
            .field("wide", &RectAnchor::wide)
            .field("widePosition", &RectAnchor::widePosition)
            .field("wideSize", &RectAnchor::wideSize)
            .field("wideScale", &RectAnchor::wideScale);
    }

private:
    enum class Hold { Landscape, Upright, Wide };
    Hold holdOn(const Viewport& view) const;
    // The parent's rectangle in its local units, on this view and on the reference the scene was made for.
    bool parentRect(const Viewport& view, bool uprightDesign, Rect& now, Rect& reference);
    void measure(const Rect& parent, Vec2 center, Vec2 size);
    // Puts the element where that hold's design has it and measures it there.
    void takeDesign(Hold hold, const Rect& reference);

    bool measured_ = false;
    Hold measuredHold_ = Hold::Landscape;  // the design measured
    struct Design {
        Vec2 anchorMin, anchorMax, pivot, center, size;
        Vec3 scale;
    } landscape_;                                     // as the scene gave it
    bool complained_ = false;                         // the out-of-range error was logged
    Vec2 offsetMin_, offsetMax_;                      // stretched axes: rectangle corners from the anchor points
    Vec2 pivotOffset_;                                // fixed axes: the pivot from the anchor point
    Vec2 referenceSize_;                              // the size the scene gave, which the children were placed in
    Vec2 measuredMin_, measuredMax_, measuredPivot_;  // the anchors the offsets were measured for
    Rect placedIn_;                                   // the parent rectangle of the last layout
    Vec2 placedCenter_, placedSize_;
    // What the parent is (a canvas, another anchor), as of this hierarchy revision.
    uint64_t parentSeenAt_ = 0;
    bool parentIsCanvas_ = false;
    const RectAnchor* parentAnchor_ = nullptr;
};

}  // namespace engine
