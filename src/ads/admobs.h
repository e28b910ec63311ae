// Admobs: the game's one contact with the advertising service. On start it configures the service,
// gathers consent, initializes the service once per run and loads an interstitial and a rewarded ad.
// Interstitials pass a counter gate stored under "xtimer"; a rewarded ad that is seen pays 5 hints into
// the scene's IRewardListener. The initialization flag and the three ad slots are kept for the whole run
// (shared by every instance), so an ad loaded in one scene is still there for the next one's level start.
// Every step and every failure is a log line; nothing throws.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"
#include "engine/services/ad_service.h"

ENGINE_ENUM_NAMES(engine::AppState, "Foreground", "Background");

class Admobs : public engine::Component {
public:
    // Scene values; empty ids and a timerset of 0 take the ad settings (assets/settings/ads.json).
    std::string banner_adid_android;
    std::string inter_adid_android;
    std::string reward_adid_android;
    int timerset = 0;

    // From the ad settings, when the class is first used.
    static std::vector<std::string> TestDeviceIds;
    // Absent: not started or failed; false: under way; true: done.
    static std::optional<bool> _isInitialized;

    void ShowAds();
    void RewardShow();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void DestroyInter();
    void DestroyRewardAd();
    void RequestBanner();
    void LoadAd();
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAd();
    void LogResponseInfo();
    void LogResponseInfoBanner();
    void LogResponseInfoReward();
    void OpenAdInspector();
    void OpenPrivacyOptions();
    // The consent form again (privacy options), from anywhere: the settings' button needs no ad controller.
    static void showPrivacyOptionsForm();
    void OnAppStateChanged(engine::AppState state);

    void awake() override;
    void start() override;

    // The gate counter (loaded from "xtimer" on first use), for the driver.
    std::optional<int> gateTimer() const { return timer_; }
    // Slot of the run: "none", "loading", "ready", "showing" or "used" (shown, failed to show or
    // destroyed: the next start loads afresh).
    static std::string slotState(const std::string& slot);
    // Forgets the run's state (initialization, slots); for tests that start a new engine.
    static void resetRunState();

    template <class B> static void reflect(B& b);

private:
    void InitializeGoogleMobileAdsConsent();
    static void InitializeGoogleMobileAds();
    void loadTimer();
    void rememberUnits();

    std::optional<int> timer_;
};

template <class B> void Admobs::reflect(B& b) {
    b.field("banner_adid_android", &Admobs::banner_adid_android)
        .field("inter_adid_android", &Admobs::inter_adid_android)
        .field("reward_adid_android", &Admobs::reward_adid_android)
        .field("timerset", &Admobs::timerset)
        .operation("ShowAds", &Admobs::ShowAds)
        .operation("RewardShow", &Admobs::RewardShow)
        .operation("RequestInterstitial", &Admobs::RequestInterstitial)
        .operation("RequestRewardBasedVideo", &Admobs::RequestRewardBasedVideo)
        .operation("DestroyInter", &Admobs::DestroyInter)
        .operation("DestroyRewardAd", &Admobs::DestroyRewardAd)
        .operation("RequestBanner", &Admobs::RequestBanner)
        .operation("LoadAd", &Admobs::LoadAd)
        .operation("ShowBanner", &Admobs::ShowBanner)
        .operation("HideBanner", &Admobs::HideBanner)
        .operation("DestroyBannerAd", &Admobs::DestroyBannerAd)
        .operation("LogResponseInfo", &Admobs::LogResponseInfo)
        .operation("LogResponseInfoBanner", &Admobs::LogResponseInfoBanner)
        .operation("LogResponseInfoReward", &Admobs::LogResponseInfoReward)
        .operation("OpenAdInspector", &Admobs::OpenAdInspector)
        .operation("OpenPrivacyOptions", &Admobs::OpenPrivacyOptions)
        .operation("OnAppStateChanged", &Admobs::OnAppStateChanged);
}
