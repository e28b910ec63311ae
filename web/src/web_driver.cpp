#include "web_driver.h"

#include <cmath>
#include <cstdlib>

#include "app/driver.h"
#include "engine/core/viewport.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/camera.h"

namespace pairo {
namespace {

bool number(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(out);
}

bool screenPoint(Driver& d, const std::vector<std::string>& args, Json& reply, std::string& error) {
    float x = 0, y = 0;
    if (args.size() != 3 || !number(args[1], x) || !number(args[2], y)) {
        error = "screen-point takes a world point: screen-point X Y";
        return false;
    }
    // The same mapping the driver's own taps and drags use.
    const engine::Vec2 output = d.engine().renderer().outputSize();
    const engine::Viewport viewport = engine::Viewport::letterbox(output);
    const engine::Vec2 p = viewport.toOutput(engine::Camera::worldToScreenPoint({x, y}));
    reply["x"] = p.x;
    reply["y"] = p.y;
    reply["output"] = Json::array({output.x, output.y});
    return true;
}

}  // namespace

void installWebDriver() { Driver::addCommand("screen-point", screenPoint); }

}  // namespace pairo
