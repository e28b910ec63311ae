/*
 * Adds AudioSource to the registry under the scene name "AudioSource".
 */
#include "engine/audio/audio.h"
#include "engine/audio/register_audio.h"
#include "engine/scene/registry.h"

namespace engine {
void registerAudioComponents() { Registry::add<AudioSource>("AudioSource"); }
}  // namespace engine
