// The mobile services' cards as the input interceptor the UI asks first: which buttons the keyboard focus
// moves over on each card, and which one it starts on or Escape presses.
#include <algorithm>

#include "engine/input/input_interceptor.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"

namespace engine {
namespace {

class ServiceCards final : public InputInterceptor {
public:
    explicit ServiceCards(const Services& owner) : owner_(owner) {}

    bool takeFrame(Input& input, const Viewport& view) override {
        MobileServices* mobile = owner_.mobileIfCreated();
        return mobile && mobile->beginFrame(input, view);
    }

    bool blocksScene() const override {
        const MobileServices* mobile = owner_.mobileIfCreated();
        return mobile && mobile->blocksScene();
    }

    std::vector<InterceptButton> focusButtons() const override {
        std::vector<InterceptButton> out;
        if (const MobileServices* mobile = owner_.mobileIfCreated())
            for (const ServiceButton& b : mobile->buttons())
                if (b.id != "banner") out.push_back({b.id, b.center, b.size});  // the banner is no card's
        return out;
    }

    std::string focusDefault(bool forBack) const override {
        const MobileServices* mobile = owner_.mobileIfCreated();
        if (!mobile) return "";
        const std::vector<ServiceButton> buttons = mobile->buttons();
        auto has = [&](const char* id) {
            return std::any_of(buttons.begin(), buttons.end(), [&](const ServiceButton& b) { return b.id == id; });
        };
        switch (mobile->card()) {
            case ServiceCardKind::Interstitial:
            case ServiceCardKind::Rewarded:
                return has("close") ? "close" : "";  // never the ad by default
            case ServiceCardKind::Review:
                return has("notnow") ? "notnow" : "";
            case ServiceCardKind::Consent:
                // An answer is asked for: Escape does not give one.
                return forBack || buttons.empty() ? "" : buttons.front().id;
            case ServiceCardKind::PrivacyOptions:
                // Reopened: Escape closes it, keeping the answer given.
                if (forBack) return has("close") ? "close" : "";
                return buttons.empty() ? "" : buttons.front().id;
            case ServiceCardKind::None:
                break;
        }
        return "";
    }

    void pressButton(const std::string& id) override {
        if (MobileServices* mobile = owner_.mobileIfCreated()) mobile->press(id);
    }

private:
    const Services& owner_;
};

}  // namespace

InputInterceptor& Services::cards() {
    if (!cards_) cards_ = std::make_shared<ServiceCards>(*this);
    return *cards_;
}

}  // namespace engine
