/*
 * Reads the store link once in awake, keeps it for rating, and lets it stand in for an empty body
 * when sharing.
 */
#include "game/share_and_rate.h"

#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/links.h"

void ShareAndRate::awake() {
    storeLink_ = Links::current().shareStoreLink;
    if (body.empty()) body = storeLink_;
}

void ShareAndRate::OnAndroidTextSharingClick() { startTask(&ShareAndRate::ShareTextInAndroid); }

engine::Task ShareAndRate::ShareTextInAndroid() {
    co_await engine::endOfFrame();
    // Still empty here when neither the scene nor the links gave a text.
    if (body.empty()) {
        engine::Log::error("ShareAndRate: nothing to share (no body and no store link)");
        co_return;
    }
    engine::Services::get().shareText(subject, body);
}

void ShareAndRate::RateUs() { Links::open(storeLink_, "ShareAndRate.RateUs"); }
