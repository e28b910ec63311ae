/*
 * Turns text lines into engine work and answers in JSON: runDriver reads a line, handle strips the
 * comment, splits it into words and passes them to dispatch, which looks the first word up in a
 * static table. A command fills reply or error, and handle wraps the right one behind "ok".
 * Commands work through the Driver they are given: its engine, its fixed time step, its quit flag
 * and the raw rest of the line, which handle sets before dispatch. The reading loop steps nothing
 * itself; frames pass when a command steps the engine. The command table and the state sections
 * are static, so additions hold for every Driver.
 */
#include "app/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/number_text.h"
#include "engine/audio/audio.h"
#include "engine/runtime/engine.h"
#include "engine/backend/sdl/sdl_keys.h"
#include "engine/input/key_names.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/camera.h"
#include "engine/ui/pointer_dispatch.h"

namespace pairo {
using engine::Engine;
using engine::GameObject;

namespace {
// Built on first use, so a section can be added before any Driver exists, whatever the order of
// static initialisation. Sections later run in the order they were added.
std::vector<Driver::StateSection>& stateSections() {
    static std::vector<Driver::StateSection> s;
    return s;
}

// A word with its quotes taken off, plus where it stopped in the raw line. The words alone cannot
// give back the original quotes and blanks, so handle uses the offset to cut out the untouched
// rest.
struct Token {
    std::string text;
    size_t end;  // offset just past the token in the line
};

// Splits on blanks; "double quotes" keep blanks inside one token (for names such as "Tile 0").
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    // For `get "Tile 0" A.b` the tokens are get (end 3), Tile 0 (end 12, past the closing quote)
    // and A.b (end 16).
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing blanks end the loop here, so they never add an empty token.
        if (i >= line.size()) break;
        std::string text;
        // A quote opens a quoted token only where a token starts; inside a word, as in a"b, it is
        // an ordinary character.
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unclosed quote";
                return false;
            }
            // An empty pair of quotes gives an empty token that still counts as a word, so a
            // command can be handed empty text.
            text = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            text = line.substr(start, i - start);
        }
        out.push_back({text, i});
    }
    return true;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone has no first character to keep; npos as a start position would make
    // substr throw.
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Finds the component named `type` on the object.
engine::Component* componentOf(GameObject& object, const std::string& type) {
    // The first match in component order wins, by exact type name. The pointer is borrowed from
    // the object and is good only while the component lives.
    for (auto& c : object.components())
        if (c->typeName() == type) return c.get();
    return nullptr;
}

// A change to a store that was asked for a file but cannot write it now is an error for the driver: the
// game goes on with it in memory, and a store that takes writes again saves what it held.
bool notKept(const char* what, std::string& error) {
    // True means that nothing stops the change from being saved, so a command can return this
    // result as its own. On false the change has already been made in memory and is not rolled
    // back.
    const std::string why = engine::Prefs::unsavedReason();
    if (why.empty()) return true;
    error = std::string("the ") + what + " is not saved: progress cannot be saved (" + why +
            "); it is held in memory and saved only if the store takes writes again";
    return false;
}

// Keeps the type beside each value, since a float that holds a whole number could not be told from
// an int by the value alone.
Json prefsDump() {
    Json all = Json::object();
    for (const auto& e : engine::Prefs::all()) {
        switch (e.type) {
            case engine::PrefType::Int: all[e.key] = {{"type", "int"}, {"value", e.intValue}}; break;
            case engine::PrefType::Float: all[e.key] = {{"type", "float"}, {"value", e.floatValue}}; break;
            case engine::PrefType::String: all[e.key] = {{"type", "string"}, {"value", e.stringValue}}; break;
        }
    }
    return all;
}
}  // namespace

// The engine is held by reference and must outlive the driver. dt is the length in seconds of each
// frame the driver steps, whatever the real time; `run` divides by it, so it must be above zero.
Driver::Driver(Engine& engine, double dt) : engine_(engine), dt_(dt) {}

void Driver::addStateSection(StateSection section) { stateSections().push_back(std::move(section)); }

// There is no cap here: the commands check their counts first. Zero or less runs nothing.
void Driver::runFrames(long frames) {
    for (long i = 0; i < frames; ++i) engine_.step(dt_);
}

