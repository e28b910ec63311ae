/*
 * Reads its link strings once on waking and opens one for each button press, so a later change to
 * the settings shows only after another awake().
 */
#include "game/more_game.h"

#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/links.h"

void MoreGame::awake() {
    const Links links = Links::current();
    moreGamesLink_ = links.moreGamesLink;
    privacyLink_ = links.privacyLink;
    storeLinkPrefix_ = links.storeLinkPrefix;
}

void MoreGame::More() { Links::open(moreGamesLink_, "MoreGame.More"); }
void MoreGame::Privacy() { Links::open(privacyLink_, "MoreGame.Privacy"); }

void MoreGame::Rate() {
    const std::string id = engine::Services::get().applicationId();
    // Both halves are tested here because either one alone would pass the empty check in
    // Links::open().
    if (storeLinkPrefix_.empty() || id.empty()) {
        engine::Log::error("MoreGame.Rate: no store link prefix or application id is set");
        return;
    }
    Links::open(storeLinkPrefix_ + id, "MoreGame.Rate");
}
