// The sound manager on its own object: its three sources, the music and sound volumes, the timer
// warning, effects by name and the facade without a manager.
#include <algorithm>

#include "engine/audio/audio.h"
#include "game/reset.h"
#include "game_scene.h"

namespace gametest {
namespace {

using engine::AudioClip;

class Sound : public GameScene {
protected:
    // A sound manager whose scene values are set before it is created, as the scene loader does.
    SoundManager& make(std::vector<std::string> musics = {"music1"}) {
        engine::GameObject* o = engine::GameObject::create("SoundManager");
        // The object is inactive while its fields are filled, so the manager starts up at
        // setActive(true) with its clips in place. Added to an active object it would start before
        // musics had anything in it.
        o->setActive(false);
        auto* sm = o->addComponent<SoundManager>();
        for (const auto& name : musics) sm->musics.push_back(AudioClip::load(name));
        sm->sounds = {AudioClip::load("click"), AudioClip::load("winning")};
        sm->timerOut = AudioClip::load("timerOut");
        sm->soundClick = AudioClip::load("click");
        o->setActive(true);
        return *sm;
    }
    // Returns copies in the engine's order, so a result is a snapshot: after a volume change the
    // tests call it again to see the new value.
    std::vector<engine::Voice> voices(const std::string& clip) {
        std::vector<engine::Voice> out;
        for (const auto& v : engine_->audio().voices())
            if (v.clip == clip) out.push_back(v);
        return out;
    }
};

TEST_F(Sound, CreatesItsSourcesAndStartsTheMusic) {
    SoundManager& sm = make();
    EXPECT_EQ(SoundManager::instance.get(), &sm);
    EXPECT_TRUE(sm.musicSource()->loop);
    EXPECT_FLOAT_EQ(sm.musicSource()->volume, 0.7f);
    EXPECT_TRUE(sm.musicSource()->isPlaying());
    EXPECT_EQ(sm.musicSource()->clip.name(), "music1");
    EXPECT_TRUE(sm.timerSource()->loop);
    EXPECT_FLOAT_EQ(sm.timerSource()->volume, 0.7f);
    EXPECT_EQ(sm.timerSource()->clip.name(), "timerOut");
    EXPECT_FALSE(sm.timerSource()->isPlaying());
    EXPECT_FLOAT_EQ(sm.effectsSource()->volume, 1);
    EXPECT_EQ(engine_->sceneRoot().find("SoundManager")->getComponents<engine::AudioSource>().size(), 3u);
}

TEST_F(Sound, SwitchesAppliedAtCreation) {
    struct Case {
        bool music, sound;
        float musicVolume, fxVolume, timerVolume;
    } cases[] = {
        {true, true, 0.7f, 1, 0.7f},
        {false, true, 0, 1, 0.7f},
        {true, false, 0.7f, 0, 0.7f},  // the warning keeps its volume until a sound switch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
        freshEngine();
        // The manager applies both switches while it is created, so they must be set before
        // make().
        GlobalValue::isMusic = c.music;
        GlobalValue::isSound = c.sound;
        SoundManager& sm = make();
        EXPECT_FLOAT_EQ(sm.musicSource()->volume, c.musicVolume);
        EXPECT_FLOAT_EQ(sm.effectsSource()->volume, c.fxVolume);
        EXPECT_FLOAT_EQ(sm.timerSource()->volume, c.timerVolume);
    }
}

TEST_F(Sound, MusicVolumeOneMeansTheManagersOwnVolume) {
    SoundManager& sm = make();
    struct Case {
        // Of these values only 1 is mapped, to the manager's 0.7; the others are used as they are,
        // so 0.15 gives 0.15 and not 0.105. The second 1 comes after 0.5 and still gives 0.7, so
        // the result does not depend on the volume before it.
        float set, source;
    } cases[] = {{1, 0.7f}, {0.15f, 0.15f}, {0, 0}, {0.5f, 0.5f}, {1, 0.7f}};
    for (const Case& c : cases) {
        SoundManager::setMusicVolume(c.set);
        EXPECT_FLOAT_EQ(sm.musicSource()->volume, c.source) << c.set;
        EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), c.source) << c.set;
    }
}

TEST_F(Sound, SoundVolumeSetsEffectsAndWarningTogether) {
    SoundManager& sm = make();
    // One second is below the threshold of three, so the loop runs and voices("timerOut") has an
    // entry for at(0), which would throw on an empty list.
    sm.TimerSound(1, 3);
    SoundManager::setSoundVolume(0);
    EXPECT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_EQ(sm.timerSource()->volume, 0);
    EXPECT_EQ(voices("timerOut").at(0).volume, 0) << "the running loop follows";
    // Switching sound on puts the warning at 1, not back to the 0.7 it had at creation.
    SoundManager::setSoundVolume(1);
    EXPECT_EQ(SoundManager::SoundVolume(), 1);
    EXPECT_EQ(voices("timerOut").at(0).volume, 1);
}

TEST_F(Sound, CreationUndoesAPausesSilence) {
    // A pause leaves the listener at 0; without the reset on creation a scene opened from a pause
    // would stay silent.
    engine::AudioListener::setVolume(0);
    make();
    frames(1);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
}