// A null result comes with error filled in, so a caller can simply return false.
GameObject* Driver::resolvePath(const std::string& path, std::string& error) const {
    if (path.empty()) {
        error = "empty path";
        return nullptr;
    }
    if (path[0] == '@') {
        const std::string type = path.substr(1);
        // Asking the registry first separates a misspelled type from a real one that no live
        // object carries at the moment.
        if (!engine::Registry::find(type)) {
            error = "unknown script type \"" + type + "\"";
            return nullptr;
        }
        // The first hit in the engine's own order is taken, so with several carriers a full path
        // is the surer way to name one.
        for (engine::Component* c : engine_.liveComponents())
            if (c->typeName() == type) return &c->gameObject();
        error = "no active object carries " + type;
        return nullptr;
    }
    GameObject* o = engine_.sceneRoot().find(path);
    if (!o) error = "no object at \"" + path + "\"";
    return o;
}

// Injected events carry output coordinates, so the game's pixel is converted through the viewport
// first.
void Driver::tapPixels(float x, float yUp, int framesApart) {
    const engine::Vec2 output = engine_.renderer().viewport().toOutput({x, yUp});
    engine::PlatformEvent down{engine::PlatformEvent::Kind::PointerDown, output, 0, 0};
    // The release copies the press, so it lands on the same output point even if the frames
    // between them move the camera.
    engine::PlatformEvent up = down;
    up.kind = engine::PlatformEvent::Kind::PointerUp;
    engine_.input().inject(down);
    // With framesApart 1 the press is handled in one step and the release in the next; in all,
    // framesApart + 1 steps run. With 0, both events wait for the single step at the end.
    for (int k = 0; k < framesApart; ++k) engine_.step(dt_);
    engine_.input().inject(up);
    engine_.step(dt_);
}

// The world point is converted once, with the camera as it stands before the press.
void Driver::tapWorld(float x, float y, int framesApart) {
    const engine::Vec2 p = engine::Camera::worldToScreenPoint({x, y});
    tapPixels(p.x, p.y, framesApart);
}

