/*
 * Counts unscaled seconds without input and, once restAfter is reached, stops the animators below
 * this object, each as its clip comes round to its start. update() calls settle() on every quiet
 * frame until none is left running, and the first input makes wake() set them going again.
 */
#include "game/idle_rest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

double IdleRest::quietFor() const {
    if (resting_) return std::numeric_limits<double>::infinity();
    // With restAfter 30 and quiet_ 12 this gives 18 seconds; past the limit it gives 0 until
    // settle() has stopped the last animator.
    return std::max(0.0, static_cast<double>(restAfter) - quiet_);
}

void IdleRest::update() {
    if (engine::Input::activity()) {
        quiet_ = 0;
        wake();
        return;
    }
    const double dt = engine::Time::unscaledDeltaTime();
    quiet_ += dt;
    if (quiet_ >= restAfter && !resting_) settle();
}

void IdleRest::settle() {
    bool all = true;
    const double step = engine::Time::unscaledDeltaTime();
    for (engine::Animator* a : gameObject().getComponentsInChildren<engine::Animator>()) {
        if (!(a->speed > 0)) continue;
        const auto& controller = a->controller();
        const int state = controller ? controller->stateIndex(a->currentState()) : -1;
        const double duration = state >= 0 ? controller->states()[static_cast<size_t>(state)].clip.duration : 0;
        // Stopped just after the loop wrapped, the tile stands where its loop starts, so no jump shows.
        const double intoLoop = duration > 0 ? std::fmod(a->stateTime(), duration) : 0;
        // The window is one and a half frames wide so that a wrap is not stepped over: at step
        // 0.016 and speed 1 the animator stops when intoLoop is at most 0.024. Without a known
        // duration it stops at once.
        if (duration <= 0 || intoLoop <= step * a->speed * 1.5) {
            a->speed = 0;
            stopped_ = true;
        } else {
            all = false;
        }
    }
    resting_ = all;
}

void IdleRest::wake() {
    // stopped_ is set with the first animator stopped, so input halfway through settling, while
    // resting_ is still false, also gets past this test.
    if (!stopped_) return;
    stopped_ = false;
    for (engine::Animator* a : gameObject().getComponentsInChildren<engine::Animator>())
        if (!(a->speed > 0)) a->speed = 1;
    resting_ = false;
}
