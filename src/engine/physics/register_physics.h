// Registers the physics (colliders, trigger boxes) component types so scenes can name them (the runtime calls it for every engine).
#pragma once

namespace engine {
void registerPhysicsComponents();
}  // namespace engine
