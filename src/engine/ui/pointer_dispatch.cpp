#include "engine/ui/pointer_dispatch.h"

#include "engine/core/installed.h"
#include "engine/core/viewport.h"
#include "engine/input/input.h"
#include "engine/input/input_interceptor.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scene_walk.h"

namespace engine {
namespace {

Ref<Button>& pressedButton() {
    static Ref<Button> pressed;
    return pressed;
}

Viewport view() {
    const Renderer* renderer = Installed<Renderer>::get();
    return renderer ? renderer->viewport() : Viewport{referenceCanvasSize, {}};
}
Vec2 outputSize() { return view().output; }

// Screen pixels (y up, as Input reports them) to the output pixels the scene is drawn in.
Vec2 toDownPixels(Vec2 pixelsYUp) { return view().toOutput(pixelsYUp); }

}  // namespace

namespace {
// The top-most tap target under the point; buttons gets whether each button may take taps (its canvas
// groups), kept by object for the bubbling in topButtonAt.
GameObject* topTarget(Vec2 pixelsYUp, std::vector<std::pair<GameObject*, bool>>& buttons) {
    // A card of the mobile services covers the whole scene.
    if (const InputInterceptor* cards = Installed<InputInterceptor>::get(); cards && cards->blocksScene()) return nullptr;
    const Vec2 pixels = toDownPixels(pixelsYUp);
    GameObject* top = nullptr;
    walkScene(outputSize(), WalkPurpose::HitTest, [&](const DrawnNode& node) {
        Button* button = node.object->getComponent<Button>();
        const bool isButton = button && button->enabled() && button->tappable;
        if (isButton) buttons.emplace_back(node.object, node.interactable && node.blocksRaycasts);
        if (!node.blocksRaycasts) return;
        bool target = isButton;
        if (!target)
            for (Image* image : node.object->getComponents<Image>())
                if (image->enabled() && image->raycastTarget) target = true;
        if (target && node.contains(node.view.toWorld(pixels))) top = node.object;
    });
    return top;
}
}  // namespace

GameObject* topTargetAt(Vec2 pixelsYUp) {
    std::vector<std::pair<GameObject*, bool>> buttons;
    return topTarget(pixelsYUp, buttons);
}

GameObject* topButtonAt(Vec2 pixelsYUp) {
    std::vector<std::pair<GameObject*, bool>> buttons;
    GameObject* top = topTarget(pixelsYUp, buttons);
    // A tap on a button's picture or label belongs to the button.
    for (GameObject* o = top; o; o = o->parent()) {
        Button* button = o->getComponent<Button>();
        if (!button || !button->enabled() || !button->tappable) continue;
        bool allowed = false;
        for (const auto& [object, ok] : buttons)
            if (object == o) allowed = ok;
        return allowed && button->interactable ? o : nullptr;
    }
    return nullptr;
}

Vec2 buttonCenterPixels(GameObject& object) {
    const Vec2 out = outputSize();
    Vec2 center{-1, -1};
    walkScene(out, WalkPurpose::HitTest, [&](const DrawnNode& node) {
        if (node.object == &object) {
            center = Viewport{out, {}}.fromOutput(node.view.toPixels(node.position));
        }
    });
    return center;
}

void injectTap(Vec2 pixelsYUp) {
    Input* input = Installed<Input>::get();
    if (!input) return;
    const Vec2 pixels = toDownPixels(pixelsYUp);
    PlatformEvent down;
    down.kind = PlatformEvent::Kind::PointerDown;
    down.position = pixels;
    PlatformEvent up = down;
    up.kind = PlatformEvent::Kind::PointerUp;
    input->inject(down);
    input->inject(up);
}

void dispatchPointer() {
    if (!Installed<Input>::get()) return;
    Input& input = *Installed<Input>::get();
    Ref<Button>& pressed = pressedButton();
    // The mobile services get the start of the frame: their due callbacks, then the pointer while a card
    // or banner of theirs is under it.
    if (InputInterceptor* cards = Installed<InputInterceptor>::get(); cards && cards->takeFrame(input, view())) {
        if (Button* old = pressed.get()) old->setPressed(false);
        pressed.reset();
        // A tap on a card must not also walk, pick or start something in the scene below.
        input.takePointer();
        return;
    }
    if (input.pressedThisFrame()) {
        if (Button* old = pressed.get()) old->setPressed(false);
        pressed.reset();
        if (GameObject* hit = topButtonAt(input.position())) {
            Button* button = hit->getComponent<Button>();
            button->setPressed(true);
            pressed = button;
        }
    }
    if (input.releasedThisFrame()) {
        Button* button = pressed.get();
        pressed.reset();
        if (!button) return;
        button->setPressed(false);
        GameObject* hit = topButtonAt(input.position());
        if (hit == &button->gameObject()) button->click();
    } else if (!input.held()) {
        // The release never came (focus lost): forget the press.
        if (Button* button = pressed.get()) button->setPressed(false);
        pressed.reset();
    }
}

}  // namespace engine
