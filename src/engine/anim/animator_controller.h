// Animator controllers: the parameters, states, clips and transitions an Animator runs, read from
// assets/animations/NAME.json. A controller is immutable once parsed and shared by every animator that
// names it; load() parses each file once and caches the result (failures too, so a broken file is
// reported once). A bad file logs one error line naming the file and the problem, and yields an empty
// controller (no states), which makes its animators do nothing.
//
// File shape (unknown keys are refused, so a typo cannot silently do nothing):
// {
//   "parameters": [ {"name": "ispicked", "type": "bool", "default": false}, {"name": "showup", "type": "trigger"} ],
//   "defaultState": "Idle",                       (optional: the first state)
//   "states": [ {"name": "Idle", "loop": false, "clip": CLIP} ],
//   "transitions": [ {"from": "Idle" | "Any", "to": "Picked",
//                     "conditions": [ {"param": "ispicked", "equals": true}, {"param": "showup"} ],
//                     "exitTime": false, "canSelf": false, "except": ["Correct"]} ]
// }
// CLIP = { "duration": 0.35,                      (optional: the last key or event time)
//          "tracks": [ {"path": "" | "Child/Name", "property": "scale", "ease": "outBack",
//                       "keys": [[0, 0], [0.25, 1]]} ],
//          "events": [ {"time": 0.35, "call": "DisableAnimator"} ] }
// Track values by property: scale = number (uniform) or [x, y]; alpha = number; color = [r, g, b(, a)]
// or "#RRGGBB(AA)"; offset = [x, y]; rotation = degrees; active = bool (steps, never eases).
// Eases: linear, outQuad, outBack, inOutSine (applied to each span between two keys).
// A bool condition without "equals" means equals true; a trigger condition has no "equals".
// "canSelf" lets an Any transition re-enter the current state; "except" lists states an Any
// transition does not leave. An Any transition needs a condition or exitTime (else it fires every frame).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_codec.h"

namespace engine {

enum class AnimProperty { Scale, Alpha, Color, Offset, Rotation, Active };
enum class AnimEase { Linear, OutQuad, OutBack, InOutSine };

// The eased fraction of a span, u in [0, 1].
float applyEase(AnimEase ease, float u);

struct AnimKey {
    float time = 0;
    std::array<float, 4> value{};  // scale/offset use x, y; alpha/rotation/active use [0]; color r, g, b, a
};

struct AnimTrack {
    std::string path;  // "" = the animator's own object
    AnimProperty property = AnimProperty::Scale;
    AnimEase ease = AnimEase::Linear;
    std::vector<AnimKey> keys;  // at least one, times non-decreasing

    // The value at clip time t: held before the first and after the last key; "active" steps.
    std::array<float, 4> sample(float t) const;
};

struct AnimEvent {
    float time = 0;
    std::string call;  // operation name on one of the object's scripts
};

struct AnimClip {
    float duration = 0;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // sorted by time
};

struct AnimState {
    std::string name;
    AnimClip clip;
    bool loop = false;
};

enum class AnimParamType { Bool, Trigger };

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    bool defaultValue = false;
};

struct AnimCondition {
    int parameter = 0;  // index into parameters
    bool equals = true;  // bools only
};

struct AnimTransition {
    static constexpr int anyState = -1;
    int from = anyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool exitTime = false;
    bool canSelf = false;
    std::vector<int> except;  // states an Any transition does not leave
};

class AnimatorController;
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class AnimatorController {
public:
    // The controller in assets/animations/NAME.json (NAME: letters, digits, '_' and '-'). Never null:
    // on any problem the error is logged once and an empty controller is returned.
    static AnimatorControllerPtr load(const std::string& name);
    // Parses a controller held in memory; source names it in messages. Null with problem on a fault.
    static AnimatorControllerPtr parse(const Json& json, const std::string& source, std::string& problem);
    // Like parse, but logs the problem and returns an empty controller instead of null.
    static AnimatorControllerPtr fromJson(const Json& json, const std::string& source);
    // Forgets every loaded file (asset reload, tests); animators keep the controllers they hold.
    static void clearCache();

    const std::string& name() const { return name_; }
    bool empty() const { return states_.empty(); }
    const std::vector<AnimParameter>& parameters() const { return parameters_; }
    const std::vector<AnimState>& states() const { return states_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    // -1 when missing.
    int stateIndex(std::string_view name) const;
    int parameterIndex(std::string_view name) const;
    // Transitions to try from a state, in order: its own, then the Any ones that may leave it.
    const std::vector<int>& transitionsFrom(int state) const { return byState_[static_cast<size_t>(state)]; }

private:
    friend class ControllerParser;
    std::string name_;
    std::vector<AnimParameter> parameters_;
    std::vector<AnimState> states_;
    std::vector<AnimTransition> transitions_;
    int defaultState_ = 0;
    std::vector<std::vector<int>> byState_;
};

// A controller field: "tile", {"controller": "tile"} or null. A missing or broken file still decodes
// (to the empty controller, with its one error line) so one bad animation does not refuse a scene.
template <>
struct FieldCodec<AnimatorControllerPtr> {
    static bool decode(const Json& j, AnimatorControllerPtr& out, DecodeContext& context, std::string& problem);
    static Json encode(const AnimatorControllerPtr& v) { return v ? Json(v->name()) : Json(nullptr); }
};

}  // namespace engine
