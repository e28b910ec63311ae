// Sound: clips (named, loaded from the generated sound folder), audio sources on scene objects (play,
// stop, loop, one-shot with a volume scale, is-playing, volume) and the global listener volume.
// AudioSystem is the backend: SDL_mixer on the desktop, a headless one that keeps the same observable
// state (clip, playing, loop, volume, end of a clip after its length). Missing clips log and stay silent.
#pragma once
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"

namespace engine {

// The largest clip file read (a few minutes of CD-quality stereo).
constexpr size_t maxClipBytes = 64u << 20;

struct ClipData {
    std::string name;
    std::string path;
    double length = 0;      // seconds (0 while the file is on its way)
    bool arriving = false;  // announced, its file not there yet (the page's music, downloaded after the start)
};

class AudioClip {
public:
    AudioClip() = default;
    explicit AudioClip(std::shared_ptr<const ClipData> data) : data_(std::move(data)) {}
    // The clip of that name from the sound folder; empty (with an error line) when missing.
    static AudioClip load(const std::string& name);
    // A clip whose file <name>.ogg comes later (the page downloads the music after the start): scenes can
    // name it now, and a voice started on it sounds once arrived(name) has read the file. arrived
    // answers the file's path, or empty (with an error line) when it is still not a clip.
    static void announce(const std::string& name);
    static std::string arrived(const std::string& name);
    bool empty() const { return !data_; }
    explicit operator bool() const { return !empty(); }
    const std::string& name() const;
    double length() const { return data_ ? data_->length : 0; }
    const ClipData* data() const { return data_.get(); }
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }

private:
    std::shared_ptr<const ClipData> data_;
};

// "pick" or {"clip": "pick"}, or null.
template <>
struct FieldCodec<AudioClip> {
    static bool decode(const Json& j, AudioClip& out, DecodeContext& context, std::string& problem);
    static Json encode(const AudioClip& v) { return v ? Json(v.name()) : Json(nullptr); }
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void awake() override;
    // Plays the clip when playOnAwake is set, each time the source comes live (like a fresh awake).
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Starts the source's clip from the beginning (replacing what it played).
    void play();
    void stop();
    // Plays a clip once on top of whatever the source plays, at volume × volumeScale.
    void playOneShot(const AudioClip& oneShot, float volumeScale = 1);
    // True while the source's own clip plays (one-shots do not count).
    bool isPlaying() const;
    void setVolume(float v);
    void setLoop(bool v);
    void setClip(const AudioClip& c) { clip = c; }
    int voiceId() const { return voice_; }

    // volume and loop go through their setters so a change made by the driver reaches live voices.
    template <class B> static void reflect(B& b) {
        b.field("clip", &AudioSource::clip);
        b.template property<float>(
            "volume", [](const AudioSource& s) { return s.volume; }, [](AudioSource& s, float v) { s.setVolume(v); });
        b.template property<bool>(
            "loop", [](const AudioSource& s) { return s.loop; }, [](AudioSource& s, bool v) { s.setLoop(v); });
        b.field("playOnAwake", &AudioSource::playOnAwake);
        b.operation("Play", &AudioSource::play).operation("Stop", &AudioSource::stop);
        b.operation("PlayOneShot", &AudioSource::playOneShot);
    }

private:
    void stopAll();
    int voice_ = -1;  // backend voice of the main clip
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;  // live one-shot voices, so volume changes and stop reach them
};

class AudioListener {
public:
    static float volume();
    static void setVolume(float v);
};

// One sounding clip as the backend tracks it.
struct Voice {
    int id = 0;
    int sourceSlot = 0;  // which source started it
    std::string clip;
    float volume = 1;    // source volume × one-shot scale (before the listener volume)
    bool loop = false;
    bool oneShot = false;
    double startedAt = 0;
    double length = 0;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    // Starts a voice; returns its id (>0, unique across backends) or 0 when nothing could play.
    virtual int start(const ClipData& clip, float volume, bool loop, bool oneShot, int sourceSlot) = 0;
    virtual void stop(int voiceId) = 0;
    virtual void setVolume(int voiceId, float volume) = 0;
    virtual void setLoop(int voiceId, bool loop) = 0;
    virtual bool playing(int voiceId) const = 0;
    virtual void setListenerVolume(float v) = 0;
    virtual float listenerVolume() const = 0;
    // Ends voices whose clip is over (headless) or reaps finished channels (mixer).
    virtual void update(double unscaledTime) = 0;
    // Unscaled seconds its update can wait (Component::quietFor): voices end on their own.
    virtual double quietFor() const { return std::numeric_limits<double>::infinity(); }
    virtual std::vector<Voice> voices() const = 0;
    // An announced clip's file is there now (AudioClip::arrived): voices waiting for it start.
    virtual void fileArrived(const std::string& path) { (void)path; }
    // {"volume": listener volume, "voices": [{"clip","volume","loop","oneShot"}...]}
    nlohmann::json snapshot() const;

protected:
    // Voice ids come from one process-wide counter, so a source holding an id from a replaced backend
    // never names a voice of the new one.
    static int newVoiceId();
};

std::unique_ptr<AudioSystem> makeHeadlessAudio();
// SDL_mixer backend; null (after a warning line) when no audio device can be opened.
std::unique_ptr<AudioSystem> makeMixerAudio();
// A problem of an opener: its first line as a warning (the game runs on without sound), any further
// lines (the sound driver's own words) as information.
void logAudioProblem(const std::string& problem);
// Runs `open` on a background thread and plays headless until it returns; then switches to what it
// opened (looping voices move over, keeping their ids), or stays headless for good when it gives null
// and logs the problem it reported (logAudioProblem). `open` must not log (the log belongs to the main thread).
using AudioOpener = std::function<std::unique_ptr<AudioSystem>(std::string& problem)>;
std::unique_ptr<AudioSystem> makeDeferredAudio(AudioOpener open);
// The SDL_mixer backend opened on a background thread, once `after` is ready when it is given (SDL starts
// one subsystem at a time: the window's video first).
std::unique_ptr<AudioSystem> makeMixerAudioInBackground(std::shared_future<void> after = {});

}  // namespace engine
