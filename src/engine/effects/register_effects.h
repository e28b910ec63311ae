// Registers the effects (particles, lines) component types so scenes can name them (the runtime calls it for every engine).
#pragma once

namespace engine {
void registerEffectComponents();
}  // namespace engine
