// The local backend of the mobile services: house ads of Pairo's own modes, a consent form and a review
// dialog, drawn above the scene by the engine. Everything it reports goes through a queue of callbacks
// that beginFrame delivers some frames after the call, on the main thread, as a network service would.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/services/mobile_services.h"
#include "engine/services/service_keys.h"
#include "engine/services/services.h"

namespace engine {
namespace {

// Frames until a callback arrives, as over a network.
constexpr int loadFrames = 4;
// These delays count beginFrame calls from the frame of the request, see later(). They keep
// calling code honest about waiting: no load, initialization or consent callback runs inside the
// call that asked for it.
constexpr int initFrames = 5;
constexpr int consentFrames = 3;
constexpr int reviewFrames = 3;
// Compared with Card::seconds, which grows by unscaled time. Scaled time would stand still here,
// because showing an ad sets the game's time scale to 0.
constexpr double interstitialCloseAfter = 3.0;  // unscaled seconds
// The reward falls due at this many seconds on screen. A rewarded card can be closed from its
// first frame, so closing it sooner ends it without the reward.
constexpr double rewardAfter = 5.0;

// The emoji is a list of code points because some pictures need a variation selector after the
// base character, such as 0x23F1 followed by 0xFE0F.
struct HouseAd {
    std::vector<uint32_t> emoji;
    const char* title;
    const char* pitch;
};
// The list must never be empty: load() takes the ad serial modulo its size, and drawing falls back
// to entry 0.
const std::vector<HouseAd>& houseAds() {
    static const std::vector<HouseAd> ads{
        {{0x1F9E9}, "Classic", "Calm pairs, level by level, on three board sizes."},
        {{0x1F4A5}, "Explosion", "One bomb clears every tile of its picture."},
        {{0x23F1, 0xFE0F}, "Time Challenge", "Every link winds the clock back up."},
        {{0x1F3AF}, "No Mistake", "One wrong pick ends the run. Stay perfect."},
        {{0x1F5FA, 0xFE0F}, "Journey", "Rooms, doors and stars: the side game of Pairo."},
    };
    return ads;
}

// An ad can be shown from Ready alone. A successful show moves it to Showing and closing the card
// to Used, while a refused show takes a Ready ad straight to Used, so a second try needs a newly
// loaded ad.
enum class AdLife { Ready, Showing, Used, Destroyed };

// What the backend keeps of each full-screen ad it handed out.
struct LocalAdCore {
    // Shared by both ad kinds as a plain base, so the service can change an ad's life and pick its
    // picture without knowing whether it is an interstitial or a rewarded ad.
    AdLife life = AdLife::Ready;
    size_t house = 0;
    std::string unitId;
    unsigned long long serial = 0;
};

class LocalMobileServices;

// Joins a public ad interface (Base) with the backend's own record of the ad. The link to the
// service is weak, so an ad the game keeps does not hold the service alive; once the service is
// gone canShowAd is false and show does nothing.
template <class Base>
class LocalFullScreenAd : public Base, public LocalAdCore {
public:
    explicit LocalFullScreenAd(std::weak_ptr<LocalMobileServices> owner) : owner_(std::move(owner)) {}
    bool canShowAd() const override;
    void destroy() override { life = AdLife::Destroyed; }
    std::optional<ResponseInfo> responseInfo() const override {
        return ResponseInfo{std::string("house ad \"") + houseAds()[house].title + "\" for unit " + unitId + ", request " +
                            std::to_string(serial)};
    }

protected:
    std::weak_ptr<LocalMobileServices> owner_;
};

class LocalInterstitial final : public LocalFullScreenAd<InterstitialAd>,
                                public std::enable_shared_from_this<LocalInterstitial> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;
    void show() override;
};

class LocalRewarded final : public LocalFullScreenAd<RewardedAd>, public std::enable_shared_from_this<LocalRewarded> {
public:
    using LocalFullScreenAd::LocalFullScreenAd;
    void show(std::function<void(Reward)> onUserEarnedReward) override;
};

// A banner is on screen only in Loaded and when not hidden. Loading it again moves it back to
// Loading, so it leaves the screen until the new result arrives.
enum class BannerLife { Created, Loading, Loaded, Failed, Destroyed };

// The service keeps no strong reference to a banner, so it disappears when the game drops its last
// pointer. Hiding is separate from the life state: a hidden banner can still load, and appears
// once show() is called.
class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner> {
public:
    LocalBanner(std::weak_ptr<LocalMobileServices> owner, std::string unitId) : owner_(std::move(owner)), unitId(std::move(unitId)) {}
    void loadAd(const AdRequest& request) override;
    void show() override { hidden = false; }
    void hide() override { hidden = true; }
    void destroy() override { life = BannerLife::Destroyed; }
    std::optional<ResponseInfo> responseInfo() const override {
        if (life != BannerLife::Loaded) return std::nullopt;
        return ResponseInfo{"house banner for unit " + unitId};
    }
    std::weak_ptr<LocalMobileServices> owner_;
    std::string unitId;
    BannerLife life = BannerLife::Created;
    bool hidden = false;
    // Cleared by each successful load and set when the impression is reported, which gives one
    // impression per load. A banner loaded while hidden reports it on the first frame it is
    // visible.
    bool impressionRaised = false;
};

class LocalConsentForm final : public ConsentForm {
public:
    explicit LocalConsentForm(std::weak_ptr<LocalMobileServices> owner) : owner_(std::move(owner)) {}
    void show(std::function<void(std::optional<FormError>)> onDismissed) override;
    // Set when the form really opens. A show refused because another card is up leaves it false,
    // so the same form can be tried again.
    bool shown = false;

private:
    std::weak_ptr<LocalMobileServices> owner_;
};

// Review flows are polled rather than called back: both calls return an operation at once, and the
// caller watches its done flag, then reads error or result.
class LocalReviewManager final : public ReviewManager {
public:
    explicit LocalReviewManager(std::weak_ptr<LocalMobileServices> owner) : owner_(std::move(owner)) {}
    std::shared_ptr<ReviewOperation> requestReviewFlow() override;
    std::shared_ptr<ReviewOperation> launchReviewFlow(std::shared_ptr<ReviewInfo> info) override;

private:
    std::weak_ptr<LocalMobileServices> owner_;
};

// The one modal card on screen.
struct Card {
    ServiceCardKind kind = ServiceCardKind::None;
    double seconds = 0;      // unscaled seconds on screen
    bool appeared = false;   // opened / impression raised
    bool rewarded = false;
    bool clicked = false;
    // Keeps the ad alive while its card is up, even if the game lets go of it. Null for consent
    // and review cards, which is how closeCard tells the two sorts apart.
    std::shared_ptr<FullScreenAd> ad;
    // Points into the object that ad owns, so it is valid exactly as long as ad is held and the
    // two must be set and cleared together.
    LocalAdCore* core = nullptr;
    std::function<void(Reward)> onReward;
    std::function<void()> onAnswered;  // consent forms, review dialog
    std::shared_ptr<ReviewOperation> review;
};

AdError makeError(int code, std::string message) { return AdError{code, std::move(message)}; }

// One object plays all the services. Calls put their results in a queue; beginFrame delivers them,
// ages the single card on screen and turns taps into activate(), and drawOverlay paints the same
// state. Consent, review and full-screen ads compete for that one card, so whatever opens one must
// check fullScreenFree first. It must be owned by a shared_ptr, because the ads, forms and
// managers it hands out get weak_from_this.
class LocalMobileServices final : public MobileServices,
                                  public AdService,
                                  public ConsentService,
                                  public ReviewService,
                                  public std::enable_shared_from_this<LocalMobileServices> {
public:
    explicit LocalMobileServices(AdSettings settings) : settings_(std::move(settings)) {}

    AdService& ads() override { return *this; }
    ConsentService& consent() override { return *this; }
    ReviewService& reviews() override { return *this; }
    const AdSettings& settings() const override { return settings_; }

    // ---- advertising ----
    void setIosAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
    void setRaiseAdEventsOnMainThread(bool) override {}  // always the main thread here
    void setRequestConfiguration(RequestConfiguration configuration) override { configuration_ = std::move(configuration); }

    // May be called repeatedly: each call is counted and gets its own callback. A service that is
    // already Done stays Done while a repeated call is under way, instead of dropping back to
    // Running.
    void initialize(InitializeCallback done) override {
        ++initializeCalls_;
        if (initState_ != InitState::Done) initState_ = InitState::Running;
        // The failure switch is read when the call is made, not when the answer arrives, so
        // changing it during the wait affects later calls only. The other calls that read a switch
        // before queueing work the same way.
        const bool fail = failures_.initialization;
        later(initFrames, [this, done, fail] {
            if (fail) {
                initState_ = InitState::Failed;
                if (done) done(nullptr);
                return;
            }
            initState_ = InitState::Done;
            InitializationStatus status;
            status.adapters["HouseAds"] = {AdapterState::Ready, "Pairo's own house ads"};
            // The status is a local, so the pointer handed over is valid only during the callback;
            // a caller that needs it longer must copy what it points to. Failure is reported as a
            // null pointer.
            if (done) done(&status);
        });
    }

    // The first matching cause wins: an empty id is reported even when the network or fill switch
    // is on too. No value means the load will succeed.
    std::optional<AdError> loadProblem(const std::string& unitId) const {
        if (unitId.empty()) return makeError(1, "invalid request: the ad unit id is empty");
        if (failures_.loadError) return makeError(2, "network error: the ad server could not be reached");
        if (failures_.noFill) return makeError(3, "no fill: no ad to show right now");
        return std::nullopt;
    }

    // Shared path of the interstitial and rewarded loads. The problem is settled now and captured,
    // while the ad itself is built on delivery, so the callback gets either an ad and no error or
    // null and an error.
    template <class Ad, class Callback>
    void load(const char* kind, const std::string& unitId, Callback done) {
        ++inFlight_[kind];
        const std::string kindName = kind;
        const std::optional<AdError> problem = loadProblem(unitId);
        later(loadFrames, [this, kindName, unitId, done, problem] {
            // Lowered before either callback runs, so a callback that asks loadsInFlight no longer
            // counts its own load, and one that starts the next load counts just that one.
            --inFlight_[kindName];
            if (problem) {
                if (done) done(nullptr, problem);
                return;
            }
            auto ad = std::make_shared<Ad>(weak_from_this());
            ad->unitId = unitId;
            ad->serial = ++serial_;
            // Rotates through the house ads: with five entries, serial 1 gives index 1, serial 5
            // gives index 0 and serial 7 gives index 2. Review requests draw from the same serial
            // counter, so an entry can be skipped.
            ad->house = static_cast<size_t>(ad->serial % houseAds().size());
            if (done) done(ad, std::nullopt);
        });
    }
    void loadInterstitial(const std::string& unitId, const AdRequest&, InterstitialCallback done) override {
        load<LocalInterstitial>("interstitial", unitId, std::move(done));
    }
    void loadRewarded(const std::string& unitId, const AdRequest&, RewardedCallback done) override {
        load<LocalRewarded>("rewarded", unitId, std::move(done));
    }

    // Size and position are ignored; the banner has one fixed place at the top of the safe area.
    // Only the banner created last is drawn, tapped and given impressions, since banner_ remembers
    // a single one.
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize, AdPosition) override {
        auto banner = std::make_shared<LocalBanner>(weak_from_this(), unitId);
        banner_ = banner;
        return banner;
    }

