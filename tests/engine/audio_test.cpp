/*
 * Checks how sound clips are read from files and how sources play them. AudioTest writes small
 * silent WAV files into a directory of its own, points an Engine at it and moves time on by hand,
 * then reads what is playing from the audio system's snapshot; two of its cases replace that
 * system with SDL_mixer on the dummy driver. DeferredAudioTest works without an Engine: it holds
 * back the opening of a fake device behind a promise, so a case can look at the audio system
 * before and after the switch. There the promise must be fulfilled before the audio system is
 * destroyed, which waits for the opener.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <filesystem>
#include <fstream>

#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/runtime/engine_components.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Low byte first, as RIFF files store numbers: 44100 (0xAC44) becomes 44 AC.
void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
// Low half first, so the four bytes come out in little-endian order as well.
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
std::string chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    // The size field counts the body alone, without the pad byte added below: a body of 7 bytes
    // says 7 and takes up 8.
    put32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() % 2) s += '\0';
    return s;
}

// The cases fill this in by position (rate, channels, bits, encoding, before), so a change in the
// order of the fields changes what they mean.
struct WavShape {
    uint32_t rate = 44100;
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint16_t encoding = 1;     // 1 PCM, 3 float, 0xFFFE extensible
    std::string before;        // extra chunks ahead of the data chunk
};

// A silent WAV file of the given shape holding `frames` sample frames.
std::string wav(uint32_t frames, const WavShape& shape = {}) {
    // Bytes of one sample frame over all channels: 2 channels of 32 bits give 8, the default shape
    // gives 2.
    const uint16_t blockAlign = static_cast<uint16_t>(shape.channels * shape.bits / 8);
    std::string fmt;
    put16(fmt, shape.encoding);
    put16(fmt, shape.channels);
    put32(fmt, shape.rate);
    put32(fmt, shape.rate * blockAlign);
    put16(fmt, blockAlign);
    put16(fmt, shape.bits);
    // The extension is 22 bytes after its own size field: valid bits (2), channel mask (4), and a
    // 16-byte sub-format whose first two bytes carry the real encoding.
    if (shape.encoding == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, shape.bits);
        put32(fmt, 0);
        put16(fmt, 3);  // sub-format: float
        // Filler for the other 14 bytes of the sub-format. The extensible case expects such a file
        // to load, so the reader must not insist on the standard values here.
        fmt += std::string(14, '\x01');
    }
    // With nothing in `before`, the fmt body starts at byte 20 of the file and the samples at byte
    // 44; the bad-file cases below patch and cut by these offsets.
    std::string body = "WAVE" + chunk("fmt ", fmt) + shape.before +
                       chunk("data", std::string(size_t(frames) * blockAlign, '\0'));
    std::string file = "RIFF";
    // The RIFF size covers what follows it, "WAVE" included, but not the 8 bytes of "RIFF" and the
    // size itself.
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the case name keep test processes that run side by side out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("pairo_audio_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("blip", wav(11025));   // 0.25 s
        write("tone", wav(22050));   // 0.5 s
        write("loop", wav(44100));   // 1 s
        EngineConfig cfg;
        cfg.assetsDir = dir_.string();
        cfg.soundDir = dir_.string();
        engine_ = std::make_unique<Engine>(cfg);
        registerEngineComponents();
        Log::setEcho(false);
        // Cleared last, so that lines logged while the engine starts don't count in the cases that
        // expect an empty log.
        Log::clear();
    }
    void TearDown() override {
        // The engine goes before the directory its clips were read from.
        engine_.reset();
        Log::setEcho(true);
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir_ / (name + ".wav"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Sets the fields directly, which is enough before anything plays; the cases that change a
    // live voice use setVolume and setLoop instead.
    AudioSource& source(const std::string& clip, bool loop, float volume = 1) {
        GameObject* o = GameObject::create("Speaker");
        auto* s = o->addComponent<AudioSource>();
        s->clip = AudioClip::load(clip);
        s->loop = loop;
        s->volume = volume;
        return *s;
    }
    // Frames of 0.1 s; the headless clock then reads n tenths.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine_->step(0.1);
    }
    // Takes a new snapshot at each call, so the result shows the moment of the call and doesn't
    // follow later steps.
    nlohmann::json voices() { return engine_->audio().snapshot()["voices"]; }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
};

// The length is the data size over the bytes per second. For stereo8 that is 11025 frames of 2
// bytes, 22050 bytes at 44100 a second, so 0.5 s; counting samples instead of frames would give
// twice that.
TEST_F(AudioTest, ClipLengthComesFromTheHeader) {
    // The 7-byte body is followed by a pad byte. A reader that steps over 7 instead of 8 looks for
    // the data chunk one byte too early and misses it.
    std::string list = chunk("LIST", "INFOabc");  // odd size: padded
    struct Case {
        const char* name;
        std::string bytes;
        double seconds;
    } cases[] = {
        {"mono16", wav(44100), 1.0},
        {"stereo8", wav(11025, {22050, 2, 8, 1, ""}), 0.5},
        {"float32", wav(4800, {48000, 1, 32, 3, ""}), 0.1},
        {"extensible", wav(8000, {8000, 2, 32, 0xFFFE, ""}), 1.0},
        {"listFirst", wav(22050, {44100, 1, 16, 1, list}), 0.5},
        {"empty-data", wav(0), 0.0},
    };
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        AudioClip clip = AudioClip::load(c.name);
        // This holds for the file without samples too: a length of 0 is not the same as an empty
        // clip.
        ASSERT_FALSE(clip.empty()) << c.name;
        EXPECT_EQ(clip.name(), c.name);
        EXPECT_NEAR(clip.length(), c.seconds, 1e-9) << c.name;
    }
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_TRUE(AudioClip::load("mono16") == AudioClip::load("mono16")) << "clips are cached";
}

TEST_F(AudioTest, BadNamesAndBadFilesGiveAnEmptyClipAndAnErrorLine) {
    std::string good = wav(44100);
    // Puts 0x7FFFFFFF in the RIFF size. The case then keeps 60 bytes, so 16 bytes of samples are
    // left where the data chunk claims 88200.
    std::string riffSize = good.substr(0, 4) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(8);
    std::string noFmt = "RIFF" + std::string(4, '\0') + "WAVE" + chunk("data", std::string(100, '\0'));
    std::string zeroChannels = good;
    zeroChannels[22] = 0;  // channel count of the fmt chunk
    std::string adpcm = good;
    // Byte 20 is the low byte of the encoding, so this turns PCM (1) into 2, which is not among
    // the encodings the good files use.
    adpcm[20] = 2;
    std::string garbage(300, '\0');
    // A fixed pattern, the same on each run. It begins 11, 48, 85, 122, so it doesn't pass for
    // "RIFF".
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file is written
    } cases[] = {
        {"missing", ""},  {"../blip", ""},  {"sub/blip", ""}, {"/tmp/blip", ""}, {".blip", ""},
        {"bl ip", ""},    {"", ""},
        {"cut-header", good.substr(0, 30)},           // inside the fmt chunk
        {"cut-data", good.substr(0, 1000)},           // data chunk claims more than the file has
        {"zero-bytes", std::string()},
        {"garbage", garbage},
        {"riff-size-lies", riffSize.substr(0, 60)},
        {"data-before-fmt", noFmt},
        {"zero-channels", zeroChannels},
        {"adpcm", adpcm},
        {"wave-only", std::string("RIFF\x04\x00\x00\x00WAVE", 12)},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        // An empty `bytes` normally means that no file exists, so the case that needs a real file
        // of no length is picked out by its name.
        if (!c.bytes.empty() || name == "zero-bytes") write(name, c.bytes);
        // Without this, a line from an earlier pass could satisfy the check on the log below.
        Log::clear();
        AudioClip clip = AudioClip::load(name);
        EXPECT_TRUE(clip.empty()) << name;
        EXPECT_DOUBLE_EQ(clip.length(), 0);
        EXPECT_TRUE(Log::contains("sound clip \"" + name + "\"")) << name;
    }
    // An empty clip plays nothing and says so.
    AudioSource& s = source("missing", false);
    // Loading the missing clip logs an error of its own; clearing it leaves just what play() says.
    Log::clear();
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(voices().empty());
    EXPECT_TRUE(Log::contains("without a clip"));
}

TEST_F(AudioTest, ClipFieldDecodes) {
    DecodeContext context;
    struct Case {
        // An object needs the doubled braces in the table: {{"clip", "tone"}} is a list of one key
        // and value pair, while {"clip", "tone"} would become an array of two strings.
        Json json;
        bool ok;
        const char* clip;     // expected clip name ("" = empty clip)
        const char* problem;  // expected part of the problem text
    } cases[] = {
        {"blip", true, "blip", ""},
        {{{"clip", "tone"}}, true, "tone", ""},
        {nullptr, true, "", ""},
        {"nothing", false, "", "no sound clip \"nothing\""},
        {"../blip", false, "", "no sound clip \"../blip\""},
        {5, false, "", "expected a clip name"},
        {{{"sound", "blip"}}, false, "", "expected {\"clip\""},
    };
    for (const Case& c : cases) {
        // Starts out holding a clip, so the null row passes only if decoding really empties it.
        AudioClip out = AudioClip::load("loop");
        std::string problem;
        EXPECT_EQ(FieldCodec<AudioClip>::decode(c.json, out, context, problem), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(out.name(), c.clip) << c.json;
        }
        // An empty expected text is found in any string, so the accepted rows ask nothing of
        // `problem`.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.json << " -> " << problem;
    }
    // Encoding gives the short form, the bare name, and null for an empty clip; the table above
    // shows that both decode again.
    EXPECT_EQ(FieldCodec<AudioClip>::encode(AudioClip::load("blip")), Json("blip"));
    EXPECT_EQ(FieldCodec<AudioClip>::encode(AudioClip()), Json(nullptr));
}

TEST_F(AudioTest, OneShotPlaysOverALoopAndEndsOnTime) {
    AudioSource& music = source("loop", true, 0.8f);
    music.play();
    music.playOneShot(AudioClip::load("blip"), 0.5f);
    ASSERT_EQ(voices().size(), 2u);
    // JSON numbers are compared exactly, so the expected value is the float 0.8f that the source
    // holds; the double 0.8 would differ.
    EXPECT_EQ(voices()[0], (Json{{"clip", "loop"}, {"volume", 0.8f}, {"loop", true}, {"oneShot", false}}));
    // A one-shot sounds at the source's volume times its own scale: 0.8 * 0.5 = 0.4.
    EXPECT_EQ(voices()[1], (Json{{"clip", "blip"}, {"volume", 0.8f * 0.5f}, {"loop", false}, {"oneShot", true}}));
    EXPECT_TRUE(music.isPlaying());

    steps(2);  // 0.2 s: the 0.25 s blip still sounds
    EXPECT_EQ(voices().size(), 2u);
    steps(1);  // 0.3 s
    ASSERT_EQ(voices().size(), 1u);
    EXPECT_EQ(voices()[0]["clip"], "loop");
    EXPECT_TRUE(music.isPlaying());
    steps(20);  // well past the loop's own length
    EXPECT_TRUE(music.isPlaying());

    // A one-shot alone does not count as the source playing.
    music.stop();
    music.playOneShot(AudioClip::load("tone"));
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(voices().size(), 1u);
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLength) {
    AudioSource& s = source("tone", false);
    s.play();
    steps(4);  // 0.4 s of 0.5
    EXPECT_TRUE(s.isPlaying());
    steps(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(voices().empty());
}

TEST_F(AudioTest, PlayTwiceRestartsInsteadOfStacking) {
    AudioSource& s = source("tone", false);
    s.play();
    steps(3);
    s.play();
    EXPECT_EQ(voices().size(), 1u);
    steps(3);  // 0.6 s: the first start would be over, the restart is not
    EXPECT_TRUE(s.isPlaying());
    // 0.9 s: the restart at 0.3 s ran out at 0.8 s.
    steps(3);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ListenerVolumeIsReportedAndRestored) {
    AudioSource& s = source("loop", true, 0.6f);
    s.play();
    // Muting the listener leaves the voices running and their own volumes as they were, which is
    // why the loop still plays at the end of this case.
    AudioListener::setVolume(0);
    EXPECT_EQ(AudioListener::volume(), 0);
    Json snap = engine_->audio().snapshot();
    EXPECT_EQ(snap["volume"], 0.0f);
    EXPECT_EQ(snap["voices"][0]["volume"], 0.6f) << "the voice keeps its own volume";
    AudioListener::setVolume(1);
    EXPECT_EQ(engine_->audio().snapshot()["volume"], 1.0f);
    // A value above 1 leaves the listener at 1.
    AudioListener::setVolume(7);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioTest, VolumeAndLoopChangesReachLiveVoices) {
    AudioSource& s = source("loop", true, 1);
    s.play();
    s.playOneShot(AudioClip::load("tone"), 0.5f);
    // Reaches both voices: the loop goes to 0.4, and the one-shot keeps its scale of 0.5 and goes
    // to 0.2.
    s.setVolume(0.4f);
    EXPECT_FLOAT_EQ(voices()[0]["volume"].get<float>(), 0.4f);
    EXPECT_FLOAT_EQ(voices()[1]["volume"].get<float>(), 0.2f);

    steps(13);    // 1.3 s: in the loop's second pass
    // The end moves to the close of the current pass, at 2.0 s. An end worked out as start plus
    // length would be 1.0 s, already past, and would cut the sound off here. The checks at 1.9 s
    // and 2.1 s stay clear of the boundary, which sums of 0.1 may miss by a rounding error.
    s.setLoop(false);
    EXPECT_EQ(voices()[0]["loop"], false);
    steps(6);     // 1.9 s
    EXPECT_TRUE(s.isPlaying()) << "the pass that was playing finishes";
    steps(2);     // 2.1 s
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, DisabledOrDestroyedSourcesFallSilent) {
    AudioSource& s = source("loop", true);
    s.play();
    s.playOneShot(AudioClip::load("tone"));
    // Disabling silences the one-shot along with the loop.
    s.setEnabled(false);
    EXPECT_TRUE(voices().empty());
    s.stop();
    // While the source is disabled, both ways of starting a sound do nothing.
    s.play();
    s.playOneShot(AudioClip::load("blip"));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(voices().empty());

    s.setEnabled(true);
    s.play();
    // Deactivating the object has the same effect as disabling the source itself.
    s.gameObject().setActive(false);
    EXPECT_TRUE(voices().empty());
    s.gameObject().setActive(true);
    s.play();
    // The source goes with its object, so `s` must not be used from here on. One step passes
    // before the voices are checked.
    GameObject::destroy(&s.gameObject());
    steps(1);
    EXPECT_TRUE(voices().empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceComesLive) {
    GameObject* o = GameObject::create("Music");
    // Inactive while the fields are set, so the clip, loop and playOnAwake are all in place when
    // the source first comes live.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = AudioClip::load("loop");
    s->loop = true;
    s->playOnAwake = true;
    EXPECT_TRUE(voices().empty());
    // Playing starts within this call; no step is needed.
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(voices().size(), 1u);
}

TEST_F(AudioTest, GeneratedClipsLoad) {
#ifdef PAIRO_SOUND_DIR
    // The sounds are generated separately, so a build without them skips the case and doesn't fail
    // it.
    if (!fs::is_directory(PAIRO_SOUND_DIR)) GTEST_SKIP() << "no generated sounds at " << PAIRO_SOUND_DIR;
    EngineConfig cfg;
    cfg.soundDir = PAIRO_SOUND_DIR;
    // The names below are not in the fixture's directory, so they must be found through this
    // second engine's sound directory.
    Engine real(cfg);
    for (const char* name : {"pick", "correct", "wrong", "swap", "unlock", "winning", "gameover", "timerOut",
                             "click", "music1", "music2", "music3"}) {
        AudioClip clip = AudioClip::load(name);
        ASSERT_FALSE(clip.empty()) << name;
        // Loose bounds that catch a wrongly read length: more than a hundredth of a second and
        // less than ten minutes.
        EXPECT_GT(clip.length(), 0.01) << name;
        EXPECT_LT(clip.length(), 600) << name;
    }
    EXPECT_TRUE(Log::lines().empty());
#else
    GTEST_SKIP() << "PAIRO_SOUND_DIR not defined";
#endif
}

// SDL's dummy driver stands in for a sound card.
TEST_F(AudioTest, MixerPlaysAndStopsOnTheDummyDriver) {
    const char* before = getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer hold the old value once setenv has
    // changed the variable.
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<AudioSystem> mixer = makeMixerAudio();
    // The driver matters while the mixer opens, so the variable is put back at once, ahead of the
    // skip below, and later cases don't inherit it.
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    if (!mixer) GTEST_SKIP() << "no mixer on the dummy driver";
    EXPECT_EQ(makeMixerAudio(), nullptr) << "one mixer at a time";
    // Drops whatever the refused second mixer logged, since the case ends by asking for an empty
    // log.
    Log::clear();
    // The engine owns the mixer from here, and voices() reports from it.
    engine_->setAudio(std::move(mixer));

    AudioSource& s = source("loop", true, 0.5f);
    s.play();
    s.playOneShot(AudioClip::load("blip"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(voices().size(), 2u);
    AudioListener::setVolume(0);
    EXPECT_EQ(engine_->audio().snapshot()["volume"], 0.0f);
    AudioListener::setVolume(1);

    // More voices than the first channel allocation.
    std::vector<AudioSource*> crowd;
    // Forty loops on top of the one already playing. If a new voice were refused, or took over the
    // channel of an older one, an isPlaying check below would fail.
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(&source("loop", true));
        crowd.back()->play();
    }
    for (AudioSource* c : crowd) EXPECT_TRUE(c->isPlaying());
    engine_->step(0.01);
    EXPECT_TRUE(s.isPlaying());

    s.stop();
    EXPECT_FALSE(s.isPlaying());
    for (AudioSource* c : crowd) c->stop();
    engine_->step(0.01);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front().text;
}

// The music as Ogg Vorbis: its length comes from the file (the same as the WAV it was made from), the
// mixer decodes it, and a clip announced before its file arrives gets a voice at once that sounds once
// the file is there.
TEST_F(AudioTest, OggClipsPlayOnTheMixerAndAnnouncedOnesOnceTheyArrive) {
    if (std::system("command -v oggenc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no oggenc (vorbis-tools)";
    write("tune", wav(66150));  // 1.5 s
    // The Ogg file has a base name of its own, so no WAV can be found in its place when "music" is
    // loaded.
    const fs::path wavPath = dir_ / "tune.wav", oggPath = dir_ / "music.ogg";
    ASSERT_EQ(std::system(("oggenc --quiet -o '" + oggPath.string() + "' '" + wavPath.string() + "'").c_str()), 0);
    fs::remove(wavPath);
    AudioClip music = AudioClip::load("music");
    ASSERT_FALSE(music.empty());
    EXPECT_NEAR(music.length(), 1.5, 1e-3);

    const char* before = getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<AudioSystem> mixer = makeMixerAudio();
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    if (!mixer) GTEST_SKIP() << "no mixer on the dummy driver";
    Log::clear();
    engine_->setAudio(std::move(mixer));
    AudioSource& tune = source("music", true);
    tune.play();
    EXPECT_TRUE(tune.isPlaying());
    // Asks SDL_mixer itself how many channels are sounding. isPlaying is not enough, as it is also
    // true for a voice that still waits for its file.
    EXPECT_EQ(Mix_Playing(-1), 1) << "the mixer did not decode the Ogg file";
    tune.stop();

    AudioClip::announce("later");
    AudioSource& later = source("later", true);
    ASSERT_FALSE(later.clip.empty()) << "an announced clip is a clip before its file is there";
    later.play();
    engine_->step(0.01);
    // The two checks differ on purpose: the game sees a playing source while no mixer channel is
    // in use yet.
    EXPECT_TRUE(later.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0) << "nothing can sound before the file is there";
    fs::copy_file(oggPath, dir_ / "later.ogg");
    // The order matters: the file is in place, arrived() finds it and gives its path, and
    // fileArrived() hands that path to the audio system, which can then start the waiting voice.
    const std::string path = AudioClip::arrived("later");
    ASSERT_EQ(path, (dir_ / "later.ogg").string());
    EXPECT_NEAR(AudioClip::load("later").length(), 1.5, 1e-3);
    engine_->audio().fileArrived(path);
    engine_->step(0.01);
    EXPECT_TRUE(later.isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1) << "the waiting voice did not start when its file arrived";
    later.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front().text;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A device that opens when the test says so; it keeps the headless bookkeeping and counts its starts.
class FakeDevice final : public AudioSystem {
public:
    explicit FakeDevice(int& starts) : inner_(makeHeadlessAudio()), starts_(starts) {}
    int start(const ClipData& c, float v, bool loop, bool oneShot, int slot) override {
        ++starts_;
        return inner_->start(c, v, loop, oneShot, slot);
    }
    void stop(int id) override { inner_->stop(id); }
    void setVolume(int id, float v) override { inner_->setVolume(id, v); }
    void setLoop(int id, bool loop) override { inner_->setLoop(id, loop); }
    bool playing(int id) const override { return inner_->playing(id); }
    void setListenerVolume(float v) override { inner_->setListenerVolume(v); }
    float listenerVolume() const override { return inner_->listenerVolume(); }
    void update(double t) override { inner_->update(t); }
    std::vector<Voice> voices() const override { return inner_->voices(); }

private:
    std::unique_ptr<AudioSystem> inner_;
    // Belongs to the test, not the device, so the count can still be read after the device is
    // gone; the counter must outlive the device.
    int& starts_;
};

class DeferredAudioTest : public ::testing::Test {
protected:
    // switched() searches the log, so a line left by an earlier case would look like a switch that
    // has already happened.
    DeferredAudioTest() { Log::clear(); }
    // An audio system whose opener blocks until release() and then gives the fake device or, with
    // `fails`, nothing and a reason.
    std::unique_ptr<AudioSystem> make(bool fails) {
        // A shared future can be copied, and so can the lambda that captures it. get_future()
        // works once per promise, so a case may call make() once.
        std::shared_future<void> go = gate_.get_future().share();
        return makeDeferredAudio([go, fails, this](std::string& problem) -> std::unique_ptr<AudioSystem> {
            // Blocks until the gate is set. A case that ended without setting it would hang when
            // the audio system waits for this opener.
            go.wait();
            if (fails) {
                // Two lines: the first is the reason, reported as a warning, and the rest is the
                // driver's detail, logged as information.
                problem = "audio: cannot open a sound device: none here\naudio: ALSA snd_func_card: cannot find card '0'";
                return nullptr;
            }
            return std::make_unique<FakeDevice>(deviceStarts_);
        });
    }
    // Lets the opener finish and gives the main thread's update the chance to take its result.
    void release(AudioSystem& audio) {
        gate_.set_value();
        // Up to 5000 tries about 1 ms apart, so some 5 s at least. Running out is not an error
        // here; the cases notice it by the missing log lines.
        for (int i = 0; i < 5000 && !switched(); ++i) {
            // A time of 0 keeps the clock still, so the 0.2 s blip can't run out during the wait;
            // if it is gone afterwards, the switch removed it.
            audio.update(0);
            if (!switched()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Either outcome counts, a device that opened or the decision to go on without one, so
    // release() serves both kinds of opener.
    static bool switched() { return Log::contains("audio: sound device open") || Log::contains("without sound"); }

    std::promise<void> gate_;
    int deviceStarts_ = 0;
    // No such files exist. The headless bookkeeping and the fake device built on it get by with
    // the name and the length in seconds.
    const ClipData music{"music", "/nonexistent/music.wav", 2.0};
    const ClipData blip{"blip", "/nonexistent/blip.wav", 0.2};
};

TEST_F(DeferredAudioTest, PlaysHeadlessUntilTheDeviceOpensThenMovesTheLoopsOverUnderTheirIds) {
    std::unique_ptr<AudioSystem> audio = make(false);
    // The opener is still blocked: sound works at once, on the bookkeeping.
    const int loop = audio->start(music, 0.5f, true, false, 7);
    const int shot = audio->start(blip, 1, false, true, 8);
    audio->setListenerVolume(0.25f);
    ASSERT_GT(loop, 0);
    ASSERT_GT(shot, 0);
    EXPECT_TRUE(audio->playing(loop));
    EXPECT_EQ(deviceStarts_, 0);

    release(*audio);
    ASSERT_TRUE(Log::contains("audio: sound device open"));
    EXPECT_EQ(deviceStarts_, 1) << "only the loop moves; the short one-shot is let go";
    EXPECT_TRUE(audio->playing(loop)) << "the game's id still names the loop";
    EXPECT_FALSE(audio->playing(shot));
    // Set before the device existed, so it must have been handed over in the switch.
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 0.25f);
    const std::vector<Voice> voices = audio->voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].id, loop);
    EXPECT_EQ(voices[0].clip, "music");
    EXPECT_FLOAT_EQ(voices[0].volume, 0.5f);
    EXPECT_EQ(voices[0].sourceSlot, 7);

    // Calls with the id from before the switch must reach the voice that now lives on the device.
    audio->setVolume(loop, 0.1f);
    EXPECT_FLOAT_EQ(audio->voices()[0].volume, 0.1f);
    const int later = audio->start(blip, 1, false, true, 9);
    EXPECT_EQ(deviceStarts_, 2);
    EXPECT_TRUE(audio->playing(later));
    // Stopping by the old id must not touch the newer voice, so the two ids have to stay distinct.
    audio->stop(loop);
    EXPECT_FALSE(audio->playing(loop));
    EXPECT_TRUE(audio->playing(later));
}

TEST_F(DeferredAudioTest, WithoutADeviceStaysSilentAndSaysWhy) {
    std::unique_ptr<AudioSystem> audio = make(true);
    const int loop = audio->start(music, 1, true, false, 1);
    release(*audio);
    // The reason is one warning; the driver's own words are kept as information.
    std::vector<std::pair<LogLevel, std::string>> lines;
    // Compares the whole log as level and text, so an extra line, a missing one or a different
    // order fails too.
    for (const LogLine& l : Log::lines()) lines.emplace_back(l.level, l.text);
    const std::vector<std::pair<LogLevel, std::string>> expected{
        {LogLevel::Warning, "audio: cannot open a sound device: none here"},
        {LogLevel::Info, "audio: ALSA snd_func_card: cannot find card '0'"},
        {LogLevel::Info, "audio: running without sound"}};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(audio->playing(loop)) << "the bookkeeping carries on";
    const int shot = audio->start(blip, 1, false, true, 2);
    EXPECT_TRUE(audio->playing(shot));
    // Far past the blip's 0.2 s.
    audio->update(10);
    EXPECT_FALSE(audio->playing(shot)) << "a one-shot still ends after its length";
    EXPECT_EQ(deviceStarts_, 0);
}

TEST_F(DeferredAudioTest, ClosingBeforeTheDeviceAnswersWaitsForTheOpener) {
    std::unique_ptr<AudioSystem> audio = make(false);
    audio->start(music, 1, true, false, 1);
    // Set before reset(), which would otherwise wait forever. No update runs in between, so the
    // loop is never moved to the device and its start count stays 0.
    gate_.set_value();
    audio.reset();  // joins the opener and frees what it opened
    EXPECT_EQ(deviceStarts_, 0);
}

}  // namespace
}  // namespace engine