TEST_F(Sound, TimerWarningRunsBelowTheThresholdAndIsNeverRestarted) {
    SoundManager& sm = make();
    struct Step {
        // The comparison is strict: 3 against a threshold of 3 is silent and 2.99 plays. Zero and
        // negative seconds still count as below. Where sameVoice is set, the voice id must equal
        // the one from the step before, since a restart on each call would play the start of the
        // clip over and over.
        float seconds;
        bool playing;
        bool sameVoice;  // the loop that was running goes on
    } steps[] = {
        {3, false, false}, {2, true, false}, {2, true, true}, {-1, true, true}, {0, true, true}, {3, false, false},
        {2.99f, true, false}, {10, false, false},
    };
    int voice = -1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        sm.TimerSound(s.seconds, 3);
        EXPECT_EQ(sm.timerSource()->isPlaying(), s.playing);
        if (s.sameVoice) {
            EXPECT_EQ(sm.timerSource()->voiceId(), voice);
        }
        voice = sm.timerSource()->voiceId();
    }
}

TEST_F(Sound, WarningStopsWhenTheClockStops) {
    SoundManager& sm = make();
    auto* gm = engine::GameObject::create("GameManager")->addComponent<GameManager>();
    gm->isPlaying = true;
    sm.TimerSound(1, 3);
    frames(2);
    EXPECT_TRUE(sm.timerSource()->isPlaying());
    // The warning stops in a frame that finds isPlaying false, not at the assignment, so a frame
    // must run before the check.
    gm->isPlaying = false;
    frames(1);
    EXPECT_FALSE(sm.timerSource()->isPlaying());
    // With the controller gone (its scene left) nothing stops it.
    engine::GameObject::destroy(&gm->gameObject());
    // A frame runs so the destruction takes effect; GameManager::Instance must be empty before the
    // warning is started again, or it would be stopped as above.
    frames(1);
    ASSERT_FALSE(GameManager::Instance);
    sm.TimerSound(1, 3);
    frames(2);
    EXPECT_TRUE(sm.timerSource()->isPlaying());
}

TEST_F(Sound, EffectsByNameAndTheirMisses) {
    make();
    engine::Log::clear();
    SoundManager::PlaySfx(std::string("winning"));
    ASSERT_EQ(voices("winning").size(), 1u);
    EXPECT_TRUE(voices("winning")[0].oneShot);
    // A name must match in full: other case, a prefix, a trailing space and the empty string all
    // miss. The log is cleared for each, so the line found belongs to that name.
    for (const char* miss : {"Winning", "win", "winning ", ""}) {
        engine::Log::clear();
        SoundManager::PlaySfx(std::string(miss));
        EXPECT_TRUE(engine::Log::contains("No audio found, check the name correctly")) << '"' << miss << '"';
    }
    EXPECT_EQ(voices("winning").size(), 1u);
    SoundManager::PlayMusic(std::string("nothing"));
    EXPECT_TRUE(engine::Log::contains("No audio found, check the name correctly"));
    EXPECT_EQ(SoundManager::instance->musicSource()->clip.name(), "music1");
}

// Erase all: the sound manager's click at the effects volume (silent with sound off), on the manager's
// own source, so closing the confirmation that holds the button does not cut it; then the store is empty.
TEST_F(Sound, ResetAllClicksThroughTheManagerThenErasesTheStore) {
    make();
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        SoundManager::setSoundVolume(sound ? 1 : 0);
        engine::Prefs::setInt("MONEY", 5);
        engine::GameObject* yes = engine::GameObject::create("Yes");
        // Clicks are counted against this number because the voice of the pass before may still be
        // listed.
        const size_t before = voices("click").size();
        yes->addComponent<Reset>()->ResetAll();
        EXPECT_TRUE(engine::Prefs::all().empty());
        // With sound off a voice is still started, at volume 0; the new voice is the last in the
        // list.
        const auto clicks = voices("click");
        ASSERT_EQ(clicks.size(), before + 1);
        EXPECT_EQ(clicks.back().volume, sound ? 1.0f : 0.0f);
        yes->setActive(false);  // the confirmation closes in the same click
        EXPECT_EQ(voices("click").size(), before + 1) << "the click goes on after its button is gone";
        engine::GameObject::destroy(yes);
        frames(30);
    }
}

TEST_F(Sound, EffectVolumeIsScaledBySoundVolume) {
    make();
    SoundManager::PlaySfx(AudioClip::load("click"), 0.5f);
    EXPECT_FLOAT_EQ(voices("click").at(0).volume, 0.5f);
}

TEST_F(Sound, EmptyMusicListPlaysNothingQuietly) {
    engine::Log::clear();
    // The braces pass an empty list in place of the default {"music1"}.
    SoundManager& sm = make({});
    EXPECT_FALSE(sm.musicSource()->isPlaying());
    EXPECT_EQ(errors(), "");
}

TEST_F(Sound, WithoutAManagerTheFacadeLogs) {
    SoundManager::PlaySfx(std::string("click"));
    SoundManager::PlayMusic(std::string("music1"));
    int lines = 0;
    for (const auto& line : engine::Log::lines()) lines += line.text == "No SoundManager found";
    EXPECT_EQ(lines, 2) << "each look-up says so";
    engine::Log::clear();
    // These two calls and the three volume calls after them share one line. It still appears after
    // the two look-ups by name have logged, so those do not use it up.
    SoundManager::PlaySfx(AudioClip::load("click"));
    SoundManager::PlaySfx(AudioClip::load("click"), 0.5f);
    SoundManager::setMusicVolume(1);
    SoundManager::setSoundVolume(0);
    EXPECT_EQ(SoundManager::MusicVolume(), 0);
    lines = 0;
    for (const auto& line : engine::Log::lines()) lines += line.text == "No SoundManager found";
    EXPECT_EQ(lines, 1) << "effects and volumes say it once";
    EXPECT_TRUE(engine_->audio().voices().empty());
}

}  // namespace
}  // namespace gametest