    void loadBanner(const std::shared_ptr<LocalBanner>& banner) {
        if (banner->life == BannerLife::Destroyed) return;
        banner->life = BannerLife::Loading;
        ++inFlight_["banner"];
        // The queue holds the banner weakly, so a pending load does not keep alive a banner the
        // game has dropped.
        std::weak_ptr<LocalBanner> weak = banner;
        const std::optional<AdError> problem = loadProblem(banner->unitId);
        later(loadFrames, [this, weak, problem] {
            // Must come before the early return below. A banner dropped or destroyed during the
            // wait gets no callback, but its load still has to leave the count.
            --inFlight_["banner"];
            auto b = weak.lock();
            if (!b || b->life == BannerLife::Destroyed) return;
            if (problem) {
                b->life = BannerLife::Failed;
                if (auto f = b->onBannerAdLoadFailed) f(*problem);
                return;
            }
            b->life = BannerLife::Loaded;
            b->impressionRaised = false;
            if (auto f = b->onBannerAdLoaded) f();
        });
    }

    void openAdInspector(ErrorCallback done) override {
        const bool fail = failures_.inspector;
        later(2, [done, fail] {
            if (!done) return;
            if (fail) done(makeError(4, "the ad inspector is not available on this device"));
            else done(std::nullopt);
        });
    }

    bool fullScreenFree() const { return card_.kind == ServiceCardKind::None; }

