// SDL_mixer audio: every voice owns one mixer channel; samples are loaded once per clip file. The
// channel volume is voice volume × listener volume. Only one mixer backend is open at a time.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/asset_file.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

bool& mixerOpen() {
    static bool open = false;
    return open;
}

class MixerAudio final : public AudioSystem {
public:
    MixerAudio() {
        mixerOpen() = true;
        channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    }
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerOpen() = false;
    }

    int start(const ClipData& clip, float volume, bool loop, bool oneShot, int sourceSlot) override {
        std::error_code ec;
        Mix_Chunk* chunk = clip.arriving && !std::filesystem::exists(clip.path, ec) ? nullptr : chunkFor(clip.path);
        if (!chunk && !clip.arriving) return 0;
        // A clip still on its way gets its voice now and its channel when the file is there.
        int channel = chunk ? freeChannel() : -1;
        if (chunk && channel < 0) {
            Log::error("audio: more than " + std::to_string(kMaxChannels) + " voices; \"" + clip.name + "\" not played");
            return 0;
        }
        MixVoice v;
        v.path = clip.path;
        v.info.id = newVoiceId();
        v.info.sourceSlot = sourceSlot;
        v.info.clip = clip.name;
        v.info.volume = volume;
        v.info.loop = loop && !oneShot;
        v.info.oneShot = oneShot;
        v.info.startedAt = Time::state().unscaledTime;
        v.info.length = clip.length;
        v.channel = channel;
        v.chunk = chunk;
        if (!chunk) {
            const int id = v.info.id;
            voices_[id] = v;
            return id;
        }
        Mix_Volume(channel, mixVolume(volume));  // before playing, so the first samples are right
        if (Mix_PlayChannel(channel, chunk, v.info.loop ? -1 : 0) < 0) {
            Log::error("audio: cannot play \"" + clip.name + "\": " + Mix_GetError());
            return 0;
        }
        v.deviceLoops = v.info.loop;
        channelVoice_[static_cast<size_t>(channel)] = v.info.id;
        voices_[v.info.id] = v;
        return v.info.id;
    }

    void stop(int id) override {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        if (it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
        release(it);
    }

    void setVolume(int id, float volume) override {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        it->second.info.volume = volume;
        if (it->second.channel >= 0) Mix_Volume(it->second.channel, mixVolume(volume));
    }

    void setLoop(int id, bool loop) override {
        auto it = voices_.find(id);
        if (it == voices_.end() || it->second.info.oneShot) return;
        MixVoice& v = it->second;
        v.info.loop = loop;
        if (v.channel < 0 || !v.deviceLoops) return;  // waiting, or a single pass: update() restarts it if it now loops
        if (loop) {
            Mix_ExpireChannel(v.channel, 0);  // cancel an earlier cut
        } else if (v.info.length > 0) {
            // SDL_mixer cannot change a channel's loop count, so cut it at the end of the current pass.
            double elapsed = Time::state().unscaledTime - v.info.startedAt;
            double intoPass = std::fmod(elapsed > 0 ? elapsed : 0, v.info.length);
            int ms = static_cast<int>(std::lround((v.info.length - intoPass) * 1000));
            Mix_ExpireChannel(v.channel, ms > 0 ? ms : 1);
        } else {
            Mix_HaltChannel(v.channel);
        }
    }

    bool playing(int id) const override {
        auto it = voices_.find(id);
        return it != voices_.end() && (it->second.info.loop || it->second.channel < 0 || Mix_Playing(it->second.channel));
    }

    void setListenerVolume(float v) override {
        listener_ = v;
        for (auto& [id, voice] : voices_)
            if (voice.channel >= 0) Mix_Volume(voice.channel, mixVolume(voice.info.volume));
    }
    float listenerVolume() const override { return listener_; }

    void update(double now) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            MixVoice& v = it->second;
            if (v.channel < 0 || Mix_Playing(v.channel)) {
                ++it;
            } else if (v.info.loop && Mix_PlayChannel(v.channel, v.chunk, -1) >= 0) {
                v.deviceLoops = true;  // looping was switched on during a single pass
                v.info.startedAt = now;
                ++it;
            } else {
                it = release(it);
            }
        }
    }

    void fileArrived(const std::string& path) override {
        if (auto it = chunks_.find(path); it != chunks_.end() && !it->second) chunks_.erase(it);
        for (auto& [id, v] : voices_) {
            if (v.channel >= 0 || v.path != path) continue;
            v.chunk = chunkFor(path);
            v.channel = v.chunk ? freeChannel() : -1;
            if (v.channel < 0) continue;
            channelVoice_[static_cast<size_t>(v.channel)] = id;
            Mix_Volume(v.channel, mixVolume(v.info.volume));
            v.deviceLoops = v.info.loop;
            v.info.startedAt = Time::state().unscaledTime;
            if (Mix_PlayChannel(v.channel, v.chunk, v.info.loop ? -1 : 0) < 0)
                Log::error("audio: cannot play \"" + v.info.clip + "\": " + Mix_GetError());
        }
    }

    std::vector<Voice> voices() const override {
        std::vector<Voice> out;
        out.reserve(voices_.size());
        for (const auto& [id, v] : voices_) out.push_back(v.info);
        return out;
    }

