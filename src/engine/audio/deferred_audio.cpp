// Audio whose device opens on a background thread, so start-up never waits for a sound server or for a
// missing device to give up. Until the device is there (or for good, without one) the headless
// bookkeeping plays; once it opens, the looping voices still sounding move to it under their old ids.
#include <atomic>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/engine_thread.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class DeferredAudio final : public AudioSystem {
public:
    explicit DeferredAudio(AudioOpener open) : current_(makeHeadlessAudio()) {
        opener_ = std::thread([this, open = std::move(open)] {
            const KeepOffEngine opener;  // the device alone; the engine is the caller's
            opened_ = open(problem_);
            done_.store(true, std::memory_order_release);
        });
    }
    ~DeferredAudio() override {
        if (opener_.joinable()) opener_.join();
    }

    int start(const ClipData& clip, float volume, bool loop, bool oneShot, int sourceSlot) override {
        adopt();
        int id = current_->start(clip, volume, loop, oneShot, sourceSlot);
        if (id && !switched_) clips_[id] = clip;
        return id;
    }
    void stop(int id) override {
        current_->stop(backendId(id));
        clips_.erase(id);
    }
    void setVolume(int id, float volume) override { current_->setVolume(backendId(id), volume); }
    void fileArrived(const std::string& path) override { current_->fileArrived(path); }
    void setLoop(int id, bool loop) override { current_->setLoop(backendId(id), loop); }
    bool playing(int id) const override { return current_->playing(backendId(id)); }
    void setListenerVolume(float v) override { current_->setListenerVolume(v); }
    float listenerVolume() const override { return current_->listenerVolume(); }
    void update(double unscaledTime) override {
        adopt();
        current_->update(unscaledTime);
        if (!switched_) std::erase_if(clips_, [&](const auto& entry) { return !current_->playing(entry.first); });
    }
    // The device is taken over in update, as soon as it is open: every frame until then.
    double quietFor() const override { return switched_ ? std::numeric_limits<double>::infinity() : 0; }
    std::vector<Voice> voices() const override {
        std::vector<Voice> out = current_->voices();
        for (Voice& v : out)
            if (auto it = publicIds_.find(v.id); it != publicIds_.end()) v.id = it->second;
        return out;
    }

private:
    int backendId(int id) const {
        auto it = backendIds_.find(id);
        return it == backendIds_.end() ? id : it->second;
    }

    // Takes the device once the thread has finished; never waits for it.
    void adopt() {
        if (switched_ || !done_.load(std::memory_order_acquire)) return;
        switched_ = true;
        opener_.join();
        if (!opened_) {
            logAudioProblem(problem_.empty() ? "audio: no sound device" : problem_);
            Log::info("audio: running without sound");
            clips_.clear();
            return;
        }
        opened_->setListenerVolume(current_->listenerVolume());
        // Loops (music) carry on on the device; short one-shots already under way are let go.
        for (const Voice& v : current_->voices()) {
            auto clip = clips_.find(v.id);
            if (!v.loop || clip == clips_.end()) continue;
            int moved = opened_->start(clip->second, v.volume, true, false, v.sourceSlot);
            if (!moved) continue;
            backendIds_[v.id] = moved;
            publicIds_[moved] = v.id;
        }
        clips_.clear();
        current_ = std::move(opened_);
        Log::info("audio: sound device open");
    }

    std::unique_ptr<AudioSystem> current_;
    std::unique_ptr<AudioSystem> opened_;  // written by the thread, read after done_
    std::string problem_;                  // likewise
    std::atomic<bool> done_{false};
    std::thread opener_;
    bool switched_ = false;
    std::map<int, ClipData> clips_;     // what each voice plays, while it may still have to move
    std::map<int, int> backendIds_;     // moved voice: id the game holds -> id on the device
    std::map<int, int> publicIds_;      // the reverse
};

}  // namespace

void logAudioProblem(const std::string& problem) {
    size_t start = 0;
    for (bool first = true; start <= problem.size(); first = false) {
        size_t end = problem.find('\n', start);
        if (end == std::string::npos) end = problem.size();
        const std::string_view line(problem.data() + start, end - start);
        if (first) Log::warning(line);
        else if (!line.empty()) Log::info(line);
        start = end + 1;
    }
}

std::unique_ptr<AudioSystem> makeDeferredAudio(AudioOpener open) {
    return std::make_unique<DeferredAudio>(std::move(open));
}

}  // namespace engine
