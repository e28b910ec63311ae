// AdsLoad: asks the ad controller for a fresh interstitial when it starts (a held one is replaced).
// A missing controller is a scene fault reported with one error line.
#pragma once
#include "ads/admobs.h"
#include "engine/core/component.h"

class AdsLoad : public engine::Component {
public:
    engine::Ref<Admobs> Admob;

    void start() override;

    template <class B> static void reflect(B& b) { b.field("Admob", &AdsLoad::Admob); }
};
