/*
 * Counts a screen's starts and decides from that count whether the review object is shown at once
 * or held until takeReview hands it over.
 */
#include "ads/adview.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "shared/stored_keys.h"

void Adview::start() {
    if (Admobs* controller = admobs.get()) controller->ShowAds();
    else engine::Log::error("Adview on \"" + gameObject().path() + "\": no ad controller (admobs) is set");
    const int p = stored::playTime.get();
    // The counter only grows; at the top of the range it stays put instead of wrapping.
    playtime = p == INT32_MAX ? p : p + 1;
    // Tests the count as read, not the raised one: with 3 stored, this start stores 4 without
    // asking, and the next reads 4 and asks.
    if (asksForReview(p)) {
        if (!review) engine::Log::error("Adview on \"" + gameObject().path() + "\": no review object is set");
        else if (reviewOnLeave) reviewHeld_ = true;
        else review->setActive(true);
    }
    stored::playTime.set(playtime);
    engine::Prefs::save();
}

engine::GameObject* Adview::takeReview() {
    engine::GameObject* object = review.get();
    if (!reviewHeld_ || !object) return nullptr;
    reviewHeld_ = false;
    object->setActive(true);
    return object;
}
