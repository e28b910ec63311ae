#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/installed.h"
#include "engine/input/key_names.h"

namespace engine {

void Input::inject(PlatformEvent event) { injected_.push_back(event); }

std::vector<PlatformEvent> Input::takeInjected() {
    std::vector<PlatformEvent> out;
    out.swap(injected_);
    return out;
}

void Input::beginFrame(const std::vector<PlatformEvent>& events, const Viewport& viewport) {
    screenSize_ = viewport.output;
    pressed_ = released_ = false;
    keysDown_.clear();
    keysUp_.clear();
    focusLost_ = false;
    activity_ = false;
    // Touches that ended last frame are gone; the rest stand still unless an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const PlatformEvent& e = events[i];
        // A frame takes one click: what follows a press and its release (or a second press) waits for the
        // next frame, so two clicks that land between two frames (a slow frame, a quick hand) are two
        // clicks, each where it was made.
        if (pressed_ && (released_ || e.kind == PlatformEvent::Kind::PointerDown)) {
            injected_.insert(injected_.begin(), events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
            break;
        }
        const Vec2 p = viewport.fromOutput(e.position);
        using K = PlatformEvent::Kind;
        if (e.kind != K::Quit && e.kind != K::Resized && e.kind != K::FocusLost && e.kind != K::FocusGained)
            activity_ = true;
        switch (e.kind) {
            case PlatformEvent::Kind::PointerDown:
                // A release and a new press in the same frame still count as a press.
                keysInCharge_ = false;
                pointerSeen_ = true;
                held_ = true;
                pressed_ = true;
                position_ = p;
                break;
            case PlatformEvent::Kind::PointerUp:
                held_ = false;
                released_ = true;
                position_ = p;
                break;
            case PlatformEvent::Kind::PointerMove:
                // A hand resting on the mouse jitters; a real move hands the game back to the pointer. The
                // first position a window reports (the pointer found over it) is no move.
                if (keysInCharge_ && pointerSeen_ && std::fabs(p.x - keysFrom_.x) + std::fabs(p.y - keysFrom_.y) > 12)
                    keysInCharge_ = false;
                if (!pointerSeen_) keysFrom_ = p;
                pointerSeen_ = true;
                position_ = p;
                break;
            case PlatformEvent::Kind::TouchDown:
                keysInCharge_ = false;
                touches_.push_back({e.finger, p, {}, TouchPhase::Began});
                touchScreen_ = true;
                break;
            case PlatformEvent::Kind::TouchMove:
                for (auto& t : touches_)
                    if (t.id == e.finger) {
                        t.deltaPosition += p - t.position;
                        t.position = p;
                        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                    }
                break;
            case PlatformEvent::Kind::TouchUp:
                for (auto& t : touches_)
                    if (t.id == e.finger) {
                        t.deltaPosition += p - t.position;
                        t.position = p;
                        t.phase = TouchPhase::Ended;
                    }
                break;
            case PlatformEvent::Kind::KeyDown:
                if (e.key == 0) break;
                keysHeld_.insert(e.key);
                keysDown_.insert(e.key);
                if (!keysInCharge_) keysFrom_ = position_;
                keysInCharge_ = true;
                keysUsed_ = true;
                break;
            case PlatformEvent::Kind::KeyUp:
                if (e.key == 0) break;
                keysHeld_.erase(e.key);
                keysUp_.insert(e.key);
                break;
            case PlatformEvent::Kind::FocusLost:
                focusLost_ = focused_;
                focused_ = false;
                break;
            case PlatformEvent::Kind::FocusGained: focused_ = true; break;
            default: break;
        }
    }
}

namespace {
// Without an installed input (no engine), scripts read a pointer at rest on a reference-sized screen.
const Input& installed() {
    static const Input none;
    const Input* input = Installed<Input>::get();
    return input ? *input : none;
}
}  // namespace

bool Input::keyIsHeld(std::string_view name) const { return keysHeld_.count(knownKeyId(name)) > 0; }
bool Input::keyWentDown(std::string_view name) const { return keysDown_.count(knownKeyId(name)) > 0; }
bool Input::keyWentUp(std::string_view name) const { return keysUp_.count(knownKeyId(name)) > 0; }
bool Input::keyHeld(std::string_view name) { return installed().keyIsHeld(name); }
bool Input::keyPressed(std::string_view name) { return installed().keyWentDown(name); }
bool Input::keyReleased(std::string_view name) { return installed().keyWentUp(name); }
void Input::consume(std::string_view name) { keysDown_.erase(knownKeyId(name)); }
void Input::consumeKey(std::string_view name) {
    if (Input* input = Installed<Input>::get()) input->consume(name);
}
bool Input::steeringByKeys() { return installed().keysInCharge(); }
bool Input::keyboardUsed() { return installed().keysUsed(); }
bool Input::focusLost() { return installed().focusWentAway(); }
bool Input::activity() { return installed().anyActivity(); }
bool Input::hasFocus() { return installed().focused(); }
bool Input::touchScreen() { return installed().hasTouchScreen(); }

bool Input::pointerHeld() { return installed().held(); }
bool Input::pointerPressed() { return installed().pressedThisFrame(); }
bool Input::pointerReleased() { return installed().releasedThisFrame(); }
Vec2 Input::pointerPosition() { return installed().position(); }
int Input::touchCount() { return static_cast<int>(installed().touches().size()); }
Touch Input::touch(int index) {
    const auto& t = installed().touches();
    return (index >= 0 && index < static_cast<int>(t.size())) ? t[static_cast<size_t>(index)] : Touch{};
}
Vec2 Input::screen() { return installed().screenSize(); }

}  // namespace engine
