#include "app/script_registry.h"

#include "engine/engine_components.h"

namespace pairo {

void registerAllScripts() {
    engine::registerEngineComponents();
}

}  // namespace pairo