private:
    struct MixVoice {
        Voice info;
        int channel = -1;  // -1: waiting for its clip's file
        std::string path;
        Mix_Chunk* chunk = nullptr;
        bool deviceLoops = false;  // what the channel was told, which setLoop cannot change
    };

    int mixVolume(float volume) const {
        float v = volume * listener_;
        if (!(v > 0)) return 0;
        return v >= 1 ? MIX_MAX_VOLUME : static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    }

    Mix_Chunk* chunkFor(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        std::string bytes, problem;
        Mix_Chunk* chunk = nullptr;
        if (readAssetFile(path, "", maxClipBytes, bytes, problem) != AssetRead::Read)
            Log::error("audio: cannot load " + problem);
        else if (!(chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1)))
            Log::error("audio: cannot load " + path + ": " + Mix_GetError());
        chunks_[path] = chunk;  // a failure is remembered so the log says it once
        return chunk;
    }

    int freeChannel() {
        for (size_t c = 0; c < channelVoice_.size(); ++c)
            if (channelVoice_[c] == 0 && !Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
        if (channelVoice_.size() >= static_cast<size_t>(kMaxChannels)) return -1;
        size_t first = channelVoice_.size();
        int grown = Mix_AllocateChannels(static_cast<int>(first * 2));
        channelVoice_.resize(static_cast<size_t>(grown), 0);
        return grown > static_cast<int>(first) ? static_cast<int>(first) : -1;
    }

    std::map<int, MixVoice>::iterator release(std::map<int, MixVoice>::iterator it) {
        if (it->second.channel >= 0) channelVoice_[static_cast<size_t>(it->second.channel)] = 0;
        return voices_.erase(it);
    }

    std::map<int, MixVoice> voices_;
    std::vector<int> channelVoice_;  // voice id per channel, 0 when free
    std::map<std::string, Mix_Chunk*> chunks_;
    float listener_ = 1;
};

}  // namespace

namespace {
// ALSA prints its own lines to standard error while SDL probes for a device (nine on a machine with no
// sound card), before the game can say anything. Its error hook takes them instead, so they become
// details of our one line.
std::mutex alsaMutex;
std::vector<std::string> alsaLines;

void keepAlsaLine(const std::string& line) {
    const std::lock_guard<std::mutex> lock(alsaMutex);
    if (alsaLines.size() < 64) alsaLines.push_back("audio: ALSA " + line);
}

// What ALSA said since the last call, one line each after a newline.
std::string takeAlsaLines() {
    const std::lock_guard<std::mutex> lock(alsaMutex);
    std::string out;
    for (const std::string& l : alsaLines) out += "\n" + l;
    alsaLines.clear();
    return out;
}

// In the browser each sound callback costs the page's one thread: there the mixer mixes in the floats the
// browser takes (nothing converted after mixing) at the rate page.js opens the device at, the music's own
// (nothing resampled), in larger blocks (93 ms: fewer callbacks; a click may start that much later).
#ifdef __EMSCRIPTEN__
constexpr int deviceChunk = 4096;
constexpr Uint16 deviceFormat = AUDIO_F32SYS;
#else
constexpr int deviceChunk = 1024;
constexpr Uint16 deviceFormat = MIX_DEFAULT_FORMAT;
#endif
constexpr int deviceRate = 44100;

// Opens the device without logging (it may run on a background thread); null with the reason otherwise.
std::unique_ptr<AudioSystem> openMixer(std::string& problem) {
    if (mixerOpen()) {
        problem = "audio: the mixer is already open";
        return nullptr;
    }
    platform::catchSoundLibraryErrors(&keepAlsaLine);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("audio: no audio subsystem: ") + SDL_GetError() + takeAlsaLines();
        return nullptr;
    }
    if (Mix_OpenAudioDevice(deviceRate, deviceFormat, 2, deviceChunk, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        problem = std::string("audio: cannot open a sound device: ") + Mix_GetError() + takeAlsaLines();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    takeAlsaLines();
    return std::make_unique<MixerAudio>();
}
}  // namespace

std::unique_ptr<AudioSystem> makeMixerAudio() {
    std::string problem;
    auto mixer = openMixer(problem);
    if (!mixer) logAudioProblem(problem);
    return mixer;
}

std::unique_ptr<AudioSystem> makeMixerAudioInBackground(std::shared_future<void> after) {
    return makeDeferredAudio([after = std::move(after)](std::string& problem) {
        if (after.valid()) after.wait();
        std::unique_ptr<AudioSystem> audio = openMixer(problem);
        // SDL keeps an error buffer per thread and frees it only for threads it made itself.
        SDL_TLSCleanup();
        return audio;
    });
}

}  // namespace engine
