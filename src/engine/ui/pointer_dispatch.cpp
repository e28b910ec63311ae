// Placeholder until the interface layer lands.
#include "engine/ui/pointer_dispatch.h"
namespace engine {
void dispatchPointer(Engine&) {}
}  // namespace engine