namespace {

// The dump leaves DEL and the line and paragraph separators raw; they can only stand inside strings, and a
// terminal, or a reader that splits lines by them, takes them for control or line breaks.
std::string escapeUnsafeText(const std::string& json) {
    // Works on UTF-8 bytes: U+2028 is E2 80 A8 and U+2029 is E2 80 A9. Other characters that start
    // with E2 pass through byte by byte.
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '\x7f') {
            // A JSON reader turns the escape back into the same character, so the value does not
            // change.
            out += "\\u007f";
        } else if (c == '\xe2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
                   (json[i + 2] == '\xa8' || json[i + 2] == '\xa9')) {
            out += json[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            // Skips the two remaining bytes of the character; the loop's own step passes the
            // first.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// An error answer for a line refused before it is read.
std::string errorLine(const std::string& error) {
    // The ordered type keeps "ok" in front. The texts given to this function are built from
    // constants and hold none of the input, so they need no escapeUnsafeText.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["ok"] = false;
    out["error"] = error;
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string Driver::handle(const std::string& rawLine) {
    // Tested before the line is copied or scanned. readLine keeps one byte more than the limit so
    // that this test can see an overlong line.
    if (rawLine.size() > maxLineBytes)
        return errorLine("line too long: at most " + std::to_string(maxLineBytes) + " bytes per command");
    // Names, keys and values go on as C strings in places, which would end them at a NUL unseen.
    if (rawLine.find('\0') != std::string::npos) return errorLine("the line holds a NUL byte");
    std::string line = rawLine;
    if (size_t hash = line.find('#'); hash != std::string::npos) {
        // A '#' inside quotes or JSON text is kept; only a leading or blank-preceded one starts a comment.
        bool quoted = false;
        // `tap 1 2 # note` is cut to `tap 1 2 `, while `find A#B` stays whole because no blank
        // stands before the '#'.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line = line.substr(0, i);
                break;
            }
        }
    }
    // The empty string means "no answer", and runDriver then writes no line at all.
    if (trim(line).empty()) return {};
    Json reply = Json::object();
    std::string error;
    std::vector<Token> tokens;
    bool ok = tokenize(line, tokens, error);
    if (ok && tokens.empty()) return {};  // only blanks of other kinds (\v, \f)
    if (ok) {
        std::vector<std::string> words;
        for (auto& t : tokens) words.push_back(t.text);
        // Cut from the raw line, because joining the words again would lose the quotes and spacing
        // of JSON: `set A B.c {"x": 1}` leaves `{"x": 1}`. It is set again before each dispatch,
        // and emptied when there is no fourth word, so no text from an earlier line can leak in.
        rest_ = tokens.size() > 3 ? trim(line.substr(tokens[2].end)) : std::string();
        try {
            ok = dispatch(words, reply, error);
        } catch (const std::exception& e) {
            // A throw becomes an error answer and the driver goes on to the next line. Whatever
            // the command had changed before it threw stays changed.
            ok = false;
            error = std::string("internal error: ") + e.what();
        }
    }
    // "ok" first, so a reader can tell the outcome from the start of the line.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["ok"] = ok;
    if (ok) {
        // Only a success hands over its reply; a half-filled one is dropped on failure. A command
        // must not use the key "ok", which would replace the outcome set above.
        for (auto it = reply.begin(); it != reply.end(); ++it) out[it.key()] = it.value();
    } else {
        // A command that fails without giving a reason still gets a text, so the error is never
        // blank.
        out["error"] = error.empty() ? "failed" : error;
    }
    // An indent of -1 keeps the answer on one line. Invalid UTF-8, say from a key typed on the
    // line, is replaced instead of throwing, which matters because this call stands outside the
    // try block.
    return escapeUnsafeText(out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

namespace {

bool need(const std::vector<std::string>& w, size_t n, const char* usage, std::string& error) {
    // n counts the arguments after the command word, hence the + 1: n = 2 asks for three words.
    // Extra words pass.
    if (w.size() >= n + 1) return true;
    error = std::string("usage: ") + usage;
    return false;
}

// Only raises the flag. The answer is still written, and the loop stops before it reads another
// line.
bool quitCommand(Driver& d, const std::vector<std::string>&, Json&, std::string&) {
    d.requestQuit();
    return true;
}

bool loadCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (!need(w, 1, "load SCENE", error)) return false;
    std::string name = w[1];
    // A number is always taken as a build index, so a scene whose name is a plain number is
    // reached through its index.
    if (spelledWhole(name)) {
        const auto& list = d.engine().scenes().buildList();
        int64_t index = 0;
        // With an empty build list the range is 0 to -1, which no index satisfies.
        if (!parseWhole(name, 0, static_cast<int64_t>(list.size()) - 1, index)) {
            error = "no scene with build index " + name;
            return false;
        }
        // Turned into a name, so both spellings share the same load call and the reply shows which
        // scene the index meant.
        name = list[static_cast<size_t>(index)];
    }
    if (!d.engine().scenes().loadNow(name)) {
        error = "scene \"" + name + "\" could not be loaded (see log)";
        return false;
    }
    reply["scene"] = name;
    return true;
}

// `frames N` and `run SECONDS`.
bool framesCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    // One function serves both spellings, so the command word decides how the argument is read.
    const std::string& cmd = w[0];
    if (!need(w, 1, cmd == "frames" ? "frames N" : "run SECONDS", error)) return false;
    int64_t frames = 0;
    if (cmd == "frames") {
        if (!parseWhole(w[1], 0, Driver::maxFramesPerCommand, frames)) {
            error = "frames takes a whole number from 0 to " + std::to_string(Driver::maxFramesPerCommand);
            return false;
        }
    } else {
        float seconds;
        if (!parseFinite(w[1], seconds) || seconds < 0) {
            error = "run takes seconds (a number from 0)";
            return false;
        }
        // Counted in double and checked before it becomes an integer: the same cap as frames.
        const double wanted = std::max(0.0, std::ceil(static_cast<double>(seconds) / d.dt() - 1e-6));
        // Part of a frame counts as a whole one: with a step of 0.02, `run 0.05` is 2.5 steps and
        // becomes 3. The 1e-6 taken off before rounding up keeps a quotient such as 50.0000001 at
        // 50 instead of adding a frame for rounding noise.
        if (!(wanted <= static_cast<double>(Driver::maxFramesPerCommand))) {
            // A huge argument can print dozens of digits; snprintf cuts the text at the buffer's
            // size instead of running past it.
            char text[160];
            std::snprintf(text, sizeof text, "run %g covers %.0f frames of %g s; at most %ld frames per command",
                          static_cast<double>(seconds), wanted, d.dt(), Driver::maxFramesPerCommand);
            error = text;
            return false;
        }
        frames = static_cast<int64_t>(wanted);
    }
    d.runFrames(static_cast<long>(frames));
    // The engine's counter after the steps, so a script can line its next commands up with the
    // game's frames.
    reply["frame"] = engine::Time::frameCount();
    return true;
}

bool tapCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    float x, y;
    int64_t apart = 1;
    // The count is exact here, so a stray extra word is refused instead of being ignored.
    if (w.size() != 3 && w.size() != 4) {
        error = "usage: tap X Y [FRAMES]";
        return false;
    }
    if (!parseFinite(w[1], x) || !parseFinite(w[2], y)) {
        error = "tap takes two numbers";
        return false;
    }
    if (w.size() == 4 && !parseWhole(w[3], 0, 10000, apart)) {
        error = "tap's FRAMES between press and release is a whole number from 0 to 10000";
        return false;
    }
    // The range check above keeps the count small enough for the cast to int.
    d.tapWorld(x, y, static_cast<int>(apart));
    reply["frame"] = engine::Time::frameCount();
    return true;
}

bool dragCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    float x1, y1, x2, y2;
    int64_t n;
    if (!need(w, 5, "drag X1 Y1 X2 Y2 N", error)) return false;
    if (!parseFinite(w[1], x1) || !parseFinite(w[2], y1) || !parseFinite(w[3], x2) || !parseFinite(w[4], y2) ||
        !parseWhole(w[5], 1, 10000, n)) {
        error = "drag takes four numbers and a frame count from 1 to 10000";
        return false;
    }
    Engine& engine = d.engine();
    const engine::Viewport viewport = engine.renderer().viewport();
    // The camera is asked again for each point, so the path stays on its world points if the
    // camera moves during the drag. The viewport is a copy taken once at the start.
    auto px = [&](float x, float y) { return viewport.toOutput(engine::Camera::worldToScreenPoint({x, y})); };
    using Kind = engine::PlatformEvent::Kind;
    auto send = [&](Kind kind, engine::Vec2 p) { engine.input().inject({kind, p, 1, 0}); };
    // Each position goes out twice, as a touch event and then as a pointer event, and both are
    // queued before the step that handles them.
    send(Kind::TouchDown, px(x1, y1));
    send(Kind::PointerDown, px(x1, y1));
    engine.step(d.dt());
    // Starts at 1 because the press already covered the start point. From x 0 to 8 with N = 4 the
    // moves go to 2, 4, 6 and 8, so the last one reaches the release point. N of at least 1 keeps
    // the division valid; the whole drag takes N + 2 steps.
    for (int64_t i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        engine::Vec2 p = px(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        send(Kind::TouchMove, p);
        send(Kind::PointerMove, p);
        engine.step(d.dt());
    }
    send(Kind::TouchUp, px(x2, y2));
    send(Kind::PointerUp, px(x2, y2));
    engine.step(d.dt());
    reply["frame"] = engine::Time::frameCount();
    return true;
}

// Keyboard: press, hold for N frames (default 1), release; by SDL key name.
bool keyCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (!need(w, 1, "key NAME [FRAMES]", error)) return false;
    // Brings the typed name to the one spelling that keyId is asked for and that the reply shows;
    // an unknown key comes back empty.
    const std::string name = engine::canonicalKeyName(w[1]);
    if (name.empty()) {
        error = "unknown key \"" + w[1] + "\" (use an SDL key name such as Left, Up, F3, Space, A)";
        return false;
    }
    int64_t hold = 1;
    if (w.size() > 2 && !parseWhole(w[2], 1, 10000, hold)) {
        error = "key takes a frame count from 1 to 10000";
        return false;
    }
    const int id = engine::keyId(name);
    d.engine().input().inject({engine::PlatformEvent::Kind::KeyDown, {}, 0, id});
    // At least one frame runs while the key is down. The release then gets a step of its own, so
    // the command takes FRAMES + 1 steps.
    d.runFrames(static_cast<long>(hold));
    d.engine().input().inject({engine::PlatformEvent::Kind::KeyUp, {}, 0, id});
    d.engine().step(d.dt());
    reply["key"] = name;
    reply["frame"] = engine::Time::frameCount();
    return true;
}

bool clickCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (!need(w, 1, "click PATH", error)) return false;
    GameObject* o = d.resolvePath(w[1], error);
    if (!o) return false;
    // Tested before any position is worked out, so a wrong path gets its own message and not one
    // about covering.
    if (!o->activeInHierarchy() || !componentOf(*o, "Button")) {
        error = "no active button at \"" + w[1] + "\"";
        return false;
    }
    const engine::Vec2 p = engine::buttonCenterPixels(*o);
    GameObject* top = engine::topButtonAt(p);
    // The tap below goes to a point, not to an object, so whatever button is on top there would
    // get it. Going on only when that is the wanted button keeps the click from pressing something
    // else.
    if (top != o) {
        error = top ? "the button at \"" + w[1] + "\" is covered by \"" + top->path() + "\""
                    : "the button at \"" + w[1] + "\" cannot be tapped (not interactable, blocked or not drawn)";
        return false;
    }
    d.tapPixels(p.x, p.y);
    reply["frame"] = engine::Time::frameCount();
    return true;
}

