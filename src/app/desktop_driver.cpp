/*
 * Gives the driver two commands and a state section. Each command checks its arguments before it
 * touches the engine, makes its change and runs one frame, so the reply comes after the engine has
 * had a frame to take it up. Resizing goes through a replaceable function.
 */
#include "app/desktop_driver.h"

#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "app/number_text.h"
#include "board/pairo_item.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "game/keyboard_cursor.h"

namespace pairo {
namespace {

bool focusCommand(Driver& d, const std::vector<std::string>& args, Json& reply, std::string& error) {
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) {
        error = "usage: focus on|off";
        return false;
    }
    const bool on = args[1] == "on";
    d.engine().input().inject(
        {on ? engine::PlatformEvent::Kind::FocusGained : engine::PlatformEvent::Kind::FocusLost, {}, 0, 0});
    d.runFrames(1);
    reply["focus"] = on;
    return true;
}

// Answers a reference to the one stored function, which lets setWindowResizer assign through it.
WindowResizer& resizer() {
    static WindowResizer current = [](engine::Engine& e, int width, int height) {
        // Read before setRenderer, because the insets belong to the renderer being replaced.
        const engine::EdgeInsets insets = e.renderer().safeAreaInsets();
        e.setRenderer(engine::makeHeadlessRenderer({static_cast<float>(width), static_cast<float>(height)}));
        e.renderer().setSafeAreaInsets(insets);
    };
    return current;
}

bool resizeCommand(Driver& d, const std::vector<std::string>& args, Json& reply, std::string& error) {
    int64_t size[2] = {0, 0};
    bool good = args.size() == 3;
    // Stops at the first bad word: for "resize 800 50" the width passes, 50 is below 64, and
    // nothing is resized.
    for (size_t i = 1; good && i < 3; ++i) good = parseWhole(args[i], 64, 8192, size[i - 1]);
    if (!good) {
        error = "usage: resize WIDTH HEIGHT (pixels from 64 to 8192)";
        return false;
    }
    resizer()(d.engine(), static_cast<int>(size[0]), static_cast<int>(size[1]));
    d.runFrames(1);
    // Read back from the input after the frame, not copied from the arguments.
    const engine::Vec2 screen = d.engine().input().screenSize();
    reply["screen"] = Json::array({screen.x, screen.y});
    return true;
}

void cursorSection(Json& s) {
    if (!engine::World::exists()) return;
    for (KeyboardCursor* cursor : engine::findBelow<KeyboardCursor>(engine::World::current().sceneRoot())) {
        PairoItem* tile = cursor->tile();
        s["cursor"] = tile ? Json{{"tile", tile->gameObject().path()}, {"ID", tile->ID}, {"shown", cursor->shown()}}
                           : Json(nullptr);
        // Only the first cursor found is reported. With none the key is absent, while null means a
        // cursor without a tile.
        return;
    }
}

}  // namespace

void setWindowResizer(WindowResizer r) {
    // An empty function is ignored, since calling one would throw.
    if (r) resizer() = std::move(r);
}

void installDesktopDriver() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Driver::addCommand("focus", focusCommand);
    Driver::addCommand("resize", resizeCommand);
    Driver::addStateSection(cursorSection);
}

}  // namespace pairo
