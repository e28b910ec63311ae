#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"

namespace engine {
namespace {
size_t arityOf(const Json& args) { return args.is_array() ? args.size() : 0; }

// The first component of target whose type has the operation, with that operation.
std::pair<Component*, const OperationInfo*> findOperation(GameObject& target, const std::string& call, size_t arity) {
    for (const auto& c : target.components()) {
        const TypeInfo* info = Registry::typeOf(*c);
        if (!info) continue;
        if (const OperationInfo* op = info->operation(call, static_cast<int>(arity))) return {c.get(), op};
    }
    return {nullptr, nullptr};
}
}  // namespace

bool FieldCodec<ButtonBinding>::decode(const Json& j, ButtonBinding& out, DecodeContext& context,
                                       std::string& problem) {
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("call") ||
        !j["call"].is_string()) {
        problem = "expected {\"target\": \"Path\", \"call\": \"Operation\"(, \"args\": [...])}";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "call" && it.key() != "args") {
            problem = "unknown key \"" + it.key() + "\" in a button binding";
            return false;
        }
    ButtonBinding b;
    b.targetPath = j["target"].get<std::string>();
    b.call = j["call"].get<std::string>();
    if (j.contains("args")) {
        if (!j["args"].is_array()) {
            problem = "args: expected a list, got " + jsonKindName(j["args"]);
            return false;
        }
        b.args = j["args"];
    }
    GameObject* target = context.findObject ? context.findObject(b.targetPath) : nullptr;
    if (!target) {
        problem = "no object at \"" + b.targetPath + "\"";
        return false;
    }
    // Checked now so a misspelt operation is refused with the file rather than found at the first tap.
    auto [component, op] = findOperation(*target, b.call, arityOf(b.args));
    if (!component) {
        problem = "no script on \"" + b.targetPath + "\" has an operation \"" + b.call + "\" taking " +
                  std::to_string(arityOf(b.args)) + " argument(s)";
        return false;
    }
    // The arguments' kinds too: a string for an int parameter is a fault of the file, not of a tap.
    std::string argProblem;
    if (op->accepts && !op->accepts(b.args, argProblem)) {
        problem = b.call + " on \"" + b.targetPath + "\" (" + component->typeName() + "): " + argProblem;
        return false;
    }
    b.target = target;
    out = std::move(b);
    return true;
}

Json FieldCodec<ButtonBinding>::encode(const ButtonBinding& v) {
    Json j{{"target", v.target ? v.target->path() : v.targetPath}, {"call", v.call}};
    if (arityOf(v.args) > 0) j["args"] = v.args;
    return j;
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    invoke();
    return true;
}

void Button::invoke() {
    // Buttons bound to each other's (or their own) Click would recurse without end.
    static int depth = 0;
    if (depth >= 8) {
        Log::error("button \"" + gameObject().path() + "\": clicks call each other in a loop; stopped");
        return;
    }
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } guard;
    // Copies: a bound operation may change this list or queue this button's destruction.
    const std::vector<ButtonBinding> bindings = onClick;
    const std::string from = gameObject().path();
    for (const ButtonBinding& b : bindings) {
        GameObject* target = b.target.get();
        if (!target) {
            Log::error("button \"" + from + "\": target \"" + b.targetPath + "\" of " + b.call + " is gone");
            continue;
        }
        auto [component, op] = findOperation(*target, b.call, arityOf(b.args));
        if (!op) {
            Log::error("button \"" + from + "\": no script on \"" + target->path() + "\" has an operation \"" +
                       b.call + "\" taking " + std::to_string(arityOf(b.args)) + " argument(s)");
            continue;
        }
        std::string problem;
        const std::string targetPath = target->path();  // the call may destroy the target
        if (!op->call(*component, b.args, problem))
            Log::error("button \"" + from + "\": " + b.call + " on \"" + targetPath + "\": " + problem);
    }
}

void Button::addBinding(GameObject* target, std::string call, Json args) {
    ButtonBinding b;
    b.target = target;
    b.targetPath = target ? target->path() : std::string();
    b.call = std::move(call);
    b.args = args.is_array() ? std::move(args) : Json::array();
    onClick.push_back(std::move(b));
}

}  // namespace engine
