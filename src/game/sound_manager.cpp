/*
 * Runs a scene's sound through three sources made in awake: looping music, a looping timer warning
 * and one-shot effects. Static calls find the current manager through instance, pick a source and
 * end in the private PlaySound or PlayMusic, where the music source gets its clip replaced and the
 * effects source plays one-shots. Volumes combine the caller's value with the levels and switches
 * held by GlobalValue. TimerSound starts and stops the warning during play, and update silences it
 * once play has ended.
 */
#include "game/sound_manager.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/game_manager.h"
#include "game/global_value.h"

using engine::AudioClip;
using engine::AudioSource;

namespace {

constexpr const char* kNoManager = "No SoundManager found";

// Effects are played from every tap; a scene without a sound manager says so once, not per tap.
bool missingLogged = false;

SoundManager* manager() {
    // The log flag is shared by the callers of this helper, so the first failing call speaks for
    // the rest until a new manager's awake clears it.
    SoundManager* sm = SoundManager::instance.get();
    if (!sm && !missingLogged) {
        missingLogged = true;
        engine::Log::error(kNoManager);
    }
    return sm;
}

}  // namespace

void SoundManager::awake() {
    instance = this;
    missingLogged = false;
    AudioSource* music = gameObject().addComponent<AudioSource>();
    music->setLoop(true);
    music->setVolume(musicVolume * GlobalValue::MusicLevel());
    musicAudio = music;
    AudioSource* warning = gameObject().addComponent<AudioSource>();
    warning->setLoop(true);
    warning->setVolume(musicVolume);
    warning->setClip(timerOut);
    timerOutSource = warning;
    AudioSource* fx = gameObject().addComponent<AudioSource>();
    fx->setVolume(GlobalValue::SoundLevel());
    soundFx = fx;
    // Comes after the level was applied above, because the switch has to win over the stored
    // level.
    if (!GlobalValue::isMusic) music->setVolume(0);
    // The warning keeps its volume until a sound switch sets SoundVolume.
    if (!GlobalValue::isSound) fx->setVolume(0);
    // The track starts even with music switched off, at volume 0, so switching it on later takes
    // just a volume change.
    if (!musics.empty()) PlayMusic(musics[engine::Random::index(static_cast<int>(musics.size()))], music);
}

// Undoes a pause that muted everything in the scene left behind.
void SoundManager::start() { engine::AudioListener::setVolume(1); }

double SoundManager::quietFor() const {
    const GameManager* gm = GameManager::Instance.get();
    const AudioSource* warning = timerOutSource.get();
    // Has to stay the same condition as in update: if it were narrower, the frame that stops the
    // warning might not be asked for.
    return gm && !gm->isPlaying && warning && warning->isPlaying() ? 0 : std::numeric_limits<double>::infinity();
}

void SoundManager::update() {
    GameManager* gm = GameManager::Instance.get();
    AudioSource* warning = timerOutSource.get();
    if (gm && !gm->isPlaying && warning && warning->isPlaying()) warning->stop();
}

float SoundManager::MusicVolume() {
    SoundManager* sm = manager();
    AudioSource* music = sm ? sm->musicAudio.get() : nullptr;
    return music ? music->volume : 0;
}

void SoundManager::setMusicVolume(float value) {
    SoundManager* sm = manager();
    AudioSource* music = sm ? sm->musicAudio.get() : nullptr;
    if (!music) return;
    // With musicVolume 0.7 and a stored level of 0.5, a value of 1 gives 0.35, while a value of
    // 0.5 is set as 0.5.
    music->setVolume(value == 1 ? sm->musicVolume * GlobalValue::MusicLevel() : value);
}

float SoundManager::SoundVolume() {
    SoundManager* sm = manager();
    AudioSource* fx = sm ? sm->soundFx.get() : nullptr;
    return fx ? fx->volume : 0;
}

// For the effects the value is held to 0..1, with NaN counting as 0, and then scaled: 1 at a
// stored level of 0.4 gives 0.4. The warning takes the value without that level.
void SoundManager::setSoundVolume(float value) {
    SoundManager* sm = manager();
    if (!sm) return;
    // Effects already sounding end at the volume they started with (the sound button's own click is
    // played before the switch and must keep its volume); only effects played from now on follow.
    if (AudioSource* fx = sm->soundFx.get())
        fx->volume = (!(value > 0) ? 0 : (value > 1 ? 1 : value)) * GlobalValue::SoundLevel();
    // The warning is a running loop: it follows at once.
    if (AudioSource* warning = sm->timerOutSource.get()) warning->setVolume(value);
}

void SoundManager::PlaySfx(const AudioClip& clip) { PlaySfx(clip, 1); }

void SoundManager::PlaySfx(const AudioClip& clip, float volume) {
    SoundManager* sm = manager();
    if (!sm) return;
    // The clip's own volume scales the current effects volume: 0.5 on a source at 0.8 passes 0.4.
    sm->PlaySound(clip, sm->soundFx.get(), SoundVolume() * volume);
}

void SoundManager::PlaySfx(const std::string& nameSound) {
    SoundManager* sm = SoundManager::instance.get();
    // Unlike manager(), the lookups by name log on each call without a manager.
    if (!sm) {
        engine::Log::error(kNoManager);
        return;
    }
    sm->PlaySound(nameSound, sm->sounds, sm->soundFx.get());
}

void SoundManager::PlayMusic(const std::string& nameMusic) {
    SoundManager* sm = SoundManager::instance.get();
    if (!sm) {
        engine::Log::error(kNoManager);
        return;
    }
    sm->PlaySound(nameMusic, sm->musics, sm->musicAudio.get());
}

void SoundManager::PlayMusic(const AudioClip& clip, float /*volume*/) {
    SoundManager* sm = manager();
    if (!sm) return;
    sm->PlayMusic(clip, sm->musicAudio.get());
}

void SoundManager::TimerSound(float timer, int low) {
    AudioSource* warning = timerOutSource.get();
    if (!warning) return;
    if (!warning->clip) {
        // Called every frame by the HUD: one line is enough.
        if (!timerClipMissingLogged_) engine::Log::error("SoundManager: no timerOut clip, the timer warning stays silent");
        timerClipMissingLogged_ = true;
        return;
    }
    // With low at 10, a timer of 10.0 stops the loop and 9.9 starts it. The isPlaying checks
    // matter because this runs every frame, and a repeated play could restart the clip.
    if (timer >= static_cast<float>(low)) {
        if (warning->isPlaying()) warning->stop();
    } else if (!warning->isPlaying()) {
        warning->play();
    }
}

void SoundManager::PlaySound(const std::string& name, const std::vector<AudioClip>& pool, AudioSource* audio) {
    for (const AudioClip& clip : pool) {
        // Empty slots are skipped before their name is read, and the first of several clips with
        // the same name wins.
        if (clip && clip.name() == name) {
            PlaySound(clip, audio, audio == soundFx.get() ? SoundVolume() : 1);
            return;
        }
    }
    engine::Log::error("No audio found, check the name correctly");
}

void SoundManager::PlaySound(const AudioClip& clip, AudioSource* audioOut, float volume) {
    if (!audioOut) return;
    // Music replaces the current track instead of sounding over it. The volume argument is dropped
    // on this path, as the source keeps the volume set by the switches and levels.
    if (audioOut == musicAudio.get()) {
        PlayMusic(clip, audioOut);
        return;
    }
    audioOut->playOneShot(clip, volume);
}

void SoundManager::PlayMusic(const AudioClip& clip, AudioSource* audio) {
    if (!audio) return;
    audio->setClip(clip);
    audio->play();
}
