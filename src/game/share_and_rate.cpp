#include "game/share_and_rate.h"

#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/global_value.h"
#include "game/links.h"
#include "shared/game_mode.h"

void ShareAndRate::awake() {
    storeLink_ = Links::current().shareStoreLink;
    if (body.empty()) body = storeLink_;
}

void ShareAndRate::OnAndroidTextSharingClick() { startTask(&ShareAndRate::ShareTextInAndroid); }

engine::Task ShareAndRate::ShareTextInAndroid() {
    co_await engine::endOfFrame();
    if (body.empty()) {
        engine::Log::error("ShareAndRate: nothing to share (no body and no store link)");
        co_return;
    }
    engine::Services::get().shareText(subject, shareLine());
}

// The player's own figures: the mode with the best score, its score and the level reached there, then
// the body (the store link). Before any score the body alone.
std::string ShareAndRate::shareLine() const {
    const PairoGame::ModeEntry* top = nullptr;
    int best = 0;
    for (const PairoGame::ModeEntry& e : PairoGame::ModeTable::current().entries())
        if (const int score = GlobalValue::HighScore(e.record); score > best) {
            best = score;
            top = &e;
        }
    if (!top) return body;
    return "I scored " + std::to_string(best) + " in Pairo (" + top->title + ", level " +
           std::to_string(GlobalValue::Reach(top->record)) + "). Can you beat it? " + body;
}

void ShareAndRate::RateUs() { Links::open(storeLink_, "ShareAndRate.RateUs"); }
