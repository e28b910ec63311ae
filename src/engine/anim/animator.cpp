/*
 * Runs a controller's state machine on an object and its children: each lateUpdate takes at most
 * one transition, advances the clip clock, writes the sampled tracks to the objects and then calls
 * the clip's due events as operations on the object's components. Bools and triggers set by
 * callers wait in values_ until that step. Poses and events can run code that re-enters the
 * animator, so epoch_ counts state entries and restarts, and a pass that sees it change stops.
 * Disabling drops the run and returns to the entry state. quietFor mirrors the conditions of
 * lateUpdate and must change with them.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/tintable.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/registry.h"

namespace engine {
namespace {
// A huge frame step over a short looping clip must not turn into an unbounded burst of calls.
constexpr size_t kMaxEventsPerFrame = 64;
}  // namespace

// Clearing logged_ lets the new controller's problems be reported afresh. An animator that is not
// yet awake or active gets no pose here; posed_ stays false and onEnable applies it.
void Animator::setController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    logged_.clear();
    restartFromEntry();
    if (state_ >= 0 && awoken() && isActiveAndEnabled()) {
        posed_ = true;
        applyPose(0);
    }
}

const AnimState* Animator::state() const {
    if (!controller_ || state_ < 0) return nullptr;
    return &controller_->states()[static_cast<size_t>(state_)];
}

const std::string& Animator::currentState() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no state.
    static const std::string none;
    const AnimState* s = state();
    return s ? s->name : none;
}

std::string Animator::who() const {
    return "animator on \"" + gameObject().path() + "\" (" + (controller_ ? controller_->name() : "no controller") + ")";
}

// Each key is reported once until setController clears the set, so a bad name used every frame
// gives one line in the log.
void Animator::logOnce(const std::string& key, const std::string& text) const {
    if (logged_.insert(key).second) Log::error(who() + ": " + text);
}

// Gives the parameter's index, which is also its slot in values_, or -1 when there is no
// controller, no such name or the wrong type. Callers then ignore a set and read false.
int Animator::parameter(const std::string& name, AnimParamType type) const {
    if (!controller_) {
        logOnce("no controller", "has no controller; parameter \"" + name + "\" ignored");
        return -1;
    }
    if (controller_->empty()) return -1;  // the broken file was reported when it was loaded
    const int index = controller_->parameterIndex(name);
    if (index < 0) {
        logOnce("param " + name, "no parameter \"" + name + "\"");
        return -1;
    }
    if (controller_->parameters()[static_cast<size_t>(index)].type != type) {
        logOnce("param " + name, "parameter \"" + name + "\" is a " +
                                     (type == AnimParamType::Bool ? "trigger, not a bool" : "bool, not a trigger"));
        return -1;
    }
    return index;
}

void Animator::setBool(const std::string& name, bool value) {
    const int i = parameter(name, AnimParamType::Bool);
    if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

bool Animator::getBool(const std::string& name) const {
    const int i = parameter(name, AnimParamType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)];
}

// A trigger stays set until a transition that uses it is taken, resetTrigger clears it or the
// animator restarts. Setting it twice before that counts as once.
void Animator::setTrigger(const std::string& name) {
    const int i = parameter(name, AnimParamType::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)] = true;
}

void Animator::resetTrigger(const std::string& name) {
    const int i = parameter(name, AnimParamType::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)] = false;
}

bool Animator::getTrigger(const std::string& name) const {
    const int i = parameter(name, AnimParamType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)];
}

// Jumps straight to the state without looking at conditions, and leaves the parameters as they
// are. Playing the current state starts it over. Its pose goes on now, but events at time 0 wait
// for the next advance.
void Animator::play(const std::string& stateName) {
    if (!controller_ || controller_->empty()) {
        if (!controller_) logOnce("no controller", "has no controller; cannot play \"" + stateName + "\"");
        return;
    }
    const int index = controller_->stateIndex(stateName);
    if (index < 0) {
        logOnce("state " + stateName, "no state \"" + stateName + "\" to play");
        return;
    }
    enterState(index);
    posed_ = true;
    applyPose(0);
}

// fresh_ marks that the events at time 0 are still owed. The epoch moves on even when a state
// re-enters itself, as the clip time starts again.
void Animator::enterState(int index) {
    state_ = index;
    elapsed_ = 0;
    fresh_ = true;
    ++epoch_;
}

// state_ goes to -1 first, so a missing or empty controller leaves the animator without a state,
// and state() returns null.
void Animator::restartFromEntry() {
    values_.clear();
    state_ = -1;
    elapsed_ = 0;
    fresh_ = true;
    posed_ = false;
    ++epoch_;
    if (!controller_ || controller_->empty()) return;
    // One slot per parameter in the controller's order, since values_ is indexed by parameter
    // number. Triggers start unset whatever their default says.
    for (const AnimParameter& p : controller_->parameters())
        values_.push_back(p.type == AnimParamType::Bool && p.defaultValue);
    state_ = controller_->defaultState();
}

void Animator::onDisable() {
    // A re-shown effect or panel plays from its start: nothing of this run carries over.
    restartFromEntry();
}

void Animator::onEnable() {
    // The first pose goes on before the first frame is drawn (a tile that starts hidden never flashes).
    if (!posed_ && state()) {
        posed_ = true;
        applyPose(0);
    }
}

void Animator::lateUpdate() {
    if (!state()) return;
    // A negative speed gives a negative step and so holds the animator still; clips are not played
    // backwards.
    const double dt =
        static_cast<double>(updateUnscaled ? Time::unscaledDeltaTime() : Time::deltaTime()) * static_cast<double>(speed);
    // Standing still (time scale 0, speed 0) also holds transitions back, as the clip is frozen.
    if (!(dt > 0)) return;
    // The transition comes first, so the new state gets this frame's whole step. With one
    // transition a frame, a chain A to B to C needs two frames even if both are ready.
    takeTransition();
    advance(dt);
}

// The first transition in the controller's order whose conditions all hold wins; one without
// conditions holds at once, or at the clip's end if it has an exit time.
int Animator::readyTransition() const {
    const AnimState& current = *state();
    // The small margin absorbs rounding. elapsed_ is not wrapped for a looping clip, so a 0.5 s
    // loop counts as finished from the end of its first pass onward.
    const bool finished = elapsed_ >= static_cast<double>(current.clip.duration) - 1e-6;
    for (int t : controller_->transitionsFrom(state_)) {
        const AnimTransition& tr = controller_->transitions()[static_cast<size_t>(t)];
        // Without this, an any-state transition on a bool would restart its own target every frame
        // while the bool holds.
        if (tr.from == AnimTransition::anyState && tr.to == state_ && !tr.canSelf) continue;
        if (tr.exitTime && !finished) continue;
        bool hold = true;
        for (const AnimCondition& c : tr.conditions) {
            const size_t p = static_cast<size_t>(c.parameter);
            const bool trigger = controller_->parameters()[p].type == AnimParamType::Trigger;
            // A trigger condition asks only whether the trigger is set; equals matters for bools
            // alone.
            hold = hold && (trigger ? values_[p] : values_[p] == c.equals);
        }
        if (hold) return t;
    }
    return -1;
}

bool Animator::takeTransition() {
    const int t = readyTransition();
    if (t < 0) return false;
    const AnimTransition& tr = controller_->transitions()[static_cast<size_t>(t)];
    // Uses up only the triggers of the transition taken; others stay set and may fire a later one.
    for (const AnimCondition& c : tr.conditions)
        if (controller_->parameters()[static_cast<size_t>(c.parameter)].type == AnimParamType::Trigger)
            values_[static_cast<size_t>(c.parameter)] = false;
    enterState(tr.to);
    return true;
}

// Returns 0 while frames are needed, or infinity when nothing will change until someone sets a
// parameter, plays a state or alters time or speed. fresh_ counts as playing because even a
// zero-length clip must still pose and fire its events once.
double Animator::quietFor() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    const AnimState* st = state();
    if (!st || !(speed > 0) || (!updateUnscaled && !(Time::timeScale() > 0))) return never;
    const double duration = st->clip.duration;
    // A finished clip poses at its end again and fires nothing: the same frame as the last.
    const bool playing = fresh_ || (st->loop && duration > 0) || elapsed_ < duration;
    return playing || readyTransition() >= 0 ? 0 : never;
}

void Animator::advance(double dt) {
    const AnimState& st = *state();
    const double duration = st.clip.duration;
    const bool loop = st.loop && duration > 0;
    const double from = elapsed_;
    const bool includeStart = fresh_;
    fresh_ = false;
    double to = from + dt;
    // A one-shot clip stops at its end, while a loop's time runs on unwrapped so fireEvents can
    // tell passes apart. In a 0.5 s loop, from 0.4 with dt 0.3 gives elapsed_ 0.7 and a pose at
    // 0.2.
    if (!loop) to = std::min(to, duration);
    elapsed_ = to;
    const float clipTime = static_cast<float>(loop ? std::fmod(to, duration) : to);
    const uint64_t epoch = epoch_;
    applyPose(clipTime);
    // The pose goes on before the events, so they see the new look. If posing changed the state,
    // from and to belong to the old clip and its events are dropped.
    if (epoch == epoch_) fireEvents(from, to, includeStart);
}

void Animator::applyPose(float clipTime) {
    const AnimState* st = state();
    if (!st) return;
    const uint64_t epoch = epoch_;
    for (const AnimTrack& track : st->clip.tracks) {
        // An empty path means the animator's own object. A path that is not found is reported and
        // skipped, and the other tracks still apply.
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().find(track.path);
        if (!target) {
            logOnce("path " + track.path, "state \"" + st->name + "\" animates \"" + track.path +
                                              "\", which is not a child of the object");
            continue;
        }
        const std::array<float, 4> v = track.sample(clipTime);
        VisualOffset& visual = target->visual();
        switch (track.property) {
            case AnimProperty::Scale: visual.scale = {v[0], v[1]}; break;
            case AnimProperty::Offset: visual.offset = {v[0], v[1]}; break;
            case AnimProperty::Rotation: visual.rotationDeg = v[0]; break;
            case AnimProperty::Alpha: visual.alpha = v[0]; break;
            case AnimProperty::Color: {
                Tintable* tint = nullptr;
                // The first tintable component in the object's list takes the colour; further ones
                // are left alone.
                for (const auto& c : target->components())
                    if ((tint = dynamic_cast<Tintable*>(c.get()))) break;
                if (!tint) {
                    logOnce("tint " + track.path, "state \"" + st->name + "\" tints \"" + target->path() +
                                                      "\", which has no tintable component");
                    break;
                }
                tint->setAnimatedColor(Color{v[0], v[1], v[2], v[3]});
                break;
            }
            case AnimProperty::Active: {
                const bool on = v[0] > 0.5f;
                // Switches only on a real change, so the enable and disable hooks do not run every
                // frame.
                if (target->activeSelf() != on) {
                    target->setActive(on);
                    // Hooks run by the switch may have moved this animator on; its new pose wins.
                    if (epoch != epoch_) return;
                }
                break;
            }
        }
    }
}

void Animator::fireEvents(double from, double to, bool includeStart) {
    const AnimState& st = *state();
    const double duration = st.clip.duration;
    const bool loop = st.loop && duration > 0;
    struct Due {
        double at;
        size_t index;
    };
    std::vector<Due> due;
    // The window excludes from and includes to, so an event on a frame boundary fires once. A
    // fresh state includes its start too. A finished one-shot has from equal to to, so nothing
    // repeats.
    auto inWindow = [&](double at) { return (at > from || (includeStart && at >= from)) && at <= to; };
    for (size_t i = 0; i < st.clip.events.size(); ++i) {
        const double t = st.clip.events[i].time;
        if (!loop) {
            if (inWindow(t)) due.push_back({t, i});
            continue;
        }
        // Each pass k holds the event at k * duration + t.
        double k = std::max(0.0, std::floor((from - t) / duration));
        // With duration 1, t 0.2, from 0.9 and to 2.3, k starts at 0: 0.2 is too early, 1.2 and
        // 2.2 are due, and 3.2 ends the loop. The cap is shared by the clip's whole event list.
        for (; due.size() < kMaxEventsPerFrame; k += 1) {
            const double at = k * duration + t;
            if (at > to) break;
            if (inWindow(at)) due.push_back({at, i});
        }
    }
    // Puts events of different passes in time order; those at the same moment keep their order in
    // the clip.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    const uint64_t epoch = epoch_;
    const AnimatorControllerPtr keep = controller_;  // an event may swap the controller
    for (const Due& d : due) {
        // An event that disables the animator or moves it to another state ends this pass.
        if (!enabled() || epoch != epoch_) break;
        // keep holds the controller alive while callEvent uses a string inside it. state_ still
        // fits that controller, because a swap or state change would have moved the epoch.
        callEvent(keep->states()[static_cast<size_t>(state_)].clip.events[d.index].call);
    }
}

// The first component whose registered type has an operation of this name without arguments takes
// the event, and later ones are not asked. A failed call is logged and also ends the search.
void Animator::callEvent(const std::string& operation) {
    for (const Ref<Component>& ref : gameObject().componentRefs()) {
        Component* c = ref.get();
        if (!c || !Registry::typeOf(*c)) continue;
        const OperationInfo* op = Registry::typeOf(*c)->operation(operation, 0);
        if (!op) continue;
        std::string problem;
        if (!op->call(*c, Json::array(), problem))
            logOnce("event " + operation, "event \"" + operation + "\" on " + c->typeName() + ": " + problem);
        return;
    }
    logOnce("event " + operation, "event \"" + operation + "\" in state \"" + currentState() +
                                      "\": no script on the object has an operation \"" + operation + "\"");
}

}  // namespace engine
