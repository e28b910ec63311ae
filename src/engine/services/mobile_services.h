// The mobile services behind one hub: advertising, consent and review, plus what they need from the
// frame (a turn at the start of each frame to deliver their callbacks and to take the pointer while a
// card of theirs is on screen) and from drawing (their cards above the scene). Owned by the engine's
// Services, created on first use with the local backend; lives as long as that engine. Settings come
// from assets/settings/ads.json and the privacy and store pages from assets/settings/links.json
// (AdSettings). Errors are reported through the services' own callbacks.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/viewport.h"
#include "engine/services/ad_service.h"
#include "engine/services/consent_service.h"
#include "engine/services/review_service.h"

namespace engine {

class Input;
class Renderer;
struct ViewMapping;

// Every value the ad and review scripts take as a setting. A missing file gives these defaults with one
// information line; a bad entry logs an error line naming it and keeps the default.
struct AdSettings {
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    int timerset = 0;
    std::vector<std::string> testDeviceIds;  // "SIMULATOR" or 32 upper-case hexadecimal digits
    std::string hashedTestDeviceId;          // 32 upper-case hexadecimal digits
    bool consentRequired = true;             // the local backend's geography: consent asked on first run
    std::string privacyUrl;  // from settings/links.json: privacyLink
    std::string storeUrl;    // from settings/links.json: storeLinkPrefix + the application id
    Reward reward{5, "hints"};

    // assetsDir + "/settings/ads.json", and the two pages from "/settings/links.json".
    static AdSettings load(const std::string& assetsDir, const std::string& applicationId = "");
    static bool isTestDeviceId(const std::string& id);
    static bool isHashedDeviceId(const std::string& id);
};

// Which calls of the local backend fail (tests and the driver).
struct ServiceFailures {
    bool noFill = false;         // loads end with "no fill"
    bool loadError = false;      // loads end with a network error
    bool initialization = false; // initialize completes without a status
    bool show = false;           // showing a full-screen ad fails
    bool consent = false;        // consent gathering, information update, forms
    bool reviewRequest = false;  // requestReviewFlow ends with ErrorRequestingFlow
    bool reviewLaunch = false;   // launchReviewFlow ends with ErrorLaunchingFlow
    bool inspector = false;      // the ad inspector cannot open
    int consentDelayFrames = 0;  // extra frames before consent calls answer (tests: order of completions)
    // Names as the driver writes them: no-fill, load-error, init, show, consent, review-request,
    // review-launch, inspector; "all" sets every one. False for an unknown name.
    bool set(const std::string& name, bool on);
    std::vector<std::string> names() const;  // the ones set
    static const std::vector<std::string>& allNames();
};

// A button of the card on screen, in canvas units (origin at the centre, y up).
struct ServiceButton {
    std::string id;     // "close", "open", "accept", "decline", "privacy", "star1".."star5", "notnow", "banner"
    std::string label;
    Vec2 center;
    Vec2 size;
};

enum class ServiceCardKind { None, Interstitial, Rewarded, Consent, PrivacyOptions, Review };
const char* serviceCardName(ServiceCardKind kind);

enum class InitState { NotStarted, Running, Done, Failed };
const char* initStateName(InitState state);

class MobileServices {
public:
    virtual ~MobileServices() = default;
    virtual AdService& ads() = 0;
    virtual ConsentService& consent() = 0;
    virtual ReviewService& reviews() = 0;
    virtual const AdSettings& settings() const = 0;

    // Start of each frame: delivers the callbacks that are due and lets a card on screen handle the
    // pointer. True when the services took this frame's pointer (the scene then gets no tap).
    virtual bool beginFrame(Input& input, const Viewport& view) = 0;
    // True while a modal card is on screen: nothing of the scene can be tapped.
    virtual bool blocksScene() const = 0;
    // Unscaled seconds until something here changes without input (Component::quietFor): 0 while an
    // ad's card counts down or a callback is due, infinity otherwise.
    virtual double quietFor() const = 0;
    // Full-screen cards fill the output; their corner buttons keep inside the safe area.
    virtual void drawOverlay(Renderer& renderer, const Viewport& view) = 0;

    // Introspection for the driver and tests.
    virtual ServiceCardKind card() const = 0;
    virtual double cardSeconds() const = 0;  // unscaled seconds the card has been on screen
    virtual std::vector<ServiceButton> buttons() const = 0;  // of the card, then the banner's
    // What a reopened consent form says was answered before ("Accept", "Decline"); "" on other cards.
    virtual std::string cardAnswer() const = 0;
    // Presses a button of buttons() by id, as a tap on it would; an id not on screen does nothing.
    virtual void press(const std::string& id) = 0;
    virtual const FullScreenAd* cardAd() const = 0;
    // "ready", "showing", "used" (shown, or its show failed) or "destroyed"; "unknown" for a foreign ad.
    virtual const char* adState(const FullScreenAd* ad) const = 0;
    virtual bool bannerVisible() const = 0;
    virtual InitState initState() const = 0;
    virtual int initializeCalls() const = 0;
    virtual int loadsInFlight(const std::string& kind) const = 0;  // "interstitial", "rewarded", "banner"
    virtual ServiceFailures& failures() = 0;
};

// The local backend: house ads, consent form and review dialog drawn by the engine.
std::shared_ptr<MobileServices> makeLocalMobileServices(AdSettings settings);

}  // namespace engine
