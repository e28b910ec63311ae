#include "app/desktop_driver.h"

#include "app/driver.h"
#include "board/pairo_item.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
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

void cursorSection(Json& s) {
    if (!engine::World::exists()) return;
    for (KeyboardCursor* cursor : engine::findBelow<KeyboardCursor>(engine::World::current().sceneRoot())) {
        PairoItem* tile = cursor->tile();
        s["cursor"] = tile ? Json{{"tile", tile->gameObject().path()}, {"ID", tile->ID}} : Json(nullptr);
        return;
    }
}

}  // namespace

void installDesktopDriver() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Driver::addCommand("focus", focusCommand);
    Driver::addStateSection(cursorSection);
}

}  // namespace pairo
