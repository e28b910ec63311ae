#include "engine/engine_components.h"

namespace engine {
void registerAnimationComponents() {}
}  // namespace engine
