// Button: a tappable rectangle (the object's rect) whose click calls bound operations on other
// objects' scripts. Bindings are resolved when the scene or template loads (target path -> Ref) and
// looked up by operation name at click time: the first component of the target whose registered type
// has that operation is called, enabled or not. A vanished target or missing operation logs an error
// line and the click goes on with the next binding.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/scene/field_codec.h"

namespace engine {

class GameObject;

// One entry of onClick: {"target": "Path", "call": "Operation", "args": [...]}.
struct ButtonBinding {
    Ref<GameObject> target;
    std::string targetPath;  // as written, for messages once the target is gone
    std::string call;
    Json args = Json::array();
};

template <>
struct FieldCodec<ButtonBinding> {
    static bool decode(const Json& j, ButtonBinding& out, DecodeContext& context, std::string& problem);
    static Json encode(const ButtonBinding& v);
};

class Button : public Component {
public:
    bool interactable = true;
    bool focusable = true;       // the keyboard focus may land on it (focus.h)
    // False: taps pass it by and only the keyboard focus presses it, for a target whose script tells
    // taps from drags itself (the level map's stops).
    bool tappable = true;
    std::vector<ButtonBinding> onClick;
    float pressedScale = 0.95f;  // drawn scale of the button's subtree while it is held
    float disabledAlpha = 0.5f;  // drawn opacity of the subtree while not interactable

    // What a tap does: runs the bindings when the button is interactable and active; false otherwise.
    bool click();
    // Runs the bindings unconditionally (in order).
    void invoke();
    void addBinding(GameObject* target, std::string call, Json args = Json::array());

    // Set by the pointer dispatch between press and release.
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }
    void onDisable() override { pressed_ = false; }

    template <class B> static void reflect(B& b) {
        b.field("interactable", &Button::interactable)
            .field("focusable", &Button::focusable)
            .field("tappable", &Button::tappable)
            .field("onClick", &Button::onClick)
            .field("pressedScale", &Button::pressedScale)
            .field("disabledAlpha", &Button::disabledAlpha)
            .operation("Click", &Button::invoke);
    }

private:
    bool pressed_ = false;
};

}  // namespace engine
