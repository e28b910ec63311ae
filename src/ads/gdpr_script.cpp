/*
 * Drives the consent service through a chain of callbacks: update, load, status check, show, and
 * load again after a dismissal. The chain ends at an error, when no form is available, or when a
 * loaded form finds the status other than Required. _consentForm holds the latest form between
 * these steps.
 */
#include "ads/gdpr_script.h"

#include "engine/core/log.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"

namespace {
engine::ConsentService& consent() { return engine::Services::get().mobile().consent(); }
std::string describe(const engine::FormError& e) {
    return "consent form error " + std::to_string(e.errorCode) + ": " + e.message;
}
}  // namespace

void GDPRScript::start() {
    engine::ConsentDebugSettings debug;
    debug.debugGeography = engine::DebugGeography::EEA;
    const std::string& hashed = engine::Services::get().mobile().settings().hashedTestDeviceId;
    // Without a configured id the list stays empty rather than holding one empty string.
    if (!hashed.empty()) debug.testDeviceHashedIds.push_back(hashed);
    engine::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.consentDebugSettings = debug;
    engine::Ref<GDPRScript> self(this);
    consent().update(parameters, [self](std::optional<engine::FormError> error) {
        if (GDPRScript* s = self.get()) s->OnConsentInfoUpdated(error);
    });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<engine::FormError> error) {
    if (error) {
        engine::Log::error(describe(*error));
        return;
    }
    if (consent().isConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    engine::Ref<GDPRScript> self(this);
    consent().loadConsentForm([self](std::shared_ptr<engine::ConsentForm> form, std::optional<engine::FormError> error) {
        if (GDPRScript* s = self.get()) s->OnConsentFormLoaded(std::move(form), error);
    });
}

void GDPRScript::OnConsentFormLoaded(std::shared_ptr<engine::ConsentForm> form, std::optional<engine::FormError> error) {
    if (error) {
        engine::Log::error(describe(*error));
        return;
    }
    // The member keeps the form alive after this call returns, while it is on screen.
    _consentForm = std::move(form);
    if (!_consentForm || consent().consentStatus() != engine::ConsentStatus::Required) return;
    engine::Ref<GDPRScript> self(this);
    _consentForm->show([self](std::optional<engine::FormError> dismissError) {
        GDPRScript* s = self.get();
        if (!s) return;
        if (dismissError) {
            engine::Log::error(describe(*dismissError));
            return;
        }
        // Leads back to OnConsentFormLoaded(), which shows the new form only if consent is still
        // Required; that check is what ends the loop once the user has answered.
        s->LoadConsentForm();
    });
}
