// Headless audio: no sound, only the bookkeeping a real device would imply, so tests and the
// headless driver can see which clips sound, how loud, and when a clip has run out.
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/time.h"

namespace engine {
namespace {

class HeadlessAudio final : public AudioSystem {
public:
    int start(const ClipData& clip, float volume, bool loop, bool oneShot, int sourceSlot) override {
        Voice v;
        v.id = newVoiceId();
        v.sourceSlot = sourceSlot;
        v.clip = clip.name;
        v.volume = volume;
        v.loop = loop && !oneShot;
        v.oneShot = oneShot;
        v.startedAt = Time::state().unscaledTime;
        v.length = clip.length;
        voices_[v.id] = v;
        return v.id;
    }
    void stop(int id) override { voices_.erase(id); }
    void setVolume(int id, float volume) override {
        if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = volume;
    }
    void setLoop(int id, bool loop) override {
        auto it = voices_.find(id);
        if (it == voices_.end() || it->second.oneShot || it->second.loop == loop) return;
        Voice& v = it->second;
        if (!loop && v.length > 0) {
            // Stops at the end of the pass now playing, as a device would.
            double elapsed = Time::state().unscaledTime - v.startedAt;
            if (elapsed > 0) v.startedAt += static_cast<double>(static_cast<long long>(elapsed / v.length)) * v.length;
        }
        v.loop = loop;
    }
    bool playing(int id) const override { return voices_.count(id) != 0; }
    void setListenerVolume(float v) override { listener_ = v; }
    float listenerVolume() const override { return listener_; }
    void update(double now) override {
        std::erase_if(voices_, [&](const auto& entry) {
            const Voice& v = entry.second;
            return !v.loop && now - v.startedAt + 1e-9 >= v.length;
        });
    }
    std::vector<Voice> voices() const override {
        std::vector<Voice> out;
        out.reserve(voices_.size());
        for (const auto& [id, v] : voices_) out.push_back(v);
        return out;
    }

private:
    std::map<int, Voice> voices_;  // by id, so listings keep start order
    float listener_ = 1;
};

}  // namespace

std::unique_ptr<AudioSystem> makeHeadlessAudio() { return std::make_unique<HeadlessAudio>(); }

}  // namespace engine
