/*
 * Passes the press to a static call, without an Admobs instance.
 */
#include "ads/privacy_options.h"

#include "ads/admobs.h"

void PrivacyOptions::Open() { Admobs::showPrivacyOptionsForm(); }
