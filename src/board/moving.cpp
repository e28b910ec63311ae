// The tile's glide toward its gravity target.
#include "board/moving.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace {
// Far below a pixel at any board's scale, far above the rounding of a turned parent's transform.
constexpr float restingWithin = 1e-3f;
}  // namespace

bool Moving::resting() const { return engine::Vec3::distance(gameObject().worldPosition(), targetPos) < restingWithin; }

double Moving::quietFor() const { return resting() ? std::numeric_limits<double>::infinity() : 0; }

void Moving::update() {
    if (resting()) return;  // leave the transform (and the physics cache) alone
    const engine::Vec3 position = gameObject().worldPosition();
    const engine::Vec3 delta = targetPos - position;
    const float distance = delta.length();
    const float step = speed * engine::Time::deltaTime();
    engine::Vec3 next = distance <= step || distance <= 0 ? targetPos : position + delta * (step / distance);
    if (engine::Vec3::distance(next, targetPos) < 0.01f) next = targetPos;
    if (next == position) return;
    gameObject().setWorldPosition(next);
}