    // Takes over the card, or refuses and reports why one frame later. The core must belong to the
    // ad passed with it, because the card keeps a bare pointer to it and relies on the ad to keep
    // that valid.
    void showFullScreen(std::shared_ptr<FullScreenAd> ad, LocalAdCore& core, ServiceCardKind kind,
                        std::function<void(Reward)> onReward) {
        std::optional<AdError> problem;
        if (core.life != AdLife::Ready) problem = makeError(5, "the ad was already shown or destroyed");
        else if (!fullScreenFree()) problem = makeError(6, "another full-screen card is on screen");
        else if (failures_.show) problem = makeError(7, "the ad could not be shown");
        if (problem) {
            // A refused show uses up a Ready ad. One already Showing, Used or Destroyed keeps its
            // state, so a second show on the ad now on screen does not disturb it.
            if (core.life == AdLife::Ready) core.life = AdLife::Used;
            // Held weakly for the one frame of waiting: if the game drops the ad before then,
            // there is no one left to tell and the failure is silently let go.
            std::weak_ptr<FullScreenAd> weak = ad;
            later(1, [weak, problem] {
                if (auto a = weak.lock())
                    if (auto f = a->onAdFullScreenContentFailed) f(*problem);
            });
            return;
        }
        core.life = AdLife::Showing;
        card_ = Card{};
        card_.kind = kind;
        card_.ad = std::move(ad);
        card_.core = &core;
        card_.onReward = std::move(onReward);
        // Opened and impression events are not raised here; raiseAppearance does that in
        // beginFrame, which keeps them out of the game's own show() call.
        pauseGame();
    }

    // ---- consent ----
    void loadConsentState() {
        if (consentLoaded_) return;
        consentLoaded_ = true;
        const std::string stored = service_keys::consentStatus.get();
        for (ConsentStatus s : {ConsentStatus::Required, ConsentStatus::NotRequired, ConsentStatus::Obtained})
            if (stored == consentStatusName(s)) status_ = s;
    }
    // Changes memory and store together. Go through here rather than assigning status_, or the
    // next start would bring back the older status.
    void setStatus(ConsentStatus status) {
        status_ = status;
        service_keys::consentStatus.set(consentStatusName(status));
    }
    ConsentStatus consentStatus() const override {
        // The cast lets a const query do the lazy load. It changes only the cached status and the
        // flag that says it was read.
        const_cast<LocalMobileServices*>(this)->loadConsentState();
        return status_;
    }
    bool canRequestAds() const override {
        const ConsentStatus s = consentStatus();
        return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
    }
    // Applies a fresh answer to whether consent is needed. An Obtained status survives while
    // consent is still required, so the player is not asked again; if it is no longer required,
    // even Obtained becomes NotRequired.
    void refreshRequirement(bool required) {
        loadConsentState();
        if (status_ == ConsentStatus::Obtained && required) return;
        setStatus(required ? ConsentStatus::Required : ConsentStatus::NotRequired);
    }

    // Done runs after the refresh if no form is needed, and otherwise only after the player
    // answers, which can be any number of frames later. A status of Obtained from an earlier run
    // therefore finishes without a form.
    void gatherConsent(TextCallback done) override {
        const bool fail = failures_.consent;
        later(consentFrames + failures_.consentDelayFrames, [this, done, fail] {
            if (fail) {
                if (done) done(std::string("consent information could not be updated: the consent service is unreachable"));
                return;
            }
            refreshRequirement(settings_.consentRequired);
            formAvailable_ = true;
            // Tested after refreshRequirement, which may have kept Obtained or changed the status
            // to NotRequired; only Required leads to the form.
            if (status_ != ConsentStatus::Required) {
                if (done) done(std::nullopt);
                return;
            }
            showForm(ServiceCardKind::Consent, [done] {
                if (done) done(std::nullopt);
            });
        });
    }

    void showPrivacyOptionsForm(TextCallback done) override {
        const bool fail = failures_.consent;
        later(consentFrames + failures_.consentDelayFrames, [this, done, fail] {
            if (fail) {
                if (done) done(std::string("the privacy options form could not be loaded"));
                return;
            }
            showForm(ServiceCardKind::PrivacyOptions, [done] {
                if (done) done(std::nullopt);
            });
        });
    }

    // Refreshes the status but shows nothing; the caller loads and shows the form itself. Only the
    // debug settings are used from the parameters.
    void update(const ConsentRequestParameters& parameters, FormErrorCallback done) override {
        const ConsentDebugSettings debug = parameters.consentDebugSettings;
        const bool fail = failures_.consent;
        later(consentFrames + failures_.consentDelayFrames, [this, debug, done, fail] {
            if (fail) {
                if (done) done(FormError{1, "consent information could not be updated: the consent service is unreachable"});
                return;
            }
            // Debug settings count only for a listed test device; this machine is the settings' test device.
            bool required = settings_.consentRequired;
            const auto& ids = debug.testDeviceHashedIds;
            // An empty configured id never matches, so debug geography is then ignored. For a
            // listed device EEA forces consent to be required and NotEEA forces it not to be,
            // whatever the settings say.
            const bool testDevice = !settings_.hashedTestDeviceId.empty() &&
                                    std::find(ids.begin(), ids.end(), settings_.hashedTestDeviceId) != ids.end();
            if (testDevice && debug.debugGeography != DebugGeography::Disabled)
                required = debug.debugGeography == DebugGeography::EEA;
            refreshRequirement(required);
            formAvailable_ = true;
            if (done) done(std::nullopt);
        });
    }
    bool isConsentFormAvailable() const override { return formAvailable_; }
    // Needs an earlier successful update or gatherConsent, and checks for it on delivery. An
    // update called just before with the same delay is delivered first, since the queue keeps call
    // order, so this load then succeeds.
    void loadConsentForm(FormCallback done) override {
        const bool fail = failures_.consent;
        later(consentFrames + failures_.consentDelayFrames, [this, done, fail] {
            if (!done) return;
            if (fail) done(nullptr, FormError{2, "the consent form could not be loaded"});
            else if (!formAvailable_) done(nullptr, FormError{3, "no consent form: update the consent information first"});
            else done(std::make_shared<LocalConsentForm>(weak_from_this()), std::nullopt);
        });
    }
    // Unlike showForm this does not wait for a free screen: with another card up it reports an
    // error on the next frame, and the caller has to try again.
    void showConsentForm(LocalConsentForm& form, std::function<void(std::optional<FormError>)> onDismissed) {
        std::optional<FormError> problem;
        if (form.shown) problem = FormError{4, "this consent form was already shown; load a new one"};
        else if (!fullScreenFree()) problem = FormError{5, "another card is on screen"};
        if (problem) {
            later(1, [onDismissed, problem] {
                if (onDismissed) onDismissed(problem);
            });
            return;
        }
        form.shown = true;
        openCard(ServiceCardKind::Consent, [onDismissed] {
            if (onDismissed) onDismissed(std::nullopt);
        });
    }

