/*
 * Turns animation controller JSON into immutable AnimatorController objects and hands them out
 * through a cache keyed by file path. A load goes from name check to cache lookup, file read, JSON
 * parse and then ControllerParser, whose readers throw BadController at the first problem.
 * AnimatorController::parse catches that and turns it into a null result with a message; load and
 * fromJson turn the null into a logged error and an empty controller. Names of states and
 * parameters are resolved to indices while parsing, so the finished object holds integers where
 * the file had names. Sampling and easing of tracks work on the parsed keys without touching the
 * JSON.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/asset_file.h"
#include "engine/core/world.h"
#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"

namespace engine {

// Every curve maps 0 to 0 and 1 to 1, so neighbouring spans of a track meet at their shared key.
// At u = 0.5 OutQuad gives 1 - 0.5 * 0.5 = 0.75.
float applyEase(AnimEase ease, float u) {
    // Clamping first keeps the curves inside the span: OutQuad, for one, would fall back below 1
    // for u past 1.
    u = clamp01(u);
    switch (ease) {
        case AnimEase::Linear: return u;
        case AnimEase::OutQuad: return 1 - (1 - u) * (1 - u);
        // The result may leave [0, 1] even though u does not. At u = 0.5, v is -0.5 and the sum is
        // 1 - 0.338 + 0.425 = 1.088, so a scale running from 0 to 1 overshoots before it settles
        // at 1.
        case AnimEase::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float v = u - 1;
            return 1 + c3 * v * v * v + c1 * v * v;
        }
        case AnimEase::InOutSine: return -(std::cos(3.14159265358979f * u) - 1) / 2;
    }
    return u;
}

// Finds the two keys around t and blends all four slots by the eased fraction; slots a property
// does not use are zero in both keys and stay zero. With keys [0, 0] and [0.25, 1] and OutBack, t
// = 0.125 gives u = 0.5 and a value of about 1.088. A track without keys yields zeros.
std::array<float, 4> AnimTrack::sample(float t) const {
    if (keys.empty()) return {};
    // These two returns hold the end values and also leave t strictly between the first and last
    // key time, so the walk below stops at a key later than t and b stays a valid index.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The span [a, b) holding t; keys are few, a linear walk is fine.
    size_t b = 1;
    while (b < keys.size() && keys[b].time <= t) ++b;
    // Because the walk passes keys whose time equals t, two inner keys at the same time make a
    // jump: with keys at 0, 0.5, 0.5 and 1, t = 0.5 starts from the second of the pair.
    const AnimKey& ka = keys[b - 1];
    const AnimKey& kb = keys[b];
    // Active holds the earlier key's value until the next key is reached, since a blend between 0
    // and 1 has no meaning for a flag. The time check keeps the division below from dividing by
    // zero.
    if (property == AnimProperty::Active || kb.time <= ka.time) return ka.value;
    const float u = applyEase(ease, (t - ka.time) / (kb.time - ka.time));
    std::array<float, 4> out{};
    for (size_t i = 0; i < 4; ++i) out[i] = ka.value[i] + (kb.value[i] - ka.value[i]) * u;
    return out;
}

// Gives the first match. The parser also calls this while states_ is still filling, which is how
// it spots a name given twice.
int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Carries the message from any depth of the readers up to AnimatorController::parse. It does not
// derive from std::exception, so it needs its own catch there.
struct BadController {
    std::string problem;
};

// Puts the place in front of the message, as in "states[2].name: is empty"; an empty place means
// the top level of the file and leaves the message bare. Being noreturn, it lets the readers end
// on a failing branch without a return value.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw BadController{where.empty() ? what : where + ": " + what};
}

// Also serves as the check that j is an object, so the readers call it before they look up keys
// with contains, optional or [].
void allowKeys(const Json& j, const std::string& where, std::initializer_list<const char*> keys) {
    if (!j.is_object()) fail(where, "expected an object, got " + jsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) fail(where, "unknown key \"" + it.key() + "\"");
    }
}

// The pointer refers into j and is good only as long as j lives unchanged. A key that is present
// with the value null is not treated as absent: the typed readers then refuse it, so "duration":
// null is an error.
const Json* optional(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string readString(const Json& j, const std::string& where) {
    if (!j.is_string()) fail(where, "expected a string, got " + jsonKindName(j));
    return j.get<std::string>();
}

bool readBool(const Json& j, const std::string& where) {
    if (!j.is_boolean()) fail(where, "expected true or false, got " + jsonKindName(j));
    return j.get<bool>();
}

float readNumber(const Json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number, got " + jsonKindName(j));
    const double v = j.get<double>();
    // The bound is checked on the double, before narrowing. 1e30 is well below the largest float
    // (about 3.4e38), so the cast cannot overflow to infinity.
    if (!std::isfinite(v) || std::fabs(v) > 1e30) fail(where, "not a finite number of sane size");
    return static_cast<float>(v);
}

// Caps on what one controller file may ask for; no real controller comes near them.
constexpr size_t maxParameters = 256, maxStates = 256, maxTransitions = 1024, maxTracks = 64, maxKeys = 1024,
                 maxEvents = 256, maxConditions = 64;

// Checks the kind and the size before any item is read, then returns the same list, so a call can
// wrap the argument of another reader. Exactly cap items are still accepted.
const Json& readList(const Json& j, const std::string& where, size_t cap = 1024) {
    if (!j.is_array()) fail(where, "expected a list, got " + jsonKindName(j));
    if (j.size() > cap) fail(where, "more than " + std::to_string(cap) + " items");
    return j;
}

Vec2 readPair(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y], got " + jsonKindName(j));
    return {readNumber(j[0], where + "[0]"), readNumber(j[1], where + "[1]")};
}

// The spellings accepted in files. The order matters only for the list of known names in an error
// message.
const std::vector<std::pair<const char*, AnimProperty>> kProperties{
    {"scale", AnimProperty::Scale},   {"alpha", AnimProperty::Alpha},       {"color", AnimProperty::Color},
    {"offset", AnimProperty::Offset}, {"rotation", AnimProperty::Rotation}, {"active", AnimProperty::Active}};
const std::vector<std::pair<const char*, AnimEase>> kEases{{"linear", AnimEase::Linear},
                                                          {"outQuad", AnimEase::OutQuad},
                                                          {"outBack", AnimEase::OutBack},
                                                          {"inOutSine", AnimEase::InOutSine}};

// Collects the names it has passed while searching, so that when none matches the message can list
// every accepted spelling.
template <class E>
E readName(const Json& j, const std::string& where, const std::vector<std::pair<const char*, E>>& names) {
    const std::string s = readString(j, where);
    std::string known;
    for (const auto& [name, value] : names) {
        if (s == name) return value;
        known += known.empty() ? name : std::string(", ") + name;
    }
    fail(where, "unknown name \"" + s + "\" (known: " + known + ")");
}

// Packs a key's value into four slots, zero where unused, so that sample can blend every property
// with the same loop. The property decides which JSON forms are accepted.
std::array<float, 4> readValue(const Json& j, AnimProperty property, const std::string& where) {
    switch (property) {
        case AnimProperty::Scale: {
            // A single number scales both axes alike: 1.5 becomes {1.5, 1.5, 0, 0}, the same as
            // [1.5, 1.5].
            if (j.is_number()) {
                const float s = readNumber(j, where);
                return {s, s, 0, 0};
            }
            const Vec2 v = readPair(j, where);
            return {v.x, v.y, 0, 0};
        }
        case AnimProperty::Offset: {
            const Vec2 v = readPair(j, where);
            return {v.x, v.y, 0, 0};
        }
        case AnimProperty::Alpha:
        case AnimProperty::Rotation: return {readNumber(j, where), 0, 0, 0};
        // The flag is stored as 1 or 0; sample never blends it, so no value in between comes out
        // of a track.
        case AnimProperty::Active: return {readBool(j, where) ? 1.0f : 0.0f, 0, 0, 0};
        case AnimProperty::Color: {
            Color c;
            DecodeContext context;
            std::string problem;
            if (!FieldCodec<Color>::decode(j, c, context, problem)) fail(where, problem);
            return {c.r, c.g, c.b, c.a};
        }
    }
    return {};
}

}  // namespace

// Fills an AnimatorController through its friendship with that class. The work is done on a
// mutable object that leaves as a pointer to const; if a reader throws, the half-built controller
// is dropped and no caller sees it.
class ControllerParser {
public:
    // The order of steps matters: transitions refer to parameters and states by name and are
    // stored as indices, so both lists must be complete first, and index needs the final states
    // and transitions. Parameters, defaultState and transitions may be left out, but at least one
    // state is required.
    static AnimatorControllerPtr run(const Json& j, const std::string& source) {
        auto c = std::make_shared<AnimatorController>();
        c->name_ = source;
        allowKeys(j, "", {"parameters", "defaultState", "states", "transitions"});
        if (const Json* ps = optional(j, "parameters")) readParameters(*c, readList(*ps, "parameters", maxParameters));
        const Json* states = optional(j, "states");
        if (!states) fail("", "no \"states\"");
        readStates(*c, readList(*states, "states", maxStates));
        if (c->states_.empty()) fail("states", "needs at least one state");
        // Without this key defaultState_ keeps its initial 0, the first state, which exists
        // because an empty list was refused just above.
        if (const Json* d = optional(j, "defaultState")) {
            const std::string name = readString(*d, "defaultState");
            c->defaultState_ = c->stateIndex(name);
            if (c->defaultState_ < 0) fail("defaultState", "no state named \"" + name + "\"");
        }
        if (const Json* ts = optional(j, "transitions")) readTransitions(*c, readList(*ts, "transitions", maxTransitions));
        index(*c);
        return c;
    }

private:
    static void readParameters(AnimatorController& c, const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = "parameters[" + std::to_string(i) + "]";
            const Json& p = list[i];
            allowKeys(p, where, {"name", "type", "default"});
            AnimParameter param;
            if (!p.contains("name")) fail(where, "no \"name\"");
            param.name = readString(p["name"], where + ".name");
            if (param.name.empty()) fail(where + ".name", "is empty");
            // The parameter is not in the list yet, so a hit can only be an earlier one with the
            // same name.
            if (c.parameterIndex(param.name) >= 0) fail(where, "parameter \"" + param.name + "\" given twice");
            if (!p.contains("type")) fail(where, "no \"type\" (bool or trigger)");
            param.type = readName<AnimParamType>(p["type"], where + ".type",
                                                 {{"bool", AnimParamType::Bool}, {"trigger", AnimParamType::Trigger}});
            if (const Json* d = optional(p, "default")) {
                // Refused even when the default given is false; a trigger's defaultValue therefore
                // stays false.
                if (param.type == AnimParamType::Trigger) fail(where, "a trigger has no default");
                param.defaultValue = readBool(*d, where + ".default");
            }
            c.parameters_.push_back(std::move(param));
        }
    }

    static void readStates(AnimatorController& c, const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string where = "states[" + std::to_string(i) + "]";
            const Json& s = list[i];
            allowKeys(s, where, {"name", "clip", "loop"});
            AnimState state;
            if (!s.contains("name")) fail(where, "no \"name\"");
            state.name = readString(s["name"], where + ".name");
            // "Any" is reserved because a transition's "from" uses that word for every state; a
            // state with that name could not be told apart from it.
            if (state.name.empty() || state.name == "Any") fail(where + ".name", "\"" + state.name + "\" cannot name a state");
            if (c.stateIndex(state.name) >= 0) fail(where, "state \"" + state.name + "\" given twice");
            where += " \"" + state.name + "\"";
            // From here on messages carry the state's name as well as its number, as in states[2]
            // "Idle".clip. A state without a clip keeps an empty one of duration 0.
            if (const Json* l = optional(s, "loop")) state.loop = readBool(*l, where + ".loop");
            if (const Json* clip = optional(s, "clip")) state.clip = readClip(*clip, where + ".clip");
            c.states_.push_back(std::move(state));
        }
    }

    // Reads tracks and events before the duration, since the time of the latest key or event is
    // both the default duration and the least one allowed.
    static AnimClip readClip(const Json& j, const std::string& where) {
        allowKeys(j, where, {"duration", "tracks", "events"});
        AnimClip clip;
        float latest = 0;
        if (const Json* ts = optional(j, "tracks")) {
            const Json& list = readList(*ts, where + ".tracks", maxTracks);
            for (size_t i = 0; i < list.size(); ++i) {
                clip.tracks.push_back(readTrack(list[i], where + ".tracks[" + std::to_string(i) + "]"));
                // Taking the last key is enough, and valid, because readTrack refuses an empty key
                // list and keys that go back in time.
                latest = std::max(latest, clip.tracks.back().keys.back().time);
            }
        }
        if (const Json* es = optional(j, "events")) {
            const Json& list = readList(*es, where + ".events", maxEvents);
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string at = where + ".events[" + std::to_string(i) + "]";
                allowKeys(list[i], at, {"time", "call"});
                AnimEvent e;
                if (!list[i].contains("time") || !list[i].contains("call")) fail(at, "needs \"time\" and \"call\"");
                e.time = readNumber(list[i]["time"], at + ".time");
                if (e.time < 0) fail(at + ".time", "is negative");
                e.call = readString(list[i]["call"], at + ".call");
                if (e.call.empty()) fail(at + ".call", "is empty");
                latest = std::max(latest, e.time);
                clip.events.push_back(std::move(e));
            }
        }
        clip.duration = latest;
        if (const Json* d = optional(j, "duration")) {
            clip.duration = readNumber(*d, where + ".duration");
            if (clip.duration < 0) fail(where + ".duration", "is negative");
            // The small margin absorbs float rounding. With a duration of 0.35, an event at 0.35
            // is accepted and one at 0.4 is refused.
            if (latest > clip.duration + 1e-6f)
                fail(where, "a key or event at " + std::to_string(latest) + " s lies past the duration");
        }
        // Establishes the time order AnimClip promises. The sort is stable, so events at the same
        // time keep their file order: A at 0.35, B at 0 and C at 0.35 become B, A, C.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        return clip;
    }

    static AnimTrack readTrack(const Json& j, const std::string& where) {
        allowKeys(j, where, {"path", "property", "keys", "ease"});
        AnimTrack track;
        if (const Json* p = optional(j, "path")) track.path = readString(*p, where + ".path");
        if (!j.contains("property")) fail(where, "no \"property\"");
        // Must be known before the keys are read, because readValue interprets each value by the
        // property.
        track.property = readName(j["property"], where + ".property", kProperties);
        if (const Json* e = optional(j, "ease")) track.ease = readName(*e, where + ".ease", kEases);
        if (!j.contains("keys")) fail(where, "no \"keys\"");
        const Json& keys = readList(j["keys"], where + ".keys", maxKeys);
        if (keys.empty()) fail(where + ".keys", "needs at least one key");
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string at = where + ".keys[" + std::to_string(i) + "]";
            if (!keys[i].is_array() || keys[i].size() != 2) fail(at, "expected [time, value]");
            AnimKey key;
            key.time = readNumber(keys[i][0], at + " time");
            if (key.time < 0) fail(at, "time is negative");
            // Equal times pass, which lets a track jump at one moment. Keys out of order are
            // refused rather than sorted, and the walk in sample relies on that order.
            if (!track.keys.empty() && key.time < track.keys.back().time) fail(at, "keys go back in time");
            key.value = readValue(keys[i][1], track.property, at + " value");
            track.keys.push_back(key);
        }
        return track;
    }

    // "Any" is never a state's name, so using it for "to" or inside "except" ends here as an
    // unknown state.
    static int stateNamed(const AnimatorController& c, const Json& j, const std::string& where) {
        const std::string name = readString(j, where);
        const int index = c.stateIndex(name);
        if (index < 0) fail(where, "no state named \"" + name + "\"");
        return index;
    }

    static void readTransitions(AnimatorController& c, const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = "transitions[" + std::to_string(i) + "]";
            const Json& t = list[i];
            allowKeys(t, where, {"from", "to", "conditions", "exitTime", "canSelf", "except"});
            AnimTransition tr;
            if (!t.contains("from") || !t.contains("to")) fail(where, "needs \"from\" and \"to\"");
            // A "from" that is not a string compares unequal and falls through to stateNamed,
            // which reports the wrong kind.
            if (t["from"] == "Any") tr.from = AnimTransition::anyState;
            else tr.from = stateNamed(c, t["from"], where + ".from");
            tr.to = stateNamed(c, t["to"], where + ".to");
            if (const Json* e = optional(t, "exitTime")) tr.exitTime = readBool(*e, where + ".exitTime");
            if (const Json* s = optional(t, "canSelf")) tr.canSelf = readBool(*s, where + ".canSelf");
            if (const Json* ex = optional(t, "except")) {
                const Json& names = readList(*ex, where + ".except", maxStates);
                for (size_t k = 0; k < names.size(); ++k)
                    tr.except.push_back(stateNamed(c, names[k], where + ".except[" + std::to_string(k) + "]"));
            }
            if (const Json* cs = optional(t, "conditions")) {
                const Json& conds = readList(*cs, where + ".conditions", maxConditions);
                for (size_t k = 0; k < conds.size(); ++k) tr.conditions.push_back(readCondition(c, conds[k], where + ".conditions[" + std::to_string(k) + "]"));
            }
            // The check covers only Any transitions. One that starts from a named state may have
            // neither conditions nor exitTime.
            if (tr.from == AnimTransition::anyState && tr.conditions.empty() && !tr.exitTime)
                fail(where, "an Any transition without conditions or exitTime would fire every frame");
            c.transitions_.push_back(std::move(tr));
        }
    }

    static AnimCondition readCondition(const AnimatorController& c, const Json& j, const std::string& where) {
        allowKeys(j, where, {"param", "equals"});
        if (!j.contains("param")) fail(where, "no \"param\"");
        const std::string name = readString(j["param"], where + ".param");
        AnimCondition cond;
        cond.parameter = c.parameterIndex(name);
        if (cond.parameter < 0) fail(where + ".param", "no parameter named \"" + name + "\"");
        // The type comes from the parameter list, not from the condition, so the same JSON can be
        // right for a bool and wrong for a trigger. For a bool without "equals" the field keeps
        // its default of true.
        const bool trigger = c.parameters_[static_cast<size_t>(cond.parameter)].type == AnimParamType::Trigger;
        if (const Json* e = optional(j, "equals")) {
            if (trigger) fail(where, "\"" + name + "\" is a trigger; it takes no \"equals\"");
            cond.equals = readBool(*e, where + ".equals");
        }
        return cond;
    }

    // Builds one list per state of the transitions to try, own ones first and then Any ones, each
    // group in file order. Say transition 0 is Any, 1 is from Idle, and 2 is Any except Idle: Idle
    // gets {1, 0} and any other state gets {0, 2}. transitionsFrom indexes these lists unchecked,
    // and an empty controller has none, so test empty() before calling it.
    static void index(AnimatorController& c) {
        c.byState_.assign(c.states_.size(), {});
        for (size_t s = 0; s < c.states_.size(); ++s) {
            auto& order = c.byState_[s];
            for (size_t t = 0; t < c.transitions_.size(); ++t)
                if (c.transitions_[t].from == static_cast<int>(s)) order.push_back(static_cast<int>(t));
            for (size_t t = 0; t < c.transitions_.size(); ++t) {
                const AnimTransition& tr = c.transitions_[t];
                if (tr.from != AnimTransition::anyState) continue;
                // Only "except" is applied here. An Any transition that leads to state s itself
                // stays in the list of s whatever its canSelf says, so that flag has to be checked
                // by whoever walks the list.
                if (std::find(tr.except.begin(), tr.except.end(), static_cast<int>(s)) != tr.except.end()) continue;
                order.push_back(static_cast<int>(t));
            }
        }
    }
};

// No exception derived from std::exception and no BadController gets out of here; each becomes a
// null result with its text in problem. On success problem is left as it was.
AnimatorControllerPtr AnimatorController::parse(const Json& json, const std::string& source, std::string& problem) {
    try {
        return ControllerParser::run(json, source);
    } catch (const BadController& bad) {
        problem = bad.problem;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    return nullptr;
}

namespace {

// With neither slashes nor dots allowed, the name can only pick a file directly inside the
// animations folder: "tile" passes, "../tile" and "tile.json" do not.
bool isPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

// The mutex guards byPath. The key is the whole path, so the same name under two assets folders
// makes two entries.
struct ControllerCache {
    std::mutex mutex;
    std::map<std::string, AnimatorControllerPtr> byPath;
};
// A static inside the function is built on first use, and C++ makes that first use safe when
// several threads arrive at once.
ControllerCache& cache() {
    static ControllerCache c;
    return c;
}

}  // namespace

// Dropping the entries releases only the cache's share of each controller. The next load of a name
// reads its file again.
void AnimatorController::clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().byPath.clear();
}

// Works outside the cache, so each call parses again and a bad controller is logged on each call.
// The empty result still carries source as its name.
AnimatorControllerPtr AnimatorController::fromJson(const Json& json, const std::string& source) {
    std::string problem;
    if (auto c = parse(json, source, problem)) return c;
    Log::error("animation controller " + source + ": " + problem);
    auto empty = std::make_shared<AnimatorController>();
    empty->name_ = source;
    return empty;
}

AnimatorControllerPtr AnimatorController::load(const std::string& name) {
    // Logs the problem and makes an empty controller that keeps the requested name, so encoding a
    // field that holds it writes the same name back instead of losing it.
    auto refuse = [&](const std::string& where, const std::string& problem) {
        Log::error("animation controller " + where + ": " + problem);
        auto empty = std::make_shared<AnimatorController>();
        empty->name_ = name;
        return AnimatorControllerPtr(empty);
    };
    // These two refusals come before the cache and are not stored in it; a later call with the
    // same name checks again.
    if (!isPlainName(name)) return refuse("\"" + name + "\"", "not a plain name (letters, digits, _ and - only)");
    if (!World::exists()) return refuse("\"" + name + "\"", "no world, so no assets folder");
    const std::string path =
        (std::filesystem::path(World::current().assetsDir()) / "animations" / (name + ".json")).string();
    ControllerCache& c = cache();
    // Held through reading and parsing, so two threads asking for the same file cannot both parse
    // it. std::mutex is not recursive, so nothing called from here on may call load or clearCache.
    std::lock_guard lock(c.mutex);
    if (auto it = c.byPath.find(path); it != c.byPath.end()) return it->second;

    AnimatorControllerPtr result;
    std::string text, unread;
    const AssetRead read = readAssetFile(path, World::current().assetsDir(), SceneLimits::maxFileBytes, text, unread);
    if (read == AssetRead::Missing) {
        result = refuse(path, "cannot open the file");
    } else if (read == AssetRead::Refused) {
        result = refuse(path, unread);
    } else {
        Json json;
        std::string why;
        // After this line an empty why means success, so a failed parse that gave no reason needs
        // a text of its own.
        if (!parseJsonText(text, json, why) && why.empty()) why = "cannot be read";
        if (!why.empty()) {
            result = refuse(path, why);
        } else {
            std::string problem;
            // The plain name becomes the controller's name, which encode writes, while the error
            // below names the full path.
            result = parse(json, name, problem);
            if (!result) result = refuse(path, problem);
        }
    }
    // Failures are cached as well: a broken file is reported once, not once per tile.
    c.byPath.emplace(path, result);
    return result;
}

// Accepts a name, null, or an object whose only key is "controller" holding either of those. It
// returns false only for a wrong shape and then leaves out untouched; a name that load cannot
// satisfy still counts as decoded, with the empty controller in out.
bool FieldCodec<AnimatorControllerPtr>::decode(const Json& j, AnimatorControllerPtr& out, DecodeContext&,
                                               std::string& problem) {
    const Json* name = &j;
    if (j.is_object()) {
        auto it = j.find("controller");
        if (it == j.end() || j.size() != 1) {
            problem = "expected {\"controller\": name}";
            return false;
        }
        name = &*it;
    }
    // Tested after unwrapping, so {"controller": null} clears the field just as a bare null does.
    // The result is a null pointer, unlike the empty controller a failed load gives.
    if (name->is_null()) {
        out = nullptr;
        return true;
    }
    if (!name->is_string()) {
        problem = "expected a controller name, got " + jsonKindName(*name);
        return false;
    }
    out = AnimatorController::load(name->get<std::string>());
    return true;
}

}  // namespace engine