bool callCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (!need(w, 2, "call PATH OPERATION [ARGS...]", error)) return false;
    GameObject* o = d.resolvePath(w[1], error);
    if (!o) return false;
    const std::string& rest = d.rest();
    Json args = Json::array();
    if (w.size() > 3) {
        // Two forms are taken: `call A Op [1, "x"]` is read as one JSON list from the raw text,
        // since splitting into words would break it, and `call A Op 1 x` takes one argument per
        // word.
        if (!rest.empty() && rest[0] == '[') {
            // With exceptions switched off, broken JSON comes back as a discarded value to test
            // for.
            args = Json::parse(rest, nullptr, false);
            if (args.is_discarded() || !args.is_array()) {
                error = "arguments: not a JSON list";
                return false;
            }
        } else {
            for (size_t i = 3; i < w.size(); ++i) {
                // A word that is valid JSON keeps its type, so 5 is a number and true a boolean;
                // other words become strings. Quotes are gone by now, so the text "5" can only be
                // passed in the list form.
                Json v = Json::parse(w[i], nullptr, false);
                args.push_back(v.is_discarded() ? Json(w[i]) : v);
            }
        }
    }
    for (auto& ref : o->componentRefs()) {
        engine::Component* c = ref.get();
        // Passes over emptied references and components whose type is not registered, as neither
        // has operations to look up.
        if (!c || !engine::Registry::typeOf(*c)) continue;
        // The argument count is part of the lookup, so a component whose operation takes another
        // number is passed over and the next one is tried.
        const engine::OperationInfo* op = engine::Registry::typeOf(*c)->operation(w[2], static_cast<int>(args.size()));
        if (!op) continue;
        std::string problem;
        const std::string called = c->typeName() + "." + w[2];  // the call may destroy c
        // The first match decides, even when it fails. Both outcomes leave the loop at once, so it
        // never goes on over a component list that the call may have changed.
        if (!op->call(*c, args, problem)) {
            error = called + ": " + problem;
            return false;
        }
        reply["called"] = called;
        return true;
    }
    error = "no script on \"" + w[1] + "\" has operation " + w[2] + " taking " + std::to_string(args.size()) +
            " argument(s)";
    return false;
}