    // A consent form waits for a full-screen ad to close before it shows.
    void showForm(ServiceCardKind kind, std::function<void()> answered) {
        if (!fullScreenFree()) {
            // Checks again each frame until the card is free. If several forms wait, the first to
            // run takes the card and the others keep waiting.
            later(1, [this, kind, answered] { showForm(kind, answered); });
            return;
        }
        openCard(kind, std::move(answered));
    }
    // Replaces the card without looking at the old one, whose callbacks would be lost, so callers
    // must have checked fullScreenFree. Game time keeps running, unlike under an ad.
    void openCard(ServiceCardKind kind, std::function<void()> answered) {
        card_ = Card{};
        card_.kind = kind;
        card_.onAnswered = std::move(answered);
    }

    // ---- review ----
    std::shared_ptr<ReviewManager> createManager() override { return std::make_shared<LocalReviewManager>(weak_from_this()); }

    // The operation is shared by the caller and the queue, so it stays valid if the caller stops
    // watching it. On success it carries an unused ReviewInfo, which launchReview accepts once.
    std::shared_ptr<ReviewOperation> requestReview() {
        auto op = std::make_shared<ReviewOperation>();
        const bool fail = failures_.reviewRequest;
        later(reviewFrames, [this, op, fail] {
            if (fail) op->error = ReviewErrorCode::ErrorRequestingFlow;
            else op->result = std::make_shared<ReviewInfo>(ReviewInfo{++serial_, false});
            op->done = true;
        });
        return op;
    }
    std::shared_ptr<ReviewOperation> launchReview(std::shared_ptr<ReviewInfo> info) {
        auto op = std::make_shared<ReviewOperation>();
        if (!info || info->used) {
            later(reviewFrames, [op] {
                op->error = ReviewErrorCode::InvalidReviewInfo;
                op->done = true;
            });
            return op;
        }
        // Marked at once, before the outcome is known. Launching twice with one info gives
        // InvalidReviewInfo the second time, even if the first launch fails.
        info->used = true;
        const bool fail = failures_.reviewLaunch;
        later(reviewFrames, [this, op, fail] { launchNow(op, fail); });
        return op;
    }
    // Finishes the operation in one of three ways: with an error, at once for a player who has
    // already rated, or when the dialog closes. Neither the rating nor a refusal is reported to
    // the caller.
    void launchNow(std::shared_ptr<ReviewOperation> op, bool fail) {
        if (fail) {
            op->error = ReviewErrorCode::ErrorLaunchingFlow;
            op->done = true;
            return;
        }
        // Like a store's quota: once rated, the dialog is not shown again; the flow still ends well.
        if (service_keys::reviewRated.get()) {
            op->done = true;
            return;
        }
        if (!fullScreenFree()) {
            // Passes false because a requested failure was dealt with on the first try. The rated
            // flag is read again on each retry.
            later(1, [this, op] { launchNow(op, false); });
            return;
        }
        openCard(ServiceCardKind::Review, [op] { op->done = true; });
        card_.review = op;
    }

    // ---- frame ----
    bool beginFrame(Input& input, const Viewport& view) override {
        view_ = view;
        // Added before delivery, so a card opened by a callback in this frame starts at 0 seconds
        // and is not charged for time before it existed.
        if (card_.kind != ServiceCardKind::None) card_.seconds += Time::unscaledDeltaTime();
        deliverDue();
        raiseAppearance();
        if (card_.kind == ServiceCardKind::Rewarded && !card_.rewarded && card_.seconds >= rewardAfter) {
            // Set before the handler runs, so the reward is given once per card even if the
            // handler calls back into the service.
            card_.rewarded = true;
            if (auto f = card_.onReward) f(settings_.reward);
        }
        raiseBannerImpression();

        bool took = false;
        if (input.pressedThisFrame()) {
            // A tap counts only if press and release fall on the same button; sliding off before
            // letting go cancels it. The button's id is remembered rather than its index, because
            // the list can change between the two.
            pressed_ = hit(input.position());
            took = !pressed_.empty();
        }
        if (input.releasedThisFrame()) {
            const std::string released = hit(input.position());
            took = took || !pressed_.empty();
            if (!pressed_.empty() && released == pressed_) activate(released);
            pressed_.clear();
        } else if (!input.held()) {
            // Forgets a press whose release was never seen, so a later release cannot complete it.
            pressed_.clear();
        }
        return took || blocksScene();
    }
    bool blocksScene() const override { return card_.kind != ServiceCardKind::None; }
    // Tells how long nothing will change by itself: 0 while an ad counts, a callback waits or a
    // banner impression is due, and infinity when only input can change anything.
    double quietFor() const override {
        auto b = banner_.lock();
        const bool impressionDue = b && b->life == BannerLife::Loaded && !b->hidden && !b->impressionRaised;
        // An ad's card shows its seconds; the consent, privacy and review cards wait for a tap.
        const bool counting = card_.kind == ServiceCardKind::Interstitial || card_.kind == ServiceCardKind::Rewarded;
        return counting || !due_.empty() || impressionDue ? 0 : std::numeric_limits<double>::infinity();
    }

    ServiceCardKind card() const override { return card_.kind; }
    double cardSeconds() const override { return card_.seconds; }
    const FullScreenAd* cardAd() const override { return card_.ad.get(); }
    const char* adState(const FullScreenAd* ad) const override {
        // A cross-cast from the public interface to the backend's record. It gives null for a null
        // pointer and for an ad of another backend, and both read as "unknown".
        const auto* core = dynamic_cast<const LocalAdCore*>(ad);
        if (!core) return "unknown";
        switch (core->life) {
            case AdLife::Ready: return "ready";
            case AdLife::Showing: return "showing";
            case AdLife::Used: return "used";
            case AdLife::Destroyed: break;
        }
        return "destroyed";
    }
    bool bannerVisible() const override {
        auto b = banner_.lock();
        return b && b->life == BannerLife::Loaded && !b->hidden;
    }
    InitState initState() const override { return initState_; }
    int initializeCalls() const override { return initializeCalls_; }
    int loadsInFlight(const std::string& kind) const override {
        auto it = inFlight_.find(kind);
        return it == inFlight_.end() ? 0 : it->second;
    }
    ServiceFailures& failures() override { return failures_; }

    // The calm cards (consent, review) grow on an upright screen to nearly its width and on a short one to
    // nearly its height; the full-screen ad cards and the banner keep to the window's edges.
    float cardZoom() const {
        const bool calm = card_.kind == ServiceCardKind::Consent || card_.kind == ServiceCardKind::PrivacyOptions ||
                          card_.kind == ServiceCardKind::Review;
        if (!calm) return 1;
        if (view_.upright()) return card_.kind == ServiceCardKind::Review ? 2.12f : 1.65f;
        if (view_.wide()) return card_.kind == ServiceCardKind::Review ? 1.6f : 1.5f;
        return 1;
    }

