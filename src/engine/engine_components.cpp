/*
 * Runs the five component registration functions in turn, UI first and effects last.
 */
#include "engine/engine_components.h"

namespace engine {

void registerEngineComponents() {
    registerUiComponents();
    registerPhysicsComponents();
    registerAudioComponents();
    registerAnimationComponents();
    registerEffectComponents();
}

}  // namespace engine
