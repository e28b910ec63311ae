// SoundManager: the music and sound effects of a scene. Creates its three sources (music and timer
// warning looping, effects one-shot) on its own object, picks a random track, obeys GlobalValue's
// switches and runs the timer warning. The one created last is SoundManager::instance (empty once its
// scene is gone); the static operations go through it and log when there is none.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;

    std::vector<engine::AudioClip> musics;
    float musicVolume = 0.7f;
    std::vector<engine::AudioClip> sounds;
    engine::AudioClip correct, pick, wrong, winning, swap, timerOut, gameover, unlock, soundClick;

    // 1 stands for "music on" and becomes musicVolume times the settings' music volume; other values are
    // used as they are.
    static float MusicVolume();
    static void setMusicVolume(float value);
    // Sets the effects (times the settings' sound volume) and timer-warning sources together.
    static float SoundVolume();
    static void setSoundVolume(float value);

    static void PlaySfx(const engine::AudioClip& clip);
    static void PlaySfx(const engine::AudioClip& clip, float volume);
    static void PlaySfx(const std::string& nameSound);
    static void PlayMusic(const std::string& nameMusic);
    static void PlayMusic(const engine::AudioClip& clip, float volume);

    // The warning loop runs while fewer than `low` whole seconds are left; a running loop is never restarted.
    void TimerSound(float timer, int low);

    void awake() override;
    void start() override;
    void update() override;
    // A frame only while the timer warning waits to be stopped.
    double quietFor() const override;

    engine::AudioSource* musicSource() const { return musicAudio.get(); }
    engine::AudioSource* effectsSource() const { return soundFx.get(); }
    engine::AudioSource* timerSource() const { return timerOutSource.get(); }

    template <class B> static void reflect(B& b) {
        b.field("musics", &SoundManager::musics)
            .field("musicVolume", &SoundManager::musicVolume)
            .field("sounds", &SoundManager::sounds)
            .field("correct", &SoundManager::correct)
            .field("pick", &SoundManager::pick)
            .field("wrong", &SoundManager::wrong)
            .field("winning", &SoundManager::winning)
            .field("swap", &SoundManager::swap)
            .field("timerOut", &SoundManager::timerOut)
            .field("gameover", &SoundManager::gameover)
            .field("unlock", &SoundManager::unlock)
            .field("soundClick", &SoundManager::soundClick);
    }

private:
    void PlaySound(const std::string& name, const std::vector<engine::AudioClip>& pool, engine::AudioSource* audio);
    void PlaySound(const engine::AudioClip& clip, engine::AudioSource* audioOut, float volume = 1);
    void PlayMusic(const engine::AudioClip& clip, engine::AudioSource* audio);

    engine::Ref<engine::AudioSource> musicAudio;
    engine::Ref<engine::AudioSource> soundFx;
    engine::Ref<engine::AudioSource> timerOutSource;
    bool timerClipMissingLogged_ = false;
};
