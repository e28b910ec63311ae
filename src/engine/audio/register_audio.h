// Registers the audio (audio sources) component types so scenes can name them (the runtime calls it for every engine).
#pragma once

namespace engine {
void registerAudioComponents();
}  // namespace engine
