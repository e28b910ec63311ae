/*
 * Chooses the one label to show from the current input state, then finds its button in the scene
 * walk and draws the pill in output pixels. The choice is made afresh on each call, so no hover or
 * focus is remembered here.
 */
#include "engine/ui/tooltip.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/input/input.h"
#include "engine/input/input_interceptor.h"
#include "engine/render/draw_pass.h"
#include "engine/render/label_pill.h"
#include "engine/render/renderer.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/scene_walk.h"

namespace engine {

namespace {
const Tooltip* on(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return nullptr;
    const Tooltip* tip = object->getComponent<Tooltip>();
    return tip && tip->enabled() && !tip->text.empty() ? tip : nullptr;
}
}  // namespace

// The order of the tests matters: a blocking interceptor silences everything, and keys in charge
// settle the answer by focus alone, so the pointer is not consulted even when the focused object
// has no label.
const Tooltip* Tooltip::shown() {
    const Input* input = Installed<Input>::get();
    if (!input) return nullptr;
    if (const InputInterceptor* cards = Installed<InputInterceptor>::get(); cards && cards->blocksScene()) return nullptr;
    if (input->keysInCharge()) return on(Focus::focused());
    // A finger leaves no hover behind; a mouse that has not yet moved over the window points nowhere.
    if (input->hasTouchScreen() || !input->pointerSeen() || input->held()) return nullptr;
    return on(topButtonAt(input->position()));
}

void drawTooltip(Renderer& renderer) {
    const Tooltip* tip = Tooltip::shown();
    if (!tip) return;
    const Vec2 out = renderer.outputSize();
    Vec2 center{-1, -1}, size;
    float ppu = 1;
    // The hit-test walk gives the rectangle without press feedback, so the pill does not shift
    // while the button is pressed. If the walk never reaches the object, the centre stays negative
    // and nothing is drawn.
    walkScene(out, WalkPurpose::HitTest, [&](const DrawnNode& node) {
        if (node.object != &tip->gameObject()) return;
        center = node.view.toPixels(node.position);
        size = node.rectSize() * node.view.pixelsPerUnit;
        ppu = node.view.pixelsPerUnit;
    });
    if (center.x < 0) return;
    const float fontPixels = 28 * ppu;
    const Vec2 textSize = renderer.measureText(tip->text, fontPixels, FontFace::Regular);
    const Vec2 pill{textSize.x + 40 * ppu, 52 * ppu};
    // Above the button (output pixels grow downwards), kept inside the window.
    Vec2 at{center.x, center.y - size.y / 2 - 16 * ppu - pill.y / 2};
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A 400 pixel pill in a 300 pixel window gets 200 for both, so its left edge sits at
    // 0 and the right side runs over.
    at.x = std::clamp(at.x, pill.x / 2, std::max(pill.x / 2, out.x - pill.x / 2));
    at.y = std::max(at.y, pill.y / 2);
    static const Picture shape = Picture::shape(ShapeKind::RoundRect, 0.5f, 0, 0, "tooltip");
    drawLabelPill(renderer, shape, at, pill, Color{0.04f, 0.06f, 0.16f, 0.92f}, tip->text, fontPixels);
}

}  // namespace engine
