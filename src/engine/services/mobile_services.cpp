/*
 * Holds the parts of the mobile services that need no backend: text for the enums, access to the
 * three services, loading of the settings, and the named failure switches. Loading starts from
 * defaults, overlays the ads file and then the links file, and reports problems through the log
 * rather than to the caller. A bad value therefore costs only itself, and the caller gets a usable
 * AdSettings either way. The failure switches depend on one shared order of names and flags, which
 * set() and names() both index.
 */
#include "engine/services/mobile_services.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/asset_file.h"
#include "engine/services/services.h"

namespace engine {

const char* adapterStateName(AdapterState state) { return state == AdapterState::Ready ? "Ready" : "NotReady"; }
const char* appStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

// Unknown and any value outside the enum leave the switch and share the final return. Without a
// default label, compilers can warn when a new enumerator is not handled.
const char* consentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Obtained: return "Obtained";
        case ConsentStatus::Unknown: break;
    }
    return "Unknown";
}

const char* reviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
        case ReviewErrorCode::InvalidReviewInfo: return "InvalidReviewInfo";
    }
    return "Unknown";
}

const char* serviceCardName(ServiceCardKind kind) {
    switch (kind) {
        case ServiceCardKind::Interstitial: return "interstitial";
        case ServiceCardKind::Rewarded: return "rewarded";
        case ServiceCardKind::Consent: return "consent";
        case ServiceCardKind::PrivacyOptions: return "privacy-options";
        case ServiceCardKind::Review: return "review";
        case ServiceCardKind::None: break;
    }
    return "none";
}

const char* initStateName(InitState state) {
    switch (state) {
        case InitState::Running: return "running";
        case InitState::Done: return "done";
        case InitState::Failed: return "failed";
        case InitState::NotStarted: break;
    }
    return "not-started";
}

// Each call goes through Services to the hub again and keeps no reference of its own.
AdService& AdService::get() { return Services::get().mobile().ads(); }
ConsentService& ConsentService::get() { return Services::get().mobile().consent(); }
ReviewService& ReviewService::get() { return Services::get().mobile().reviews(); }

namespace {
// The length is tested first, so an empty id fails. Lower-case digits fail too: 32 times 'A'
// passes, 32 times 'a' does not.
bool isUpperHex32(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}
}  // namespace

// The simulator's name is accepted only here and must match in case. The hashed id has no such
// exception.
bool AdSettings::isTestDeviceId(const std::string& id) { return id == "SIMULATOR" || isUpperHex32(id); }
bool AdSettings::isHashedDeviceId(const std::string& id) { return isUpperHex32(id); }

