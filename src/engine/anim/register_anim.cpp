#include "engine/anim/animator.h"
#include "engine/engine_components.h"
#include "engine/scene/registry.h"

namespace engine {
void registerAnimationComponents() { Registry::add<Animator>("Animator"); }
}  // namespace engine
