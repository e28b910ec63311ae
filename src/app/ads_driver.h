// The driver's `ads` command and the `ads` part of `state`: initialization, consent, each ad slot, the
// interstitial gate, the card on screen and the local backend's failures. `ads close` and
// `ads press ID` tap the card's buttons through the pointer; `ads fail NAME [on|off]` and `ads fail none`
// set the failures. Bad arguments answer a clear error and change nothing. Installed once, before the
// driver runs.
#pragma once
#include <nlohmann/json.hpp>

namespace pairo {

// Adds the command and the state section (idempotent).
void installAdsDriver();
// The state section's value.
nlohmann::json adsState();

}  // namespace pairo
