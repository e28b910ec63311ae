// Registers the animation (animators) component types so scenes can name them (the runtime calls it for every engine).
#pragma once

namespace engine {
void registerAnimationComponents();
}  // namespace engine
