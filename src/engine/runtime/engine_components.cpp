/*
 * Calls each module's own registration in turn, so a new module's component types become known to
 * scenes once its call is added here.
 */
#include "engine/runtime/engine_components.h"

#include "engine/anim/register_anim.h"
#include "engine/audio/register_audio.h"
#include "engine/effects/register_effects.h"
#include "engine/physics/register_physics.h"
#include "engine/ui/register_ui.h"

namespace engine {

void registerEngineComponents() {
    registerUiComponents();
    registerPhysicsComponents();
    registerAudioComponents();
    registerAnimationComponents();
    registerEffectComponents();
}

}  // namespace engine
