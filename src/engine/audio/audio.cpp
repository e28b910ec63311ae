// Placeholder until the audio backends land.
#include "engine/audio/audio.h"
namespace engine {
namespace {
// A backend that never starts a voice, so the calls that act on one do nothing. The listener
// volume is its only state, kept so that a value set can be read back.
class NullAudio final : public AudioSystem {
public:
    // Id 0 is the interface's answer for nothing played, so a caller gets no voice to stop or
    // adjust later.
    int start(const ClipData&, float, bool, bool, int) override { return 0; }
    void stop(int) override {}
    void setVolume(int, float) override {}
    void setLoop(int, bool) override {}
    bool playing(int) const override { return false; }
    void setListenerVolume(float v) override { volume_ = v; }
    float listenerVolume() const override { return volume_; }
    void update(double) override {}
    std::vector<Voice> voices() const override { return {}; }
    float volume_ = 1;
};
}  // namespace
std::unique_ptr<AudioSystem> makeHeadlessAudio() { return std::make_unique<NullAudio>(); }
// Null is how the interface reports that there is no device to play on.
std::unique_ptr<AudioSystem> makeMixerAudio() { return nullptr; }
}  // namespace engine
namespace engine {
AudioClip AudioClip::load(const std::string&) { return {}; }
// The static string gives an empty handle something to refer to that outlives the call.
const std::string& AudioClip::name() const { static std::string n; return data_ ? data_->name : n; }
bool FieldCodec<AudioClip>::decode(const Json&, AudioClip&, DecodeContext&, std::string&) { return true; }
void AudioSource::awake() {}
void AudioSource::onDisable() {}
void AudioSource::onDestroy() {}
void AudioSource::play() {}
void AudioSource::stop() {}
void AudioSource::playOneShot(const AudioClip&, float) {}
bool AudioSource::isPlaying() const { return false; }
void AudioSource::setVolume(float v) { volume = v; }
void AudioSource::setLoop(bool v) { loop = v; }
float AudioListener::volume() { return 1; }
void AudioListener::setVolume(float) {}
nlohmann::json AudioSystem::snapshot() const { return {}; }
}  // namespace engine
