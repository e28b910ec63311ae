// Pointer and touch state for one frame, fed by the backend's events or by the headless driver.
// Scripts read it through the static facade (Input::pointerHeld() ...). Positions and the screen size
// are the whole output's (core/viewport.h): pixels, origin at its bottom-left, y up, the same pixels the
// camera and the canvas map, so half width = orthographic half height x screen width / screen height on
// every window shape.
#pragma once
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/viewport.h"
#include "engine/input/platform_event.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long id = 0;
    Vec2 position;       // pixels, y up
    Vec2 deltaPosition;  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Applies this frame's events (output pixels, y down as backends report them) in screen pixels (y up).
    void beginFrame(const std::vector<PlatformEvent>& events, const Viewport& viewport);
    // Events queued by the driver or tests, applied at the next beginFrame.
    void inject(PlatformEvent event);
    std::vector<PlatformEvent> takeInjected();
    // Events waiting for a frame (a second click held back from the last one).
    bool hasPending() const { return !injected_.empty(); }

    // A layer above the scene (a service card) took this frame's press and release: scripts see neither.
    void takePointer() { pressed_ = released_ = false; }
    bool held() const { return held_; }
    bool pressedThisFrame() const { return pressed_; }
    bool releasedThisFrame() const { return released_; }
    Vec2 position() const { return position_; }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 screenSize() const { return screenSize_; }

    // Static facade for scripts (the current engine's input).
    static bool pointerHeld();
    static bool pointerPressed();
    static bool pointerReleased();
    static Vec2 pointerPosition();
    static int touchCount();
    static Touch touch(int index);
    static Vec2 screen();

    // Keyboard, by SDL key name ("Left", "Up", "F3", "Space", "A"): held now, went down this frame,
    // went up this frame. A name never seen reads as not held.
    bool keyIsHeld(std::string_view name) const;
    bool keyWentDown(std::string_view name) const;
    bool keyWentUp(std::string_view name) const;
    static bool keyHeld(std::string_view name);
    static bool keyPressed(std::string_view name);
    static bool keyReleased(std::string_view name);

    // Whether the player steers with keys (or a game controller) now: a key press sets it, a pointer
    // press, a touch or a pointer move of more than a few pixels clears it. The board's ring and the
    // interface's focus outline show only then.
    bool keysInCharge() const { return keysInCharge_; }
    static bool steeringByKeys();
    // Whether any key was pressed since the program started: hints that name keys show only then.
    bool keysUsed() const { return keysUsed_; }
    static bool keyboardUsed();
    // Takes a key's press of this frame away from whatever reads the keys later in the frame (a script
    // that acted on it), so the interface's focus does not act on it a second time.
    void consume(std::string_view name);
    static void consumeKey(std::string_view name);
    // Whether the device has a touch screen: told by the platform, or known from the first touch.
    void setTouchScreen(bool touch) { touchScreen_ = touch; }
    bool hasTouchScreen() const { return touchScreen_; }
    // Whether a pointer has been seen over the window (pressed or moved) since the start.
    bool pointerSeen() const { return pointerSeen_; }
    static bool touchScreen();

    // Whether the player did anything this frame: pointer, touch or key (focus changes do not count).
    bool anyActivity() const { return activity_; }
    static bool activity();

    // Window focus: lost (or minimised) this frame, and whether the window has it now.
    bool focusWentAway() const { return focusLost_; }
    bool focused() const { return focused_; }
    static bool focusLost();
    static bool hasFocus();

private:
    bool held_ = false, pressed_ = false, released_ = false;
    Vec2 position_;
    std::vector<Touch> touches_;
    std::vector<PlatformEvent> injected_;
    Vec2 screenSize_{1920, 1080};
    std::set<int> keysHeld_, keysDown_, keysUp_;  // key ids (key_names.h)
    bool focusLost_ = false, focused_ = true;
    bool activity_ = false;
    bool keysInCharge_ = false;
    bool keysUsed_ = false;
    bool pointerSeen_ = false;
    Vec2 keysFrom_;  // pointer position when the keys took over
    bool touchScreen_ = false;
};

}  // namespace engine
