#include "engine/engine_components.h"

namespace engine {
void registerUiComponents() {}
}  // namespace engine
