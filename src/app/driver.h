// The headless driver: one command per line in, exactly one JSON line out. It drives the same engine
// and scenes as the window (load, frames, taps, field get/set, operation calls, state, preference
// store, log). Bad commands, arguments or paths answer {"ok":false,"error":...} and the driver goes on.
// Every command, the driver's own and those game code adds (addCommand), is one entry of one table;
// state sections join through addStateSection.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace pairo {

using Json = nlohmann::json;

class Driver {
public:
    // Fills `reply` (without "ok") or sets error; returns whether it succeeded.
    using Command = std::function<bool(Driver&, const std::vector<std::string>& args, Json& reply, std::string& error)>;
    using StateSection = std::function<void(Json& state)>;

    explicit Driver(engine::Engine& engine, double dt);

    // The most frames one `frames` or `run` command may ask for.
    static constexpr long maxFramesPerCommand = 1000000;
    // The longest line the driver reads (bytes, without its end); a longer one answers an error unread.
    static constexpr size_t maxLineBytes = 64 * 1024;

    // Handles one line; returns the JSON answer, or an empty string for a blank or comment line.
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }

    // Adds a command to the table; the driver's own names are refused (logged) and keep their command.
    static void addCommand(const std::string& name, Command command);
    static void addStateSection(StateSection section);

    // Helpers for commands.
    // The raw text after the third word of the line being handled (JSON values with blanks).
    const std::string& rest() const { return rest_; }
    void requestQuit() { quit_ = true; }
    void runFrames(long frames);
    double dt() const { return dt_; }
    engine::Engine& engine() { return engine_; }
    // An object by path from the scene root, or "@Type" (first active object with a script of that type).
    engine::GameObject* resolvePath(const std::string& path, std::string& error) const;
    // Press and release at a world point through the pointer path (two frames).
    // A press, framesApart frames, the release, one frame (0: press and release in one frame).
    void tapWorld(float x, float y, int framesApart = 1);
    void tapPixels(float x, float yUp, int framesApart = 1);

private:
    static std::map<std::string, Command>& commands();
    bool dispatch(const std::vector<std::string>& words, Json& reply, std::string& error);

    engine::Engine& engine_;
    double dt_;
    bool quit_ = false;
    std::string rest_;
};

// Runs the driver over a stream of lines (stdin or a file) until quit or end of input. A line is read up to
// maxLineBytes; the rest of a longer one is skipped, not kept.
int runDriver(engine::Engine& engine, double dt, std::istream& in, std::ostream& out);

}  // namespace pairo
