// The Animator component: runs an AnimatorController on its object. It keeps the parameter values and
// the current state, evaluates transitions and plays the state's clip once per frame (late update),
// writing the object's and its children's VisualOffset (never the transform), tint (through Tintable)
// and active flag, and calling clip events as operations on the object's scripts. Lives as long as its
// object. Disabling it (or its object) stops it; on re-enabling it starts again from the controller's
// default state with every parameter at its default, posed at once.
// Misuse (unknown parameter, unknown state, missing child or operation) logs one error per animator and
// problem and is otherwise ignored; an animator with an empty (broken) controller does nothing, quietly.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
public:
    float speed = 1;              // multiplies the frame time; 0 or less stands still
    bool updateUnscaled = false;  // true: runs on unscaled time (keeps moving while the game is paused)

    // Starts over with the controller's defaults and its default state (posed at once when live).
    void setController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // A trigger stays set until a transition that uses it fires (or resetTrigger clears it).
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;

    // Name of the current state; empty without a usable controller.
    const std::string& currentState() const;
    // Seconds of clip time since the current state was entered (not wrapped for looping clips).
    double stateTime() const { return elapsed_; }
    // Enters the state at once and restarts its clip.
    void play(const std::string& stateName);

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    // Asks for frames while a clip plays (a looping one always), a state was just entered or a
    // transition is ready; a finished clip with nothing to take, or an animator standing still, asks
    // for none.
    double quietFor() const override;

    template <class B> static void reflect(B& b) {
        b.template property<AnimatorControllerPtr>(
            "controller", [](const Animator& a) { return a.controller(); },
            [](Animator& a, AnimatorControllerPtr c) { a.setController(std::move(c)); });
        b.field("speed", &Animator::speed);
        b.field("updateUnscaled", &Animator::updateUnscaled);
        b.template property<std::string>(
            "currentState", [](const Animator& a) { return a.currentState(); }, nullptr);
        b.operation("SetTrigger", &Animator::setTrigger).operation("ResetTrigger", &Animator::resetTrigger);
        b.operation("SetBool", &Animator::setBool).operation("Play", &Animator::play);
    }

private:
    const AnimState* state() const;
    // Parameters at their defaults, the default state entered, not yet posed.
    void restartFromEntry();
    void enterState(int index);
    bool takeTransition();
    // The transition that would be taken now, or -1.
    int readyTransition() const;
    void advance(double dt);
    void applyPose(float clipTime);
    void fireEvents(double from, double to, bool includeStart);
    void callEvent(const std::string& operation);
    // Index of the named parameter of that type, or -1 (logged once).
    int parameter(const std::string& name, AnimParamType type) const;
    void logOnce(const std::string& key, const std::string& text) const;
    std::string who() const;

    AnimatorControllerPtr controller_;
    std::vector<bool> values_;  // bool value or trigger set, per parameter
    int state_ = -1;
    double elapsed_ = 0;
    bool fresh_ = true;     // no frame played since entering: an event at time 0 is still due
    bool posed_ = false;    // the entered state's first pose has been written
    uint64_t epoch_ = 0;    // counts state entries, so events can tell the state changed under them
    mutable std::set<std::string> logged_;
};

}  // namespace engine
