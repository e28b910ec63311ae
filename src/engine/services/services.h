// Things outside the game behind one interface: opening a link, the application identifier, sharing a
// text, and the mobile services (ads, consent, review; mobile_services.h). The desktop opens links with
// SDL (never a shell) and shares to the clipboard with an on-screen notice; the headless one only
// records what was asked, for tests and the driver.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class InputInterceptor;
class MobileServices;

class Services {
public:
    virtual ~Services() = default;
    // Only http(s) and mailto/market links are opened; anything else is refused with an error line.
    virtual bool openUrl(const std::string& url) = 0;
    virtual std::string applicationId() const = 0;
    virtual bool shareText(const std::string& subject, const std::string& text) = 0;
    // A short buzz of the device for a game event, where it has one (a phone's browser); none elsewhere.
    enum class Buzz { Link, WrongPick, Win };
    virtual void vibrate(Buzz) {}
    static constexpr const char* vibrationKey = "Vibration";
    // Whether a buzz is on when the player has not said ("Vibration"): where the device is a touch screen.
    virtual bool vibrationByDefault() const { return false; }
    bool vibrationOn() const;
    // Full screen that the game itself may ask for (the browser's page); the desktop window has its own.
    virtual bool offersFullScreen() const { return false; }
    virtual bool fullScreen() const { return false; }
    virtual void setFullScreen(bool) {}
    // A short notice for the player (drawn by the interface layer for a few seconds).
    const std::string& notice() const { return notice_; }
    double noticeUntil() const { return noticeUntil_; }
    // What was asked so far, oldest first ("open <url>", "share <text>").
    const std::vector<std::string>& requests() const { return requests_; }
    // A notice that stays on screen over every scene for the whole run (for instance that progress cannot
    // be saved, and why); empty shows none.
    void setLastingNotice(std::string text) { lastingNotice_ = std::move(text); }
    const std::string& lastingNotice() const { return lastingNotice_; }

    static bool isSafeUrl(const std::string& url);
    static Services& get();

    // Ads, consent and review: the local backend (settings from the engine's assets folder), created on
    // first use, unless another was installed. mobileIfCreated() is null until then.
    MobileServices& mobile();
    MobileServices* mobileIfCreated() const { return mobile_.get(); }
    void setMobile(std::shared_ptr<MobileServices> mobile) { mobile_ = std::move(mobile); }
    // The mobile services' cards as the UI's input interceptor (service_cards.cpp): while none has been
    // created, it takes nothing.
    InputInterceptor& cards();

protected:
    void record(std::string request) { requests_.push_back(std::move(request)); }
    void showNotice(std::string text, double until) { notice_ = std::move(text); noticeUntil_ = until; }

private:
    std::vector<std::string> requests_;
    std::string notice_;
    double noticeUntil_ = 0;
    std::shared_ptr<MobileServices> mobile_;
    std::shared_ptr<InputInterceptor> cards_;
    std::string lastingNotice_;
};

std::unique_ptr<Services> makeHeadlessServices(std::string applicationId);

}  // namespace engine
