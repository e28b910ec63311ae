/*
 * Adds both effect component types to the registry, each under the string name given here.
 */
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_system.h"
#include "engine/effects/register_effects.h"
#include "engine/scene/registry.h"

namespace engine {
void registerEffectComponents() {
    Registry::add<LineRenderer>("LineRenderer");
    Registry::add<ParticleSystem>("ParticleSystem");
}
}  // namespace engine