    // The buttons as touched. Upright, the consent card's Accept goes from centre y -90 and size
    // 620 by 135 to centre y -148.5 and size 1023 by 222.75 at zoom 1.65.
    std::vector<ServiceButton> buttons() const override {
        std::vector<ServiceButton> out = cardButtons();
        if (const float zoom = cardZoom(); zoom != 1)
            for (ServiceButton& b : out) b = {b.id, b.label, b.center * zoom, b.size * zoom};
        return out;
    }
    // The buttons as the card is drawn, before the zoom.
    std::vector<ServiceButton> cardButtons() const {
        std::vector<ServiceButton> out;
        switch (card_.kind) {
            case ServiceCardKind::Interstitial:
            case ServiceCardKind::Rewarded: {
                // An interstitial gets its close button after three seconds; a rewarded ad has it
                // from the start. Taps and press() both look in this list, so leaving the button
                // out is what prevents an early close.
                const bool closable = card_.kind == ServiceCardKind::Rewarded || card_.seconds >= interstitialCloseAfter;
                if (closable) out.push_back({"close", "\u2715", closeCorner(), {80, 80}});
                out.push_back({"open", card_.clicked ? "On the home screen" : "Play it", {0, -330}, {440, 110}});
                break;
            }
            case ServiceCardKind::Consent:
            case ServiceCardKind::PrivacyOptions:
                // Upright the two answers stack, each as wide as the card allows.
                if (view_.upright()) {
                    out.push_back({"accept", "Accept", {0, -90}, {620, 135}});
                    out.push_back({"decline", "Decline", {0, -240}, {620, 135}});
                    if (!settings_.privacyUrl.empty()) out.push_back({"privacy", "Privacy policy", {0, -370}, {360, 135}});
                    if (card_.kind == ServiceCardKind::PrivacyOptions) out.push_back({"close", "\u2715", {480, 370}, {100, 100}});
                    break;
                }
                out.push_back({"accept", "Accept", {-210, -170}, {360, 110}});
                out.push_back({"decline", "Decline", {210, -170}, {360, 110}});
                // A thumb-high touch area round the link's one line.
                if (!settings_.privacyUrl.empty()) out.push_back({"privacy", "Privacy policy", {0, -280}, {320, 100}});
                // Reopened, the form keeps the answer given unless another is chosen.
                // Sideways the card's zoom alone leaves the corner's close under a thumb's width.
                if (card_.kind == ServiceCardKind::PrivacyOptions) {
                    const float side = view_.wide() ? 90.0f : 80.0f;
                    out.push_back({"close", "\u2715", {480, 250}, {side, side}});
                }
                break;
            case ServiceCardKind::Review:
                // Star centres run from x -240 to 240 in steps of 120, and a width of 104 leaves
                // 16 units between them. activate() reads the rating from the last character of
                // the id, so ratings must stay single digits.
                for (int i = 0; i < 5; ++i)
                    out.push_back({"star" + std::to_string(i + 1), std::to_string(i + 1), {-240.0f + 120.0f * i, -10}, {104, 104}});
                out.push_back({"notnow", "Not now", {0, -160}, {300, 110}});
                break;
            case ServiceCardKind::None: break;
        }
        // Offered only when no card is up, so an open card hides the banner and takes its taps.
        // With its centre 48 below the safe edge and a height of 90, its top lies 3 units inside.
        if (card_.kind == ServiceCardKind::None && bannerVisible()) out.push_back({"banner", "", {0, view_.safeCanvasRect().max().y - 48}, {640, 90}});
        return out;
    }

    void drawOverlay(Renderer& renderer, const Viewport& view) override;
    // Where a full-screen card's close button (or its countdown) sits: the safe area's top-right corner.
    Vec2 closeCorner() const { return view_.safeCanvasRect().max() - Vec2{100, 100}; }
    std::string cardAnswer() const override { return card_.kind == ServiceCardKind::PrivacyOptions ? answerGiven() : ""; }
    // The consent answer the store holds, as the form's buttons name it; "" before one is given.
    std::string answerGiven() const {
        if (status_ != ConsentStatus::Obtained) return "";
        return service_keys::personalizedAds.get() ? "Accept" : "Decline";
    }

    // Works on any button currently offered, without a pointer. An id that is not in the list is
    // ignored, so a close that has not appeared yet cannot be pressed. Handlers run inside this
    // call.
    void press(const std::string& id) override {
        const std::vector<ServiceButton> list = buttons();
        if (std::any_of(list.begin(), list.end(), [&](const ServiceButton& b) { return b.id == id; })) activate(id);
    }

