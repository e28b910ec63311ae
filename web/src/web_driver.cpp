/*
 * Answers two driver commands for the page, one giving positions in output pixels and one giving
 * notice texts. installWebDriver registers both handlers by name, and main calls it before it
 * builds the Driver. Each handler either fills the JSON reply and returns true, or sets the error
 * text and returns false.
 */
#include "web_driver.h"

#include "app/driver.h"
#include "app/number_text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/viewport.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/ui/camera.h"
#include "engine/ui/pointer_dispatch.h"

namespace pairo {
namespace {

// Output pixels (y down) of what `kind` names, as `drag`, `click` and `ads press` would touch it.
bool locate(Driver& d, const std::vector<std::string>& w, engine::Vec2& at, std::string& error) {
    const engine::Vec2 output = d.engine().renderer().outputSize();
    const engine::Viewport viewport = d.engine().renderer().viewport();
    // The first word is the command itself, so a bare `screen-point` leaves this empty, matches no
    // branch and ends at the usage error.
    const std::string kind = w.size() > 1 ? w[1] : "";
    float x = 0, y = 0;
    // The word count is tested before the numbers are read; one that does not parse falls through
    // to the usage error.
    if (kind == "world" && w.size() == 4 && parseFinite(w[2], x) && parseFinite(w[3], y)) {
        at = viewport.toOutput(engine::Camera::worldToScreenPoint({x, y}));
        return true;
    }
    if (kind == "button" && w.size() == 3) {
        engine::GameObject* o = d.resolvePath(w[2], error);
        // No message is set here, since resolvePath was handed `error`.
        if (!o) return false;
        if (!o->activeInHierarchy()) {
            error = "\"" + w[2] + "\" is not active";
            return false;
        }
        at = viewport.toOutput(engine::buttonCenterPixels(*o));
        return true;
    }
    if (kind == "card" && w.size() == 3) {
        for (const auto& b : engine::Services::get().mobile().buttons()) {
            if (b.id != w[2]) continue;
            const engine::Vec2 p = engine::canvasMapping(output).toPixels(b.center);
            // The height is turned over before toOutput: in an output 800 high, a y of 200 goes in
            // as 600.
            at = viewport.toOutput({p.x, output.y - p.y});
            return true;
        }
        error = "no service button \"" + w[2] + "\" on screen";
        return false;
    }
    error = "usage: screen-point world X Y | screen-point button PATH | screen-point card ID";
    return false;
}

bool screenPoint(Driver& d, const std::vector<std::string>& w, Json& reply, std::string& error) {
    engine::Vec2 at;
    if (!locate(d, w, at, error)) return false;
    const engine::Vec2 output = d.engine().renderer().outputSize();
    reply["x"] = at.x;
    reply["y"] = at.y;
    reply["output"] = Json::array({output.x, output.y});
    return true;
}

// The notice that stays over every scene (progress cannot be saved, and why), and the short one.
bool lastingNotice(Driver&, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (w.size() != 1) {
        error = "notice takes no arguments";
        return false;
    }
    const engine::Services& services = engine::Services::get();
    // Empty once pairo_store_copy finds no reason left.
    reply["notice"] = services.lastingNotice();
    // The short notice on screen now (a share's outcome), empty when there is none.
    const bool shown = services.noticeUntil() > engine::Time::realtimeSinceStartup();
    // The deadline decides, not the text: a share settled at 10 s shows until 12.5 s, and from
    // then this is empty.
    reply["short"] = shown ? services.notice() : std::string();
    return true;
}

}  // namespace

void installWebDriver() {
    Driver::addCommand("screen-point", screenPoint);
    Driver::addCommand("notice", lastingNotice);
}

}  // namespace pairo
