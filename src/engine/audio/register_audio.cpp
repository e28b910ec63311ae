#include "engine/audio/audio.h"
#include "engine/engine_components.h"
#include "engine/scene/registry.h"

namespace engine {
void registerAudioComponents() { Registry::add<AudioSource>("AudioSource"); }
}  // namespace engine