    // Presses a button of the card as a tap would (after the pointer reached it).
    void activate(const std::string& id);

private:
    // Queues work for the beginFrame that runs this many frames from now: 4 frames asked for at
    // frame 100 means frame 104. Zero or less becomes 1, so nothing is delivered in the frame that
    // queued it.
    void later(int frames, std::function<void()> run) {
        due_.push_back({Time::frameCount() + static_cast<uint64_t>(std::max(frames, 1)), std::move(run)});
    }
    void deliverDue() {
        const uint64_t now = Time::frameCount();
        // Due entries are moved out before any of them runs, because a callback may call later(),
        // and adding to due_ during the loop would invalidate its iterators. Entries due together
        // run in the order they were queued.
        std::vector<std::function<void()>> ready;
        for (auto it = due_.begin(); it != due_.end();) {
            if (it->frame <= now) {
                ready.push_back(std::move(it->run));
                it = due_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& run : ready) run();
    }
    void raiseAppearance() {
        if (card_.appeared || !card_.ad) return;
        // Set before the handlers, so these events come once per card even if a handler closes it;
        // closeCard then sees that they were already raised.
        card_.appeared = true;
        std::shared_ptr<FullScreenAd> ad = card_.ad;  // a handler may destroy the script's hold on it
        if (auto f = ad->onAdFullScreenContentOpened) f();
        if (auto f = ad->onAdImpressionRecorded) f();
        if (auto f = ad->onAdPaid) f(AdValue{0, "USD"});
    }
    void raiseBannerImpression() {
        auto b = banner_.lock();
        if (!b || b->life != BannerLife::Loaded || b->hidden || b->impressionRaised) return;
        b->impressionRaised = true;
        if (auto f = b->onAdImpressionRecorded) f();
        if (auto f = b->onAdPaid) f(AdValue{0, "USD"});
    }
    // Returns the id of the button under the pointer, or an empty string. Edges count as inside,
    // and the earlier button wins where areas overlap: upright, Decline reaches down to -307.5 and
    // the privacy link up to -302.5 before zoom, and that strip goes to Decline.
    std::string hit(Vec2 pixelsYUp) const {
        const Vec2 world = canvasMapping(view_.output).toWorld(view_.toOutput(pixelsYUp));
        for (const auto& b : buttons())
            if (std::fabs(world.x - b.center.x) <= b.size.x / 2 && std::fabs(world.y - b.center.y) <= b.size.y / 2)
                return b.id;
        return {};
    }
    void closeCard() {
        Card closed = std::move(card_);
        // The screen is freed before any callback runs, so a handler may open the next card at
        // once. The closed card lives on as a local, which keeps its ad and callbacks valid until
        // the end.
        card_ = Card{};
        if (closed.ad) {
            raiseAppearanceOf(closed);
            if (closed.core) closed.core->life = AdLife::Used;
            // Game time is restored before the closed handler. A handler that shows another ad
            // then saves the real time scale, not the 0 set for this ad.
            resumeGame();
            if (auto f = closed.ad->onAdFullScreenContentClosed) f();
            return;
        }
        if (auto f = closed.onAnswered) f();
    }
    // A card closed before its first frame still counts as seen.
    void raiseAppearanceOf(Card& closed) {
        if (closed.appeared) return;
        closed.appeared = true;
        if (auto f = closed.ad->onAdFullScreenContentOpened) f();
        if (auto f = closed.ad->onAdImpressionRecorded) f();
        if (auto f = closed.ad->onAdPaid) f(AdValue{0, "USD"});
    }
    // The game stands still under a full-screen ad, as an app does behind another activity.
    void pauseGame() {
        // Remembers the scale in force, which may be 0 if the game had already paused itself; the
        // ad then leaves it paused.
        savedTimeScale_ = Time::timeScale();
        paused_ = true;
        Time::setTimeScale(0);
    }
    void resumeGame() {
        if (!paused_) return;
        paused_ = false;
        // Restores only if the scale is still 0. A game that set 0.5 while the ad was up keeps its
        // 0.5.
        if (Time::timeScale() == 0) Time::setTimeScale(savedTimeScale_);
    }

    struct Due {
        uint64_t frame;
        std::function<void()> run;
    };
    AdSettings settings_;
    ServiceFailures failures_;
    RequestConfiguration configuration_;
    bool pauseOnBackground_ = false;
    InitState initState_ = InitState::NotStarted;
    int initializeCalls_ = 0;
    // Keyed "interstitial", "rewarded" and "banner". Raised when a load is asked for and lowered
    // when it is delivered, whether it succeeds or fails.
    std::map<std::string, int> inFlight_;
    unsigned long long serial_ = 0;
    // Callbacks here capture the service by bare pointer, which works because the service itself
    // owns the queue. They must not be handed to anything that can outlive it.
    std::vector<Due> due_;
    Card card_;
    std::weak_ptr<LocalBanner> banner_;
    std::string pressed_;
    // Starts with the reference canvas so that buttons can be asked for before the first frame.
    // beginFrame and drawOverlay replace it with the real view.
    Viewport view_{referenceCanvasSize, {}};
    bool consentLoaded_ = false;
    // Turned on by a successful gatherConsent or update and never turned off again. It is not
    // stored, so each start needs a new update.
    bool formAvailable_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    float savedTimeScale_ = 1;
    bool paused_ = false;

    friend class LocalBanner;
};

// Defined after the service because it calls into it. It checks the ad's own state and the free
// screen but not the show failure switch, so a true answer can still be followed by a failed show.
template <class Base>
bool LocalFullScreenAd<Base>::canShowAd() const {
    auto owner = owner_.lock();
    return owner && life == AdLife::Ready && owner->fullScreenFree();
}

void LocalInterstitial::show() {
    if (auto owner = owner_.lock()) owner->showFullScreen(shared_from_this(), *this, ServiceCardKind::Interstitial, {});
}

void LocalRewarded::show(std::function<void(Reward)> onUserEarnedReward) {
    if (auto owner = owner_.lock())
        owner->showFullScreen(shared_from_this(), *this, ServiceCardKind::Rewarded, std::move(onUserEarnedReward));
}

void LocalBanner::loadAd(const AdRequest&) {
    if (auto owner = owner_.lock()) owner->loadBanner(shared_from_this());
}

void LocalConsentForm::show(std::function<void(std::optional<FormError>)> onDismissed) {
    if (auto owner = owner_.lock()) owner->showConsentForm(*this, std::move(onDismissed));
}

std::shared_ptr<ReviewOperation> LocalReviewManager::requestReviewFlow() {
    if (auto owner = owner_.lock()) return owner->requestReview();
    // With the service gone, nothing would ever complete an operation, so the caller gets one that
    // is already done with an error instead of waiting for ever.
    auto op = std::make_shared<ReviewOperation>();
    op->done = true;
    op->error = ReviewErrorCode::PlayStoreNotFound;
    return op;
}

std::shared_ptr<ReviewOperation> LocalReviewManager::launchReviewFlow(std::shared_ptr<ReviewInfo> info) {
    if (auto owner = owner_.lock()) return owner->launchReview(std::move(info));
    auto op = std::make_shared<ReviewOperation>();
    op->done = true;
    op->error = ReviewErrorCode::PlayStoreNotFound;
    return op;
}

// Carries out a button's action and calls the game's handlers directly, not through the queue. It
// does not check that the button is on offer; hit() and press() do that by looking in buttons()
// first.
void LocalMobileServices::activate(const std::string& id) {
    if (id == "banner") {
        if (auto b = banner_.lock())
            if (auto f = b->onAdClicked) f();
        return;
    }
    switch (card_.kind) {
        case ServiceCardKind::Interstitial:
        case ServiceCardKind::Rewarded:
            if (id == "close") {
                closeCard();
            } else if (id == "open" && card_.ad) {
                card_.clicked = true;
                // A local hold on the ad, since its click handler may lead to the card being
                // closed and the ad released while the handler is still running.
                std::shared_ptr<FullScreenAd> ad = card_.ad;
                if (auto f = ad->onAdClicked) f();
            }
            break;
        case ServiceCardKind::Consent:
        case ServiceCardKind::PrivacyOptions:
            if (id == "accept" || id == "decline") {
                // Both the choice and the status are stored before closeCard, because closing runs
                // the waiting callback, which may ask canRequestAds straight away.
                service_keys::personalizedAds.set(id == "accept");
                setStatus(ConsentStatus::Obtained);
                closeCard();
            } else if (id == "privacy") {
                Services::get().openUrl(settings_.privacyUrl);
            } else if (id == "close" && card_.kind == ServiceCardKind::PrivacyOptions) {
                closeCard();
            }
            break;
        case ServiceCardKind::Review:
            if (id.rfind("star", 0) == 0) {
                // "star4" gives 4. Four or five stars open the store page if one is set; any
                // rating marks the player as having rated, while "Not now" leaves that unset, so a
                // later review flow can ask again.
                const int rating = id.back() - '0';
                service_keys::reviewRated.set(true);
                if (rating >= 4 && !settings_.storeUrl.empty()) Services::get().openUrl(settings_.storeUrl);
                closeCard();
            } else if (id == "notnow") {
                closeCard();
            }
            break;
        case ServiceCardKind::None: break;
    }
}

// ---- drawing (canvas units: origin at the centre, y up) ----

struct Painter {
    Renderer& r;
    const ViewMapping& v;
    Rect screen;  // the whole output in canvas units
    Rect safe;    // the part clear of a notch
    float alpha = 1;
    void rect(Vec2 c, Vec2 s, Color top, Color bottom) const {
        top.a *= alpha;
        bottom.a *= alpha;
        r.drawGradientRect(v.toPixels(c), s * v.pixelsPerUnit, top, bottom);
    }
    void shape(const Picture& p, Vec2 c, Vec2 s, Color tint) const {
        PictureDraw d;
        d.center = v.toPixels(c);
        d.size = s * v.pixelsPerUnit;
        tint.a *= alpha;
        d.tint = tint;
        r.drawPicture(p, d);
    }
    void text(const std::string& t, Vec2 c, Vec2 box, float size, Color color, bool bold = false,
              TextAlign align = TextAlign::Center) const {
        TextDraw d;
        d.center = v.toPixels(c);
        d.boxSize = box * v.pixelsPerUnit;
        d.pixelSize = size * v.pixelsPerUnit;
        d.face = bold ? FontFace::Bold : FontFace::Regular;
        d.align = align;
        color.a *= alpha;
        d.color = color;
        r.drawText(t, d);
    }
};

// This and the next four shapes are built on first use and shared from then on, with colour and
// size supplied for each draw.
const Picture& roundRect() {
    static const Picture p = Picture::shape(ShapeKind::RoundRect, 0.09f, 0, 0, "service-card");
    return p;
}
const Picture& pill() {
    static const Picture p = Picture::shape(ShapeKind::RoundRect, 0.5f, 0, 0, "service-pill");
    return p;
}
const Picture& circle() {
    static const Picture p = Picture::shape(ShapeKind::Circle, 0, 0, 0, "service-circle");
    return p;
}
const Picture& ring() {
    static const Picture p = Picture::shape(ShapeKind::Ring, 0, 0.12f, 0, "service-ring");
    return p;
}
const Picture& glow() {
    static const Picture p = Picture::shape(ShapeKind::Circle, 0, 0, 0.5f, "service-glow");
    return p;
}

const Color ivory = Color::hex(0xFFF6E5);
const Color navy = Color::hex(0x1B1F4B);
const Color teal = Color::hex(0x0E3B43);
const Color gold = Color::hex(0xFFC83D);
const Color cyan = Color::hex(0x3FE0FF);

void drawAdTag(const Painter& p, Vec2 c) {
    p.shape(pill(), c, {92, 50}, gold);
    p.text("Ad", c, {92, 50}, 28, navy, true);
}

void drawButton(const Painter& p, const ServiceButton& b, Color fill, Color label, float fontSize = 40) {
    p.shape(pill(), b.center + Vec2{0, -6}, b.size, Color{0, 0, 0, 0.3f});
    p.shape(pill(), b.center, b.size, fill);
    p.text(b.label, b.center, b.size, fontSize, label, true);
}

const ServiceButton* findButton(const std::vector<ServiceButton>& buttons, const std::string& id) {
    for (const auto& b : buttons)
        if (b.id == id) return &b;
    return nullptr;
}

// Rounds up, so a countdown shows 3 for 2.2 seconds left and reaches 0 only when the time is up.
// Negative time also shows as 0.
std::string wholeSeconds(double s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s)))); }

