/*
 * Keeps an interstitial, a rewarded ad and a banner going across scenes while Admobs components
 * come and go. Scripts copy their unit ids into the shared run() state with rememberUnits(), and
 * the free functions below load, replace and destroy the ads from that state alone. A load
 * callback fills its slot and attaches handlers; the closed handlers of the two full-screen ads
 * request the next one, which closes the cycle. awake() must come before start(), since it
 * completes the unit and device ids that start() uses. _isInitialized guards the two paths by
 * which start() can reach initialization.
 */
#include "ads/admobs.h"

#include <sstream>

#include "ads/reward_listener.h"
#include "engine/core/find.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "shared/stored_keys.h"

using engine::AdError;
using engine::AdValue;
using engine::Log;

std::vector<std::string> Admobs::TestDeviceIds;
std::optional<bool> Admobs::_isInitialized;

namespace {

// What outlives a scene: the slots, the requests in flight and the unit ids they use. Handlers reach
// only this, never a script, so an ad shown across a scene change still reports and reloads.
struct RunState {
    // A spent ad stays in its slot until the next request or an explicit destroy; null means
    // nothing is held.
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::RewardedAd> rewarded;
    std::shared_ptr<engine::BannerView> banner;
    // Number of the newest request of each kind; a load callback compares its own number with it
    // to tell whether its ad is still wanted.
    unsigned long long interstitialRequest = 0, rewardedRequest = 0;
    bool interstitialLoading = false, rewardedLoading = false;
    std::string interstitialUnit, rewardedUnit, bannerUnit;
    // A flag and not a test for an empty list, because the settings may name no devices at all.
    bool testDeviceIdsFilled = false;
};
RunState& run() {
    static RunState state;
    return state;
}

engine::MobileServices& mobile() { return engine::Services::get().mobile(); }
engine::AdService& ads() { return mobile().ads(); }

std::string text(const std::optional<engine::ResponseInfo>& info) { return info ? info->text : std::string(); }
std::string paid(const char* what, const AdValue& v) {
    return std::string(what) + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".";
}

// The game controller of the scene takes the hints; the first active one, so a reward is paid once.
void payHints() {
    for (const auto& ref : engine::findInterfaces<IRewardListener>())
        if (IRewardListener* listener = ref.get()) {
            listener->AddHints();
            return;
        }
    Log::error("Rewarded ad: no game controller in the scene takes the hints.");
}

void destroyInterstitial() {
    if (!run().interstitial) return;
    Log::info("Destroying interstitial ad.");
    run().interstitial->destroy();
    run().interstitial.reset();
}

void destroyRewarded() {
    if (!run().rewarded) return;
    Log::info("Destroying rewarded ad.");
    run().rewarded->destroy();
    run().rewarded.reset();
}

void destroyBanner() {
    if (!run().banner) return;
    Log::info("Destroying banner view.");
    run().banner->destroy();
    run().banner.reset();
}

// Declared ahead because the two sides need each other: closed handlers request a new ad, and the
// load callbacks attach the handlers.
void requestInterstitial();
void requestRewarded();

void attachInterstitialHandlers(engine::InterstitialAd& ad) {
    ad.onAdPaid = [](AdValue v) { Log::info(paid("Interstitial ad", v)); };
    ad.onAdImpressionRecorded = [] { Log::info("Interstitial ad recorded an impression."); };
    ad.onAdClicked = [] { Log::info("Interstitial ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::info("Interstitial ad full screen content opened."); };
    // The shown ad is spent, so requestInterstitial() destroys it and loads the next one; the unit
    // id comes from run(), as the script may be gone.
    ad.onAdFullScreenContentClosed = [] {
        requestInterstitial();
        Log::info("Interstitial ad full screen content closed.");
    };
    // A failed show does not reload: the ad stays in its slot until the next start() finds it used
    // and replaces it.
    ad.onAdFullScreenContentFailed = [](AdError e) {
        Log::error("Interstitial ad failed to open full screen content with error : " + e.message);
    };
}

void attachRewardedHandlers(engine::RewardedAd& ad) {
    ad.onAdPaid = [](AdValue v) { Log::info(paid("Rewarded ad", v)); };
    // The hints come when the ad is seen; a second impression of the same ad pays nothing more.
    auto paidOut = std::make_shared<bool>(false);
    // Each loaded ad gets its own flag. The shared_ptr lets copies of the handler see one value:
    // the first impression finds false, sets true and pays, the second finds true and only logs.
    ad.onAdImpressionRecorded = [paidOut] {
        if (!*paidOut) {
            *paidOut = true;
            payHints();
        }
        Log::info("Rewarded ad recorded an impression.");
    };
    ad.onAdClicked = [] { Log::info("Rewarded ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::info("Rewarded ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [] {
        requestRewarded();
        Log::info("Rewarded ad full screen content closed.");
    };
    ad.onAdFullScreenContentFailed = [](AdError e) {
        Log::error("Rewarded ad failed to open full screen content with error : " + e.message);
    };
}

// Only the latest request's ad is kept: an older one that arrives late is let go.
void requestInterstitial() {
    destroyInterstitial();
    Log::info("Loading interstitial ad.");
    // If request 4 is still in flight when 5 starts, the answer to 4 finds 5 in run(): its ad is
    // destroyed and the loading flag stays true for 5.
    const unsigned long long request = ++run().interstitialRequest;
    run().interstitialLoading = true;
    ads().loadInterstitial(run().interstitialUnit, engine::AdRequest{},
                           [request](std::shared_ptr<engine::InterstitialAd> ad, std::optional<AdError> error) {
                               if (request != run().interstitialRequest) {
                                   if (ad) ad->destroy();
                                   return;
                               }
                               // Cleared only past the number check, or a late answer would mark
                               // the newer load as finished.
                               run().interstitialLoading = false;
                               if (error) {
                                   if (ad) ad->destroy();
                                   Log::error("Interstitial ad failed to load an ad with error : " + error->message);
                                   return;
                               }
                               if (!ad) {
                                   Log::error("Unexpected error: Interstitial load event fired with null ad and null error.");
                                   return;
                               }
                               Log::info("Interstitial ad loaded with response : " + text(ad->responseInfo()));
                               run().interstitial = ad;
                               attachInterstitialHandlers(*ad);
                           });
}

// Same scheme as requestInterstitial(), with its own counter and flag, so a request of one kind
// does not outdate a load of the other.
void requestRewarded() {
    destroyRewarded();
    Log::info("Loading rewarded ad.");
    const unsigned long long request = ++run().rewardedRequest;
    run().rewardedLoading = true;
    ads().loadRewarded(run().rewardedUnit, engine::AdRequest{},
                       [request](std::shared_ptr<engine::RewardedAd> ad, std::optional<AdError> error) {
                           if (request != run().rewardedRequest) {
                               if (ad) ad->destroy();
                               return;
                           }
                           run().rewardedLoading = false;
                           if (error) {
                               if (ad) ad->destroy();
                               Log::error("Rewarded ad failed to load an ad with error : " + error->message);
                               return;
                           }
                           if (!ad) {
                               Log::error("Unexpected error: Rewarded load event fired with null ad and null error.");
                               return;
                           }
                           Log::info("Rewarded ad loaded with response : " + text(ad->responseInfo()));
                           run().rewarded = ad;
                           attachRewardedHandlers(*ad);
                       });
}

// Replaces any banner held and wires its log handlers. Nothing is loaded here; that takes a
// loadAd() call, as in LoadAd().
void createBanner() {
    Log::info("Creating banner view.");
    destroyBanner();
    auto banner = ads().createBanner(run().bannerUnit, engine::AdSize::banner(), engine::AdPosition::Top);
    // The handler is stored in the banner itself, so a shared_ptr captured in it would form a
    // cycle and keep the banner from being freed.
    std::weak_ptr<engine::BannerView> weak = banner;
    banner->onBannerAdLoaded = [weak] {
        auto b = weak.lock();
        Log::info("Banner view loaded an ad with response : " + (b ? text(b->responseInfo()) : std::string()));
    };
    banner->onBannerAdLoadFailed = [](AdError e) {
        Log::error("Banner view failed to load an ad with error : " + e.message);
    };
    banner->onAdPaid = [](AdValue v) { Log::info(paid("Banner view", v)); };
    banner->onAdImpressionRecorded = [] { Log::info("Banner view recorded an impression."); };
    banner->onAdClicked = [] { Log::info("Banner view was clicked."); };
    banner->onAdFullScreenContentOpened = [] { Log::info("Banner view full screen content opened."); };
    banner->onAdFullScreenContentClosed = [] { Log::info("Banner view full screen content closed."); };
    run().banner = banner;
    Log::info("Banner view created.");
}

const engine::FullScreenAd* held(const std::string& slot) {
    if (slot == "interstitial") return run().interstitial.get();
    if (slot == "rewarded") return run().rewarded.get();
    return nullptr;
}

}  // namespace

// A held full-screen ad is judged by the service's state for it, with every state but ready and
// showing folded into used; an empty slot is loading or none by the run's flag.
std::string Admobs::slotState(const std::string& slot) {
    if (slot == "banner") {
        if (!run().banner) return "none";
        if (mobile().bannerVisible()) return "showing";
        // Response info marks a loaded banner; without it, a load in flight separates loading from
        // a banner that was merely created.
        return run().banner->responseInfo() ? "ready" : (mobile().loadsInFlight("banner") > 0 ? "loading" : "created");
    }
    const engine::FullScreenAd* ad = held(slot);
    const bool loading = slot == "interstitial" ? run().interstitialLoading : run().rewardedLoading;
    if (!ad) return loading ? "loading" : "none";
    const std::string state = mobile().adState(ad);
    return state == "ready" || state == "showing" ? state : "used";
}

// Assigning a fresh RunState also clears testDeviceIdsFilled, so the next awake() reads the device
// ids from the settings again.
void Admobs::resetRunState() {
    run() = RunState{};
    _isInitialized.reset();
    TestDeviceIds.clear();
}

// Scene values win and the settings fill only the gaps: a timerset of 0 with 3 in the settings
// becomes 3, while a scene value of 5 stays 5.
void Admobs::awake() {
    const engine::AdSettings& settings = mobile().settings();
    if (!run().testDeviceIdsFilled) {
        TestDeviceIds = settings.testDeviceIds;
        run().testDeviceIdsFilled = true;
    }
    if (banner_adid_android.empty()) banner_adid_android = settings.bannerAdUnitId;
    if (inter_adid_android.empty()) inter_adid_android = settings.interstitialAdUnitId;
    if (reward_adid_android.empty()) reward_adid_android = settings.rewardedAdUnitId;
    if (timerset == 0) timerset = settings.timerset;
    rememberUnits();
}

// Copies this script's ids into the run, so that a reload from a closed handler needs no script;
// with several instances the last caller's ids hold.
void Admobs::rememberUnits() {
    run().interstitialUnit = inter_adid_android;
    run().rewardedUnit = reward_adid_android;
    run().bannerUnit = banner_adid_android;
}

void Admobs::start() {
    engine::AdService& service = ads();
    service.setIosAppPauseOnBackground(true);
    service.setRaiseAdEventsOnMainThread(true);
    service.setRequestConfiguration(engine::RequestConfiguration{TestDeviceIds});
    // Consent may already allow ads before the gathering below has finished; if both paths lead to
    // initialization, the second returns early.
    if (mobile().consent().canRequestAds()) InitializeGoogleMobileAds();
    InitializeGoogleMobileAdsConsent();
    // A ready ad kept from an earlier scene stays; only an empty or spent slot is loaded afresh.
    rememberUnits();
    // Slots that are ready, showing or loading are left alone, so a load begun in an earlier scene
    // is not thrown away by a new request.
    const std::string inter = slotState("interstitial"), reward = slotState("rewarded");
    if (inter == "none" || inter == "used") RequestInterstitial();
    if (reward == "none" || reward == "used") RequestRewardBasedVideo();
    loadTimer();
}

void Admobs::loadTimer() {
    if (!timer_) timer_ = stored::xtimer.get(timerset);
}

void Admobs::InitializeGoogleMobileAdsConsent() {
    Log::info("Google Mobile Ads gathering consent.");
    mobile().consent().gatherConsent([](std::optional<std::string> error) {
        engine::ConsentService& consent = mobile().consent();
        if (error) Log::error("Failed to gather consent with error: " + *error);
        else Log::info(std::string("Google Mobile Ads consent updated: ") + engine::consentStatusName(consent.consentStatus()));
        // Asked after an error too, because consent given before can still allow ads.
        if (consent.canRequestAds()) InitializeGoogleMobileAds();
    });
}

void Admobs::InitializeGoogleMobileAds() {
    if (_isInitialized.has_value()) return;
    // Set before the call, so a second caller returns early while the first is under way, and the
    // result of a callback run at once is not overwritten.
    _isInitialized = false;
    Log::info("Google Mobile Ads Initializing.");
    ads().initialize([](const engine::InitializationStatus* status) {
        if (!status) {
            Log::error("Google Mobile Ads initialization failed.");
            // Back to absent, so a later start() or consent answer can try again.
            _isInitialized.reset();
            return;
        }
        for (const auto& [name, adapter] : status->adapters)
            Log::info("Adapter " + name + " is " + engine::adapterStateName(adapter.state));
        Log::info("Google Mobile Ads initialization complete.");
        _isInitialized = true;
    });
}

// Counts one call against the gate and shows the ad when the counter runs out. With timerset 3 and
// a stored 3, the calls give 2, then 1, then 0, which shows the ad and puts 3 back. While no ad is
// ready the call returns before counting, so the counter waits.
void Admobs::ShowAds() {
    const auto& ad = run().interstitial;
    if (!ad || !ad->canShowAd()) {
        Log::error("Interstitial ad is not ready yet.");
        return;
    }
    Log::info("Showing interstitial ad.");
    // Read on first use: a trigger that starts before this script must not lose the stored counter.
    loadTimer();
    int timer = *timer_ - 1;
    if (timer <= 0) {
        ad->show();
        Log::info("Showroi");
        timer = timerset;
    }
    timer_ = timer;
    stored::xtimer.set(timer);
}

void Admobs::RewardShow() {
    const auto& ad = run().rewarded;
    if (!ad || !ad->canShowAd()) {
        Log::error("Rewarded ad is not ready yet.");
        return;
    }
    Log::info("Showing rewarded ad.");
    // This callback only logs; the hints are paid by the impression handler set in
    // attachRewardedHandlers().
    ad->show([](engine::Reward reward) {
        std::ostringstream line;
        line << "Rewarded ad granted a reward: " << reward.amount << ' ' << reward.type;
        Log::info(line.str());
    });
}

void Admobs::RequestInterstitial() {
    rememberUnits();
    requestInterstitial();
}

void Admobs::RequestRewardBasedVideo() {
    rememberUnits();
    requestRewarded();
}

void Admobs::DestroyInter() { destroyInterstitial(); }
void Admobs::DestroyRewardAd() { destroyRewarded(); }

// Makes a new banner on each call, unlike LoadAd(), which reuses the one held.
void Admobs::RequestBanner() {
    rememberUnits();
    createBanner();
}

void Admobs::LoadAd() {
    rememberUnits();
    if (!run().banner) createBanner();
    Log::info("Loading banner ad.");
    run().banner->loadAd(engine::AdRequest{});
}

void Admobs::ShowBanner() {
    if (!run().banner) return;
    Log::info("Showing banner view.");
    run().banner->show();
}

void Admobs::HideBanner() {
    if (!run().banner) return;
    Log::info("Hiding banner view.");
    run().banner->hide();
}

void Admobs::DestroyBannerAd() { destroyBanner(); }

// Silent when the slot is empty; an ad without response info logs an empty line.
void Admobs::LogResponseInfo() {
    if (run().interstitial) Log::info(text(run().interstitial->responseInfo()));
}

void Admobs::LogResponseInfoBanner() {
    if (run().banner) Log::info(text(run().banner->responseInfo()));
}

void Admobs::LogResponseInfoReward() {
    if (run().rewarded) Log::info(text(run().rewarded->responseInfo()));
}

void Admobs::OpenAdInspector() {
    Log::info("Opening ad Inspector.");
    ads().openAdInspector([](std::optional<AdError> error) {
        if (error) Log::info("Ad Inspector failed to open with error: " + error->message);
        else Log::info("Ad Inspector opened successfully.");
    });
}

void Admobs::OpenPrivacyOptions() { showPrivacyOptionsForm(); }

void Admobs::showPrivacyOptionsForm() {
    mobile().consent().showPrivacyOptionsForm([](std::optional<std::string> error) {
        if (error) Log::error("Failed to show consent privacy form with error: " + *error);
        else Log::info("Privacy form opened successfully.");
    });
}

void Admobs::OnAppStateChanged(engine::AppState state) {
    Log::info(std::string("App State is ") + engine::appStateName(state));
}