// `get PATH TYPE.FIELD` and `set PATH TYPE.FIELD JSON`.
bool fieldCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    const std::string& cmd = w[0];
    if (!need(w, cmd == "get" ? 2 : 3, cmd == "get" ? "get PATH TYPE.FIELD" : "set PATH TYPE.FIELD JSON", error))
        return false;
    GameObject* o = d.resolvePath(w[1], error);
    if (!o) return false;
    // The first dot separates: in A.b.c the type is A and the field is b.c.
    const size_t dot = w[2].find('.');
    if (dot == std::string::npos) {
        error = "name the field as TYPE.FIELD";
        return false;
    }
    const std::string type = w[2].substr(0, dot), fieldName = w[2].substr(dot + 1);
    engine::Component* c = componentOf(*o, type);
    if (!c) {
        error = "\"" + w[1] + "\" has no " + type;
        return false;
    }
    const engine::FieldInfo* field = engine::Registry::typeOf(*c)->field(fieldName);
    if (!field) {
        error = type + " has no field " + fieldName;
        return false;
    }
    // A set falls through to the same read as a get, so its reply shows what the field holds after
    // the write.
    if (cmd == "set") {
        Json value = Json::parse(d.rest(), nullptr, false);
        if (value.is_discarded()) {
            error = "value: not valid JSON";
            return false;
        }
        // Gives the decoder what a value may need beyond its JSON: the assets folder and a way to
        // find scene objects by path.
        engine::DecodeContext context;
        context.assetsDir = d.engine().config().assetsDir;
        Engine* e = &d.engine();
        context.findObject = [e](std::string_view p) { return e->sceneRoot().find(p); };
        std::string problem;
        if (!field->set(*c, value, context, problem)) {
            error = w[2] + ": " + problem;
            return false;
        }
    }
    reply["value"] = field->get(*c);
    return true;
}

