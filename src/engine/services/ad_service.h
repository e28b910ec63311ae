// The advertising service as the game sees it: global settings, one-time initialization, interstitial,
// rewarded and banner ads with their events, and the ad inspector. Implemented by the local backend
// (local_mobile_services.h); a mobile build may install another behind the same calls. Handles are
// shared: the script and the service both hold them, and a handle whose service is gone reports that it
// cannot show and does nothing. Every callback and event arrives on the main thread, some frames after
// the call that caused it and never inside it; failures arrive as AdError values, never as exceptions.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AdError {
    int code = 0;
    std::string message;
};

// What an ad earned, as the service reports it (value in micros of the currency).
struct AdValue {
    long long value = 0;
    std::string currencyCode;
};

struct Reward {
    double amount = 0;
    std::string type;
};

// Where an ad came from; "nothing after the colon" when a load has none.
struct ResponseInfo {
    std::string text;
};

enum class AdapterState { NotReady, Ready };
const char* adapterStateName(AdapterState state);

struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;  // by adapter name
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// A plain request: no keywords, no extras.
struct AdRequest {};

enum class AdPosition { Top, Bottom };
struct AdSize {
    int width = 320, height = 50;  // density-independent units
    static AdSize banner() { return {320, 50}; }
};

enum class AppState { Foreground, Background };
const char* appStateName(AppState state);

// Events of a full-screen ad; set them after the load, before showing.
struct FullScreenAdEvents {
    std::function<void(AdValue)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(AdError)> onAdFullScreenContentFailed;
};

class FullScreenAd : public FullScreenAdEvents {
public:
    virtual ~FullScreenAd() = default;
    // Loaded, not shown yet, not destroyed, and no other full-screen card is on screen.
    virtual bool canShowAd() const = 0;
    virtual void destroy() = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // onUserEarnedReward runs when the reward is earned (the end of the countdown), never when the
    // player leaves before.
    virtual void show(std::function<void(Reward)> onUserEarnedReward) = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    std::function<void()> onBannerAdLoaded;
    std::function<void(AdError)> onBannerAdLoadFailed;
    std::function<void(AdValue)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual std::optional<ResponseInfo> responseInfo() const = 0;
};

class AdService {
public:
    using InitializeCallback = std::function<void(const InitializationStatus*)>;  // null: failed
    using InterstitialCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    using RewardedCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    using ErrorCallback = std::function<void(std::optional<AdError>)>;

    virtual ~AdService() = default;
    virtual void setIosAppPauseOnBackground(bool pause) = 0;
    virtual void setRaiseAdEventsOnMainThread(bool mainThread) = 0;
    virtual void setRequestConfiguration(RequestConfiguration configuration) = 0;
    virtual void initialize(InitializeCallback done) = 0;
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialCallback done) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedCallback done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual void openAdInspector(ErrorCallback done) = 0;

    // The current engine's service.
    static AdService& get();
};

}  // namespace engine
