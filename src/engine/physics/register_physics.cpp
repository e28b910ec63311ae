/*
 * Lets the scene registry find the two physics component types by their names as strings.
 */
#include "engine/physics/register_physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/trigger_world.h"
#include "engine/scene/registry.h"

namespace engine {
void registerPhysicsComponents() {
    Registry::add<BoxCollider2D>("BoxCollider2D");
    Registry::add<TriggerBox>("TriggerBox");
}
}  // namespace engine
