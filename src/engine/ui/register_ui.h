// Registers the interface (canvas, images, texts, buttons, grids, camera) component types so scenes can name them (the runtime calls it for every engine).
#pragma once

namespace engine {
void registerUiComponents();
}  // namespace engine
