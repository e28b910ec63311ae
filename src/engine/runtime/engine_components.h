// Registers the engine's own component types (interface, physics, audio, animation, effects) so scenes
// can name them. Safe to call more than once.
#pragma once

namespace engine {
void registerEngineComponents();
}  // namespace engine
