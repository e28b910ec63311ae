#include "engine/runtime/draw_scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/core/time.h"
#include "engine/core/viewport.h"
#include "engine/render/draw_pass.h"
#include "engine/render/label_pill.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/focus.h"
#include "engine/ui/scene_walk.h"
#include "engine/ui/tooltip.h"

namespace engine {
namespace {

// A pill with one line of text, centred at a canvas point.
void drawPill(Renderer& renderer, const ViewMapping& canvas, const std::string& message, float canvasY, Color back) {
    const float ppu = canvas.pixelsPerUnit;
    const float fontPixels = 30 * ppu;
    const Vec2 textSize = renderer.measureText(message, fontPixels, FontFace::Regular);
    const Vec2 pill{std::max(textSize.x + 64 * ppu, 200 * ppu), noticeHeight * ppu};
    const Vec2 center = canvas.toPixels({0, canvasY});
    static const Picture shape = Picture::shape(ShapeKind::RoundRect, 0.5f, 0, 0, "notice");
    drawLabelPill(renderer, shape, center, pill, back, message, fontPixels);
}

// The short notice low in the middle ("Copied to the clipboard") and the lasting one at the top, both
// inside the safe area.
void drawNotice(Renderer& renderer, const ViewMapping& canvas, const Rect& safe) {
    const Services* installed = Installed<Services>::get();
    if (!installed) return;
    const Services& services = *installed;
    if (!services.lastingNotice().empty())
        drawPill(renderer, canvas, services.lastingNotice(), safe.max().y - 60,
                 Color{0.45f, 0.08f, 0.05f, 0.85f});  // a warning red that reads on any background
    if (services.notice().empty() || Time::realtimeSinceStartup() >= services.noticeUntil()) return;
    drawPill(renderer, canvas, services.notice(), noticeCanvasY(safe), Color{0, 0, 0, 0.7f});
}

}  // namespace

// Upright, the home screen's link row stands higher and larger: the notice keeps above it.
float noticeCanvasY(const Rect& safe) {
    const bool upright = safe.size.y > safe.size.x * uprightAspect;
    return safe.min().y + (upright ? 290 : 175);
}

void drawScene(Renderer& renderer) {
    walkScene(renderer.outputSize(), WalkPurpose::Draw, [&](const DrawnNode& node) {
        // Drawing only reads the scene (removal is queued to the end of the frame), so the list is taken
        // by index with no copy; the size is read afresh and a handle stops the loop should the object go.
        GameObject* object = node.object;
        const Ref<GameObject> alive(object);
        for (size_t i = 0; alive && i < object->components().size(); ++i) {
            Component* c = object->components()[i].get();
            if (!c || !c->enabled() || !c->hasHook(ComponentType::hookDraw)) continue;
            // A fresh context each time: a component may adjust its copy while drawing.
            DrawContext context{renderer, node.view, node.alpha, node.position, node.rotationDeg, node.scale};
            c->draw(context);
        }
    });
    const Viewport view = renderer.viewport();
    const ViewMapping canvas = canvasMapping(view.output);
    // Cards of the mobile services (ads, consent, review) sit above the whole scene.
    if (const Services* services = Installed<Services>::get())
        if (MobileServices* mobile = services->mobileIfCreated()) mobile->drawOverlay(renderer, view);
    Focus::draw(renderer);
    drawTooltip(renderer);
    drawNotice(renderer, canvas, view.safeCanvasRect());
}

}  // namespace engine
