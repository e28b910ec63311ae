/*
 * Turns the words of one command line into an action on the mobile services and a JSON answer.
 * adsCommand picks the subcommand: alone it answers adsState, close and press tap a button through
 * press, and fail edits the service's failure switches. A handler returning false has put its
 * message in error. The driver's state section is filled by the same adsState, so both report
 * alike.
 */
#include "app/ads_driver.h"

#include "ads/admobs.h"
#include "app/driver.h"
#include "engine/runtime/engine.h"
#include "engine/core/find.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "shared/stored_keys.h"

namespace pairo {
namespace {

engine::MobileServices& mobile() { return engine::Services::get().mobile(); }

std::string buttonList(const std::vector<engine::ServiceButton>& buttons) {
    std::string out;
    for (const auto& b : buttons) out += (out.empty() ? "" : ", ") + b.id;
    return out.empty() ? "none" : out;
}

bool press(Driver& driver, const std::string& id, Json& reply, std::string& error) {
    const auto buttons = mobile().buttons();
    for (const auto& b : buttons) {
        if (b.id != id) continue;
        const engine::Vec2 out = driver.engine().renderer().outputSize();
        const engine::Vec2 p = engine::canvasMapping(out).toPixels(b.center);
        // The tap measures y from the opposite edge to toPixels, so y is turned over: on an output
        // 1000 pixels high, a centre at 300 is tapped at 700.
        driver.tapPixels(p.x, out.y - p.y);
        reply["pressed"] = id;
        // Read after the tap, so frames the tap runs are included.
        reply["frame"] = engine::Time::frameCount();
        return true;
    }
    const engine::ServiceCardKind card = mobile().card();
    // An interstitial without its close button gets its own message. std::to_string writes six
    // decimals, so the first four characters of 1.234567 give 1.23 s.
    if (id == "close" && (card == engine::ServiceCardKind::Interstitial))
        error = "the close button comes after 3 s (the card has been up " +
                std::to_string(mobile().cardSeconds()).substr(0, 4) + " s)";
    else
        error = "no button \"" + id + "\" on screen (card: " + engine::serviceCardName(card) + "; buttons: " +
                buttonList(buttons) + ")";
    return false;
}

bool adsCommand(Driver& driver, const std::vector<std::string>& w, Json& reply, std::string& error) {
    if (w.size() == 1) {
        reply["ads"] = adsState();
        return true;
    }
    const std::string& sub = w[1];
    if (sub == "close" && w.size() == 2) return press(driver, "close", reply, error);
    if (sub == "press" && w.size() == 3) return press(driver, w[2], reply, error);
    if (sub == "fail" && (w.size() == 3 || w.size() == 4)) {
        engine::ServiceFailures& failures = mobile().failures();
        if (w[2] == "none" && w.size() == 3) {
            failures = engine::ServiceFailures{};
        } else {
            // Without a fourth word the failure is switched on, so "ads fail NAME" equals "ads
            // fail NAME on".
            bool on = true;
            if (w.size() == 4) {
                if (w[3] != "on" && w[3] != "off") {
                    error = "ads fail NAME takes on or off";
                    return false;
                }
                on = w[3] == "on";
            }
            if (!failures.set(w[2], on)) {
                std::string names;
                // Each name leaves a trailing comma, which the fixed "all, none" of the message
                // then follows.
                for (const auto& n : engine::ServiceFailures::allNames()) names += n + ", ";
                error = "no failure \"" + w[2] + "\" (one of " + names + "all, none)";
                return false;
            }
        }
        reply["failures"] = failures.names();
        return true;
    }
    error = "usage: ads | ads close | ads press ID | ads fail NAME [on|off] | ads fail none";
    return false;
}

}  // namespace

Json adsState() {
    engine::MobileServices& m = mobile();
    Json s = Json::object();
    // The ! tests whether the optional holds a value, not the value itself: empty gives absent, a
    // held false gives underway.
    s["initialized"] = !Admobs::_isInitialized ? "absent" : (*Admobs::_isInitialized ? "done" : "underway");
    s["service"] = engine::initStateName(m.initState());
    s["initializeCalls"] = m.initializeCalls();
    s["consent"] = engine::consentStatusName(m.consent().consentStatus());
    s["canRequestAds"] = m.consent().canRequestAds();
    for (const char* slot : {"interstitial", "rewarded", "banner"}) s[slot] = Admobs::slotState(slot);
    Json gate = Json::object();
    // With no Admobs found, timerset and timer are left out of the gate; a null timer means one
    // was found that has not loaded its counter yet.
    if (Admobs* admobs = engine::findFirst<Admobs>()) {
        gate["timerset"] = admobs->timerset;
        gate["timer"] = admobs->gateTimer() ? Json(*admobs->gateTimer()) : Json(nullptr);
    }
    // The stored value is reported beside the controller's own counter, and is null while the key
    // has not been stored.
    gate["xtimer"] = stored::xtimer.has() ? Json(stored::xtimer.get()) : Json(nullptr);
    s["gate"] = gate;
    if (m.card() == engine::ServiceCardKind::None) {
        s["card"] = nullptr;
    } else {
        Json buttons = Json::array();
        for (const auto& b : m.buttons()) buttons.push_back(b.id);
        s["card"] = {{"kind", engine::serviceCardName(m.card())}, {"seconds", m.cardSeconds()}, {"buttons", buttons}};
        // The answer key appears only once the card has a non-empty answer.
        if (const std::string answer = m.cardAnswer(); !answer.empty()) s["card"]["answer"] = answer;
    }
    s["bannerVisible"] = m.bannerVisible();
    s["failures"] = m.failures().names();
    return s;
}

void installAdsDriver() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Driver::addCommand("ads", adsCommand);
    Driver::addStateSection([](Json& state) { state["ads"] = adsState(); });
}

}  // namespace pairo