bool activeCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (!need(w, 1, "active PATH", error)) return false;
    GameObject* o = d.resolvePath(w[1], error);
    if (!o) return false;
    // Counts the parents too: an object that is on under a switched-off parent gives false.
    reply["active"] = o->activeInHierarchy();
    return true;
}

bool findCommand(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (!need(w, 1, "find TYPE", error)) return false;
    if (!engine::Registry::find(w[1])) {
        error = "unknown script type \"" + w[1] + "\"";
        return false;
    }
    Json paths = Json::array();
    // Components that follow one another on the same object list its path once; only the previous
    // hit is compared. A known type with no live component gives an empty list and still succeeds.
    GameObject* last = nullptr;
    for (engine::Component* c : d.engine().liveComponents())
        if (c->typeName() == w[1] && &c->gameObject() != last) {
            last = &c->gameObject();
            paths.push_back(last->path());
        }
    reply["paths"] = paths;
    return true;
}

bool stateCommand(Driver& d, const std::vector<std::string>&, Json& reply, std::string&) {
    Engine& engine = d.engine();
    Json s = Json::object();
    s["scene"] = engine.scenes().activeName();
    s["buildIndex"] = engine.scenes().activeIndex();
    s["frame"] = engine::Time::frameCount();
    s["time"] = engine::Time::time();
    s["unscaledTime"] = engine::Time::unscaledTime();
    s["timeScale"] = engine::Time::timeScale();
    s["sound"] = engine.audio().snapshot();
    s["audioVolume"] = engine.audio().listenerVolume();
    // Sections run after the engine's own values are in, on the same object, so they can read
    // those values, and a key they reuse replaces the earlier one.
    for (auto& section : stateSections()) section(s);
    for (auto it = s.begin(); it != s.end(); ++it) reply[it.key()] = it.value();
    return true;
}

bool prefsCommand(Driver&, const std::vector<std::string>&, Json& reply, std::string&) {
    reply["prefs"] = prefsDump();
    reply["durable"] = engine::Prefs::durable();
    if (const std::string why = engine::Prefs::unsavedReason(); !why.empty()) reply["unsaved"] = why;
    return true;
}

bool prefsSetCommand(Driver& d, const std::vector<std::string>& w, Json&, std::string& error) {
    if (!need(w, 3, "prefs-set KEY int|float|string VALUE", error)) return false;
    const std::string& key = w[1];
    const std::string& type = w[2];
    // This is the raw text, so blanks inside a string value survive and quotes typed around it are
    // stored with it. Blanks at either end are trimmed away.
    const std::string value = w.size() > 3 ? d.rest() : std::string();
    bool stored = false;
    if (type == "int") {
        int64_t v;
        // Read as 64 bits and held to the 32-bit range, so the cast below cannot change the
        // number.
        if (!parseWhole(value, INT32_MIN, INT32_MAX, v)) {
            error = "int value must be a 32-bit whole number";
            return false;
        }
        stored = engine::Prefs::setInt(key, static_cast<int32_t>(v));
    } else if (type == "float") {
        float v;
        if (!parseFinite(value, v)) {
            error = "float value must be a number";
            return false;
        }
        stored = engine::Prefs::setFloat(key, v);
    } else if (type == "string") {
        stored = engine::Prefs::setString(key, value);
    } else {
        error = "type must be int, float or string";
        return false;
    }
    // Two different failures: here the store did not take the value at all, while notKept reports
    // one that was taken but lives only in memory.
    if (!stored) {
        error = "the store refused the write";
        return false;
    }
    return notKept("value", error);
}

