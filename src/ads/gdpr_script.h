// GDPRScript: the consent service's own update-and-form sequence, run once when the script starts, with
// debug settings naming the European Economic Area and the hashed test device id of the ad settings.
// Shares nothing with Admobs but the consent service. Errors are logged at error level and end the
// sequence; the callbacks hold a handle to the script, so they do nothing once it is gone.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/services/consent_service.h"

class GDPRScript : public engine::Component {
public:
    void start() override;

    template <class B> static void reflect(B&) {}

private:
    void OnConsentInfoUpdated(std::optional<engine::FormError> error);
    void LoadConsentForm();
    void OnConsentFormLoaded(std::shared_ptr<engine::ConsentForm> form, std::optional<engine::FormError> error);

    std::shared_ptr<engine::ConsentForm> _consentForm;
};
