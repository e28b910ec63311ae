/*
 * Adds Animator to the component Registry under the key "Animator".
 */
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/scene/registry.h"

namespace engine {
void registerAnimationComponents() { Registry::add<Animator>("Animator"); }
}  // namespace engine
