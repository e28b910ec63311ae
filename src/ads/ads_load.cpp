/*
 * Starts a new interstitial load at scene start, under the referenced controller's own unit ids.
 */
#include "ads/ads_load.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

void AdsLoad::start() {
    if (Admobs* controller = Admob.get()) controller->RequestInterstitial();
    else engine::Log::error("AdsLoad on \"" + gameObject().path() + "\": no ad controller (Admob) is set");
}
