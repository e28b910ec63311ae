// Audio sources and the listener: thin front ends over the engine's AudioSystem. A source keeps the
// ids of its voices so volume changes and stopping reach what it started, and nothing else.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/installed.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Looked up afresh on each call, so sources hold no pointer to a backend that may be replaced. The
// callers check for null.
AudioSystem* audioSystem() { return Installed<AudioSystem>::get(); }

float unitVolume(float v) {
    // The test is negated because a comparison with NaN is false. So -0.2 and NaN give 0, and 1.7
    // gives 1 below.
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

}  // namespace

int AudioSystem::newVoiceId() {
    static std::atomic<int> next{0};
    int id = ++next;
    // An atomic int wraps to negative values without undefined behaviour. Ids must stay above 0,
    // as sources take anything else for no voice.
    if (id <= 0) {  // wrapped after two billion voices; start again
        next = 1;
        id = 1;
    }
    return id;
}

nlohmann::json AudioSystem::snapshot() const {
    nlohmann::json voicesJson = nlohmann::json::array();
    for (const Voice& v : voices())
        voicesJson.push_back({{"clip", v.clip}, {"volume", v.volume}, {"loop", v.loop}, {"oneShot", v.oneShot}});
    return {{"volume", listenerVolume()}, {"voices", std::move(voicesJson)}};
}

void AudioSource::awake() {}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stopAll(); }
void AudioSource::onDestroy() { stopAll(); }

void AudioSource::stopAll() {
    AudioSystem* audio = audioSystem();
    if (audio) {
        if (voice_ > 0) audio->stop(voice_);
        for (const OneShot& o : oneShots_) audio->stop(o.voice);
    }
    // Forgotten even without a backend, so no old id is used after the source comes live again.
    voice_ = -1;
    oneShots_.clear();
}

void AudioSource::play() {
    AudioSystem* audio = audioSystem();
    if (!audio) return;
    // The old voice ends before the checks below, so a play() that fails on a missing clip or an
    // inactive source still silences it.
    if (voice_ > 0) audio->stop(voice_);
    voice_ = -1;
    if (!clip) {
        Log::error("AudioSource on \"" + gameObject().path() + "\": play() without a clip");
        return;
    }
    if (!isActiveAndEnabled()) return;  // an inactive source stays silent
    // volume is a public field that can be written without setVolume, so it is clamped again here.
    int id = audio->start(*clip.data(), unitVolume(volume), loop, false, static_cast<int>(slot()));
    voice_ = id > 0 ? id : -1;
}

void AudioSource::stop() {
    AudioSystem* audio = audioSystem();
    if (audio && voice_ > 0) audio->stop(voice_);
    voice_ = -1;
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
    AudioSystem* audio = audioSystem();
    if (!audio) return;
    if (!oneShot) {
        Log::error("AudioSource on \"" + gameObject().path() + "\": playOneShot() without a clip");
        return;
    }
    if (!isActiveAndEnabled()) return;
    // Drops finished one-shots before adding another, so the list does not keep growing on a
    // source that fires often.
    std::erase_if(oneShots_, [&](const OneShot& o) { return !audio->playing(o.voice); });
    // Has no upper limit: volume 0.5 with scale 2 starts at 1. A negative, infinite or NaN scale
    // becomes 0.
    float scale = std::isfinite(volumeScale) && volumeScale > 0 ? volumeScale : 0;
    int id = audio->start(*oneShot.data(), unitVolume(volume) * scale, false, true, static_cast<int>(slot()));
    if (id > 0) oneShots_.push_back({id, scale});
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = audioSystem();
    return audio && voice_ > 0 && audio->playing(voice_);
}

void AudioSource::setVolume(float v) {
    volume = unitVolume(v);
    AudioSystem* audio = audioSystem();
    if (!audio) return;
    if (voice_ > 0) audio->setVolume(voice_, volume);
    std::erase_if(oneShots_, [&](const OneShot& o) { return !audio->playing(o.voice); });
    // Each one-shot keeps its own scale, so a new volume of 0.5 puts one started at scale 0.4 to
    // 0.2.
    for (const OneShot& o : oneShots_) audio->setVolume(o.voice, volume * o.scale);
}

void AudioSource::setLoop(bool v) {
    loop = v;
    AudioSystem* audio = audioSystem();
    // Reaches the main voice only; one-shots are started without looping and stay so.
    if (audio && voice_ > 0) audio->setLoop(voice_, v);
}

float AudioListener::volume() {
    AudioSystem* audio = audioSystem();
    return audio ? audio->listenerVolume() : 1;
}

// The value lives in the backend, so with none installed it is dropped and volume() goes on
// answering 1.
void AudioListener::setVolume(float v) {
    AudioSystem* audio = audioSystem();
    if (audio) audio->setListenerVolume(unitVolume(v));
}

}  // namespace engine
