#include "engine/engine_components.h"

namespace engine {
void registerEffectComponents() {}
}  // namespace engine
