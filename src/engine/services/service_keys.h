// The keys the local mobile services keep in the preference store (the game's own keys are listed with
// them in shared/stored_keys.h).
#pragma once
#include "engine/prefs/pref_key.h"

namespace engine::service_keys {

// The consent answer by name ("Obtained", "Required"...), so it survives restarts.
inline const TextPref consentStatus{"services.consentStatus"};
// A rating given in the review dialog stops later dialogs.
inline const FlagPref reviewRated{"services.reviewRated"};
// The consent form's choice of personalised ads.
inline const FlagPref personalizedAds{"services.personalizedAds"};

}  // namespace engine::service_keys
