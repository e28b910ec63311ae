/*
 * Supplies the shared logic of Services and a backend that records requests instead of carrying
 * them out. Callers reach an instance through get(), which looks for an installed one on every
 * call before falling back. In the headless backend a link must pass isSafeUrl() to be recorded,
 * while shared text is recorded directly and raises a notice.
 */
#include "engine/services/services.h"

#include "engine/core/installed.h"
#include "engine/core/world.h"
#include "engine/core/time.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/mobile_services.h"

namespace engine {

// The match is case-sensitive and needs something after the scheme: "mailto:" alone is refused,
// "mailto:a" passes.
bool Services::isSafeUrl(const std::string& url) {
    for (const char* scheme : {"https://", "http://", "mailto:", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) {
            // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
            // characters, where char is signed.
            for (char c : url)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
            return true;
        }
    return false;
}


MobileServices& Services::mobile() {
    // Ad settings are read only when the backend is built here; one given to setMobile() earlier
    // skips that.
    if (!mobile_)
        mobile_ = makeLocalMobileServices(AdSettings::load(World::exists() ? World::current().assetsDir() : "", applicationId()));
    return *mobile_;
}

namespace {
class HeadlessServices final : public Services {
public:
    explicit HeadlessServices(std::string id) : id_(std::move(id)) {}
    bool openUrl(const std::string& url) override {
        if (!isSafeUrl(url)) {
            Log::error("refused to open link \"" + url + "\"");
            return false;
        }
        record("open " + url);
        Log::info("open link " + url);
        return true;
    }
    std::string applicationId() const override { return id_; }
    bool shareText(const std::string& subject, const std::string& text) override {
        record("share " + subject + ": " + text);
        // The end is an absolute time on the realtime clock: shared at 10 s, the notice runs until
        // 12.5 s.
        showNotice("Copied to clipboard", Time::realtimeSinceStartup() + 2.5);
        return true;
    }

private:
    std::string id_;
};
}  // namespace

std::unique_ptr<Services> makeHeadlessServices(std::string applicationId) {
    return std::make_unique<HeadlessServices>(std::move(applicationId));
}

// A stored value, even 0, overrides the device's default.
bool Services::vibrationOn() const { return Prefs::getInt(vibrationKey, vibrationByDefault() ? 1 : 0) != 0; }

Services& Services::get() {
    if (Services* installed = Installed<Services>::get()) return *installed;
    // No engine: a headless stand-in, so a script's call still lands somewhere safe.
    static const std::unique_ptr<Services> standIn = makeHeadlessServices("com.pairo.game");
    return *standIn;
}

}  // namespace engine
