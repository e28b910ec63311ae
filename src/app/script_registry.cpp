#include "app/script_registry.h"

#include "ads/admobs.h"
#include "ads/adview.h"
#include "ads/ads_load.h"
#include "ads/android_review.h"
#include "ads/gdpr_script.h"
#include "engine/engine_components.h"
#include "engine/scene/registry.h"

namespace pairo {

void registerAllScripts() {
    using engine::Registry;
    engine::registerEngineComponents();
    // Ads and review.
    Registry::add<Admobs>("Admobs");
    Registry::add<GDPRScript>("GDPRScript");
    Registry::add<Adview>("Adview");
    Registry::add<AdsLoad>("AdsLoad");
    Registry::add<AndroidReview>("AndroidReview");
}

}  // namespace pairo
