// Registers every component type the scenes may name: the engine's own and all game scripts.
#pragma once

namespace pairo {
void registerAllScripts();
}  // namespace pairo