// The list passed in decides the corner: with a close button it draws the button, without one the
// countdown in the same place. It must hold the unzoomed buttons, as the painter already scales.
void drawFullScreenAd(const Painter& p, const Card& card, const std::vector<ServiceButton>& buttons,
                      const AdSettings& settings, Vec2 closeAt) {
    const HouseAd& house = houseAds()[card.core ? card.core->house : 0];
    p.rect(p.screen.center, p.screen.size, teal, navy);
    p.shape(glow(), {0, 150}, {900, 900}, Color{cyan.r, cyan.g, cyan.b, 0.18f});
    p.shape(Picture::emoji(house.emoji), {0, 170}, {330, 330}, Color::white());
    p.text(card.kind == ServiceCardKind::Rewarded ? std::string("Pairo: ") + house.title : std::string(house.title),
           {0, -70}, {1600, 100}, 80, ivory, true);
    p.text(house.pitch, {0, -160}, {1600, 60}, 40, Color{ivory.r, ivory.g, ivory.b, 0.85f});
    drawAdTag(p, {p.safe.min().x + 100, p.safe.max().y - 70});
    if (const ServiceButton* open = findButton(buttons, "open")) drawButton(p, *open, gold, navy);
    if (const ServiceButton* close = findButton(buttons, "close")) {
        p.shape(circle(), close->center, close->size, Color{0, 0, 0, 0.45f});
        p.shape(ring(), close->center, close->size, ivory);
        p.text(close->label, close->center, close->size, 40, ivory, true);
    } else {
        // The close button's place shows how long until it comes.
        const Vec2 at = closeAt;
        p.shape(ring(), at, {80, 80}, Color{ivory.r, ivory.g, ivory.b, 0.5f});
        p.text(wholeSeconds(interstitialCloseAfter - card.seconds), at, {80, 80}, 36, ivory, true);
    }
    if (card.kind == ServiceCardKind::Rewarded) {
        const Vec2 at{0, 440};
        p.shape(pill(), at, {560, 90}, Color{0, 0, 0, 0.45f});
        const std::string line = card.rewarded ? "Reward earned: " + [&] {
            std::ostringstream s;
            s << settings.reward.amount << ' ' << settings.reward.type;
            return s.str();
        }() : "Reward in " + wholeSeconds(rewardAfter - card.seconds) + " s";
        p.text(line, at, {540, 90}, 40, card.rewarded ? gold : ivory, true);
        // A bar that fills over the countdown.
        const float done = static_cast<float>(std::min(1.0, card.seconds / rewardAfter));
        p.rect({0, 380}, {520, 10}, Color{1, 1, 1, 0.2f}, Color{1, 1, 1, 0.2f});
        if (done > 0) p.rect({-260 + 260 * done, 380}, {520 * done, 10}, gold, gold);
    }
}

