// Placeholder until the interface layer lands.
#include "engine/render/draw_pass.h"
#include "engine/core/engine.h"
namespace engine {
ViewMapping canvasMapping(Vec2 out) {
    float ppu = std::min(out.x / 1920.0f, out.y / 1080.0f);
    return {{0, 0}, {out.x / 2, out.y / 2}, ppu};
}
void drawScene(Engine&) {}
}  // namespace engine
