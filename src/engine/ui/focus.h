// Focus: the interface by keyboard and game controller (its d-pad, A and B arrive as arrows, Return and
// Escape). Once a frame, after the scripts' updates, Tab / Shift+Tab step through the buttons a tap could
// reach now in reading order, arrows go to the nearest one that way (spatial_nav.h), Enter or Space
// press the focused button (with none, the screen's DefaultButton) and Escape presses the screen's
// BackButton. While a card of the mobile services is up, its buttons take the focus instead. A golden
// outline marks the focus while the keys steer (Input::steeringByKeys); the first key after pointer use
// only shows it. Any button takes part unless it says focusable false; a script that has the keys for a
// frame (the board in play) calls holdKeys. State: a handle to the focused button (or the card button's
// id), forgotten when it goes; nothing is kept across engines.
#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {

class GameObject;
class Renderer;

// Marks a screen's main button: Enter presses it while nothing else has the focus, and the focus
// starts on it.
class DefaultButton : public Component {
public:
    template <class B> static void reflect(B&) {}
};

// Marks a screen's way back: Escape (pad B) presses it.
class BackButton : public Component {
public:
    template <class B> static void reflect(B&) {}
};

class Focus {
public:
    // The frame's keys (engine step, after updates).
    static void step();
    // The outline, above the scene and the services' cards.
    static void draw(Renderer& renderer);
    // A script has the keys this frame: the focus neither moves nor presses nor shows.
    static void holdKeys();
    // Forgets everything (a new engine starts with no focus).
    static void reset();
    // Escape would do something now: a card that Escape answers is up, or the screen has a BackButton a
    // tap could reach (the browser's Back leaves the page when neither holds).
    static bool hasWayBack();
    // The focused button of the scene, or null; the focused card button's id, or empty.
    static GameObject* focused();
    static std::string focusedCardButton();
};

}  // namespace engine