// Dims the whole screen, then stacks a shadow, a slightly larger light rim and the navy card. The
// later layers cover the earlier ones, so the order matters.
void drawPanel(const Painter& p, Vec2 size) {
    p.rect(p.screen.center, p.screen.size, Color{0, 0, 0, 0.55f}, Color{0, 0, 0, 0.55f});
    p.shape(roundRect(), {0, -8}, size + Vec2{0, 8}, Color{0, 0, 0, 0.35f});
    p.shape(roundRect(), {0, 0}, size + Vec2{6, 6}, Color{ivory.r, ivory.g, ivory.b, 0.45f});
    p.shape(roundRect(), {0, 0}, size, navy);
}

// answer: the answer given before, for a reopened form ("" when none was given).
void drawConsent(const Painter& p, const Card& card, const std::vector<ServiceButton>& buttons, bool upright,
                 const std::string& answer) {
    // Upright the card is taller: the answers stack under the text, and the note is set larger.
    const float lift = upright ? 120 : 0;
    drawPanel(p, {1120, upright ? 900.0f : 660.0f});
    p.shape(Picture::emoji({0x1F6E1, 0xFE0F}), {0, 225 + lift}, {110, 110}, Color::white());
    p.text(card.kind == ServiceCardKind::PrivacyOptions ? "Privacy options" : "Your privacy", {0, 125 + lift},
           {1000, 90}, 64, ivory, true);
    const Color body{ivory.r, ivory.g, ivory.b, 0.9f};
    p.text("Pairo is free and shows a few ads.", {0, 45 + lift}, {1040, 50}, 36, body);
    p.text("May we use data from this device to choose them?", {0, -5 + lift}, {1040, 50}, 36, body);
    if (card.kind == ServiceCardKind::PrivacyOptions && !answer.empty())
        p.text("Your answer now: " + answer + ". Close keeps it.", {0, -65 + lift}, {1040, 44}, upright ? 36 : 30,
               gold, true);
    else
        p.text("You can change your answer any time in Privacy options.", {0, -65 + lift}, {1040, 44},
               upright ? 36 : 28, Color{ivory.r, ivory.g, ivory.b, 0.7f});
    for (const char* id : {"accept", "decline"})
        if (const ServiceButton* b = findButton(buttons, id)) {
            // The answer given before is marked by a gold rim.
            const bool given = (answer == "Accept") == (std::string(id) == "accept") && !answer.empty();
            if (given && card.kind == ServiceCardKind::PrivacyOptions) p.shape(pill(), b->center, b->size + Vec2{16, 16}, gold);
            drawButton(p, *b, ivory, navy);
        }
    if (const ServiceButton* link = findButton(buttons, "privacy")) {
        p.text(link->label, link->center, link->size, 32, cyan, true);
        // The underline spans the words as drawn.
        const float width = p.r.measureText(link->label, 32 * p.v.pixelsPerUnit, FontFace::Bold).x / p.v.pixelsPerUnit;
        p.rect(link->center + Vec2{0, -22}, {width > 0 ? width : 220, 3}, cyan, cyan);
    }
    if (const ServiceButton* close = findButton(buttons, "close")) {
        p.shape(circle(), close->center, close->size, Color{0, 0, 0, 0.35f});
        p.shape(ring(), close->center, close->size, ivory);
        p.text(close->label, close->center, close->size, 40, ivory, true);
    }
}

void drawReview(const Painter& p, const std::vector<ServiceButton>& buttons) {
    drawPanel(p, {900, 560});
    p.text("Enjoying Pairo?", {0, 180}, {820, 90}, 64, ivory, true);
    p.text("Tap a star to rate it.", {0, 105}, {820, 50}, 34, Color{ivory.r, ivory.g, ivory.b, 0.85f});
    // Star positions come from the button list, so picture and touch area stay together. The glow
    // is 1.3 times the button's size and drawn first, so it lies behind the star.
    for (const auto& b : buttons)
        if (b.id.rfind("star", 0) == 0) {
            p.shape(glow(), b.center, b.size * 1.3f, Color{gold.r, gold.g, gold.b, 0.25f});
            p.shape(Picture::emoji({0x2B50}), b.center, b.size * 0.9f, Color::white());
        }
    if (const ServiceButton* later = findButton(buttons, "notnow")) drawButton(p, *later, Color{1, 1, 1, 0.14f}, ivory, 36);
}

void drawBanner(const Painter& p, const ServiceButton& b) {
    p.shape(roundRect(), b.center + Vec2{0, -4}, b.size, Color{0, 0, 0, 0.3f});
    p.shape(roundRect(), b.center, b.size, ivory);
    p.shape(Picture::emoji({0x1F5FA, 0xFE0F}), b.center + Vec2{-265, 0}, {58, 58}, Color::white());
    p.text("Pairo Journey: rooms and stars", b.center + Vec2{0, 0}, {400, 60}, 25, navy, true);
    p.shape(pill(), b.center + Vec2{278, 0}, {60, 34}, gold);
    p.text("Ad", b.center + Vec2{278, 0}, {60, 34}, 21, navy, true);
}

void LocalMobileServices::drawOverlay(Renderer& renderer, const Viewport& view) {
    // Must come first: cardZoom, cardButtons and closeCorner below all read view_, and an older
    // view would lay the card out for another window size.
    view_ = view;
    ViewMapping canvas = canvasMapping(view.output);
    // The zoom is applied to the scale here, so the list below comes from cardButtons. Using
    // buttons() would enlarge the buttons twice.
    canvas.pixelsPerUnit *= cardZoom();
    const Painter p{renderer, canvas, view.canvasRect(), view.safeCanvasRect()};
    const std::vector<ServiceButton> list = cardButtons();
    switch (card_.kind) {
        case ServiceCardKind::Interstitial:
        case ServiceCardKind::Rewarded: drawFullScreenAd(p, card_, list, settings_, closeCorner()); break;
        case ServiceCardKind::Consent:
        case ServiceCardKind::PrivacyOptions: drawConsent(p, card_, list, view.upright(), answerGiven()); break;
        case ServiceCardKind::Review: drawReview(p, list); break;
        case ServiceCardKind::None:
            // The list holds a banner entry only while one is loaded and not hidden, so this
            // lookup also decides whether anything is drawn.
            if (const ServiceButton* b = findButton(list, "banner")) drawBanner(p, *b);
            break;
    }
}

}  // namespace

// make_shared is required, not just convenient: without a shared owner weak_from_this would be
// empty, and the ads, forms and managers handed out would act as if the service were gone.
std::shared_ptr<MobileServices> makeLocalMobileServices(AdSettings settings) {
    return std::make_shared<LocalMobileServices>(std::move(settings));
}

}  // namespace engine