bool prefsDeleteCommand(Driver&, const std::vector<std::string>& w, Json&, std::string& error) {
    if (!need(w, 1, "prefs-delete KEY", error)) return false;
    if (!engine::Prefs::deleteKey(w[1])) {
        error = "the store refused the delete";
        return false;
    }
    return notKept("delete", error);
}

bool logCommand(Driver&, const std::vector<std::string>&, Json& reply, std::string&) {
    Json lines = Json::array();
    for (const auto& l : engine::Log::take())
        lines.push_back({{"level", engine::Log::levelName(l.level)}, {"text", l.text}});
    reply["lines"] = lines;
    return true;
}

// The driver's own commands; the game's join them through addCommand.
const std::map<std::string, Driver::Command>& builtInCommands() {
    // `frames` and `run` share a function, as do `get` and `set`; each reads its own command word
    // to tell them apart. This table stays constant, so addCommand can test new names against it.
    static const std::map<std::string, Driver::Command> table{
        {"quit", quitCommand},   {"load", loadCommand},     {"frames", framesCommand},
        {"run", framesCommand},  {"tap", tapCommand},       {"drag", dragCommand},
        {"key", keyCommand},     {"click", clickCommand},   {"call", callCommand},
        {"get", fieldCommand},   {"set", fieldCommand},     {"active", activeCommand},
        {"find", findCommand},   {"state", stateCommand},   {"prefs", prefsCommand},
        {"prefs-set", prefsSetCommand}, {"prefs-delete", prefsDeleteCommand}, {"log", logCommand},
    };
    return table;
}

}  // namespace

std::map<std::string, Driver::Command>& Driver::commands() {
    // A copy that can grow, filled from the built-in table on first use, so commands may be added
    // before any Driver exists.
    static std::map<std::string, Command> table = builtInCommands();
    return table;
}

void Driver::addCommand(const std::string& name, Command command) {
    if (builtInCommands().count(name)) {
        engine::Log::error("Driver::addCommand: \"" + name + "\" is the driver's own command; kept as it is");
        return;
    }
    // A second command under the same added name replaces the first.
    commands()[name] = std::move(command);
}
bool Driver::dispatch(const std::vector<std::string>& w, Json& reply, std::string& error) {
    // w[0] exists because handle returns before dispatch when the line has no words.
    auto it = commands().find(w[0]);
    if (it != commands().end()) return it->second(*this, w, reply, error);
    error = "unknown command \"" + w[0] + "\"";
    return false;
}

namespace {
// Like getline, but keeps at most one byte past the cap (enough for handle to refuse the line) and drops
// the rest up to the line's end, so no single line can take the memory.
bool readLine(std::istream& in, std::string& line) {
    line.clear();
    // The true argument stops the sentry from skipping leading blanks, which would swallow line
    // ends and join blank lines to the next one.
    std::istream::sentry ok(in, true);
    if (!ok) return false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading straight from the buffer does not mark the stream, so the end is recorded
            // here and the next call's sentry then fails. A last line without a newline is still
            // returned.
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n') return true;
        if (line.size() <= Driver::maxLineBytes) line.push_back(static_cast<char>(c));
    }
}
}  // namespace

int runDriver(Engine& engine, double dt, std::istream& in, std::ostream& out) {
    Driver driver(engine, dt);
    std::string line;
    // The flag is tested first, so nothing after `quit` is taken from the input.
    while (!driver.quitRequested() && readLine(in, line)) {
        std::string answer = driver.handle(line);
        if (answer.empty()) continue;
        out << answer << '\n';
        // Sent at once, because a program at the other end of a pipe may wait for this answer
        // before it writes its next command.
        out.flush();
    }
    // Reached after `quit` as well as at the end of input, so preference changes made by the
    // commands are saved either way. Failed commands show only in their answers; the return value
    // stays 0.
    engine::Prefs::save();
    return 0;
}

}  // namespace pairo