namespace {
// The build's links file names the privacy page and the store pages once for the whole program; the
// services take those two from it.
void readLinks(const std::string& assetsDir, const std::string& applicationId, AdSettings& s) {
    const std::string file = assetsDir + "/settings/links.json";
    std::string bytes, problem;
    const AssetRead read = readAssetFile(file, assetsDir, settingsFileBytes, bytes, problem);
    if (read == AssetRead::Refused) {
        Log::error(problem + "; no privacy page or store page for the services");
        return;
    }
    if (read == AssetRead::Missing) {
        Log::info("no links file at " + file + ": no privacy page or store page for the services");
        return;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line has to test before any key is read.
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return;  // the links' own reader reports the file
    // An absent key and a value of another type both give an empty string, without a log line. The
    // contains() test must come first because j is const and its operator[] may not be used with a
    // missing key.
    auto text = [&](const char* key) {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    };
    s.privacyUrl = text("privacyLink");
    const std::string prefix = text("storeLinkPrefix");
    // Both halves are needed, otherwise a bare prefix or a bare id would pass as a store page.
    // Prefix "a/" with id "b" gives "a/b".
    if (!prefix.empty() && !applicationId.empty()) s.storeUrl = prefix + applicationId;
    // Runs after the store link is joined, so the application id is part of what gets checked. The
    // loop holds pointers so that clear() changes the settings themselves; one refused link leaves
    // the other in place.
    for (std::string* url : {&s.privacyUrl, &s.storeUrl})
        if (!url->empty() && !Services::isSafeUrl(*url)) {
            Log::error(file + ": refused link \"" + *url + "\"");
            url->clear();
        }
}

AdSettings readAds(const std::string& assetsDir) {
    AdSettings s;
    const std::string file = assetsDir + "/settings/ads.json";
    std::string bytes, problem;
    const AssetRead read = readAssetFile(file, assetsDir, settingsFileBytes, bytes, problem);
    if (read == AssetRead::Refused) {
        Log::error(problem + "; the ad settings keep their defaults");
        return s;
    }
    if (read == AssetRead::Missing) {
        Log::info("no ad settings at " + file + ": ads use empty unit ids");
        return s;
    }
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    // Valid JSON of another shape, such as a list at the top level, is turned away here as well,
    // since everything below reads keys.
    if (j.is_discarded() || !j.is_object()) {
        Log::error(file + ": not a JSON object; the ad settings keep their defaults");
        return s;
    }
    auto bad = [&](const std::string& key, const char* what) { Log::error(file + ": \"" + key + "\" " + what); };
    // An absent key leaves the default without a message; only a value of the wrong type is
    // logged.
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (j[key].is_string()) out = j[key].get<std::string>();
        else bad(key, "must be a string");
    };
    // This pass only reports keys and stores nothing. An unknown key does not stop the known ones
    // from being read below.
    for (const auto& [key, value] : j.items()) {
        // A new setting has to be added here as well as read below, or it would take effect while
        // being logged as not a setting.
        static const char* known[] = {"bannerAdUnitId", "interstitialAdUnitId", "rewardedAdUnitId", "timerset",
                                      "testDeviceIds", "hashedTestDeviceId", "consentRequired", "reward"};
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (key == "privacyUrl" || key == "storeUrl")
            bad(key, "is not a setting here: the links file names the privacy and store pages (ignored)");
        else if (!ok) bad(key, "is not a setting (ignored)");
        (void)value;
    }
    text("bannerAdUnitId", s.bannerAdUnitId);
    text("interstitialAdUnitId", s.interstitialAdUnitId);
    text("rewardedAdUnitId", s.rewardedAdUnitId);
    if (j.contains("timerset")) {
        // The range is compared as long long before narrowing to int, so 3000000000 is reported
        // instead of being cut down. A value written as 3.0 is a floating-point number in JSON
        // terms and is rejected too.
        if (j["timerset"].is_number_integer() && j["timerset"].get<long long>() >= INT32_MIN &&
            j["timerset"].get<long long>() <= INT32_MAX)
            s.timerset = j["timerset"].get<int>();
        else bad("timerset", "must be a 32-bit whole number");
    }
    if (j.contains("consentRequired")) {
        if (j["consentRequired"].is_boolean()) s.consentRequired = j["consentRequired"].get<bool>();
        else bad("consentRequired", "must be true or false");
    }
    if (j.contains("testDeviceIds")) {
        if (!j["testDeviceIds"].is_array()) bad("testDeviceIds", "must be a list of strings");
        else
            for (const auto& id : j["testDeviceIds"]) {
                // Entries are judged one at a time: ["SIMULATOR", 7] keeps the first and logs the
                // second. Order and duplicates are kept.
                if (id.is_string() && AdSettings::isTestDeviceId(id.get<std::string>())) s.testDeviceIds.push_back(id.get<std::string>());
                else bad("testDeviceIds", "holds an entry that is neither \"SIMULATOR\" nor 32 upper-case hex digits (skipped)");
            }
    }
    if (j.contains("hashedTestDeviceId")) {
        const auto& id = j["hashedTestDeviceId"];
        if (id.is_string() && AdSettings::isHashedDeviceId(id.get<std::string>())) s.hashedTestDeviceId = id.get<std::string>();
        else bad("hashedTestDeviceId", "must be 32 upper-case hex digits");
    }
    if (j.contains("reward")) {
        const auto& r = j["reward"];
        // The reward is replaced as a whole or not at all. {"amount": 3} without a type keeps both
        // defaults, 5 and "hints".
        if (r.is_object() && r.contains("amount") && r["amount"].is_number() && r.contains("type") && r["type"].is_string())
            s.reward = {r["amount"].get<double>(), r["type"].get<std::string>()};
        else bad("reward", "must be {\"amount\": number, \"type\": string}");
    }
    return s;
}
}  // namespace

AdSettings AdSettings::load(const std::string& assetsDir, const std::string& applicationId) {
    // An empty folder gives plain defaults with no file access and no log lines.
    if (assetsDir.empty()) return AdSettings{};
    AdSettings s = readAds(assetsDir);
    // Must follow readAds, which returns a fresh object that would overwrite links filled in
    // earlier.
    readLinks(assetsDir, applicationId, s);
    return s;
}

// The position of a name here is its index into the flag arrays in set() and names(). All three
// lists must change together, or a name would switch another failure.
const std::vector<std::string>& ServiceFailures::allNames() {
    static const std::vector<std::string> names{"no-fill", "load-error", "init", "show", "consent",
                                                "review-request", "review-launch", "inspector"};
    return names;
}

bool ServiceFailures::set(const std::string& name, bool on) {
    // Pointers, so that writes reach the members. "show" is at index 3 in the names and so
    // switches the fourth flag.
    bool* flags[] = {&noFill, &loadError, &initialization, &show, &consent, &reviewRequest, &reviewLaunch, &inspector};
    const auto& names = allNames();
    // "all" is not in the name list and is handled before the search. It changes the flags only;
    // consentDelayFrames keeps its value.
    if (name == "all") {
        for (bool* f : flags) *f = on;
        return true;
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            *flags[i] = on;
            return true;
        }
    return false;
}

// The result follows the order of allNames(), not the order in which failures were set, and is
// empty when none is on.
std::vector<std::string> ServiceFailures::names() const {
    const bool flags[] = {noFill, loadError, initialization, show, consent, reviewRequest, reviewLaunch, inspector};
    std::vector<std::string> out;
    for (size_t i = 0; i < allNames().size(); ++i)
        if (flags[i]) out.push_back(allNames()[i]);
    return out;
}

}  // namespace engine
