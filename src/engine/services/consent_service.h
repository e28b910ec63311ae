// The user-consent service: the consent controller's calls (gather, can-request-ads, privacy options
// form) and the consent information's own (update with request parameters, form available, load a form,
// show it, status). Part of the engine's mobile services and lives as long as they do; the status
// survives restarts (the local backend keeps it in the preference store).
// Callbacks arrive on the main thread, some frames after the call and never inside it; failures arrive
// as an error text or a FormError, never as exceptions.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
const char* consentStatusName(ConsentStatus status);

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; onDismissed runs once the player has answered (or with the reason it could not show).
    virtual void show(std::function<void(std::optional<FormError>)> onDismissed) = 0;
};

class ConsentService {
public:
    using TextCallback = std::function<void(std::optional<std::string> error)>;
    using FormErrorCallback = std::function<void(std::optional<FormError>)>;
    using FormCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

    virtual ~ConsentService() = default;

    // Controller: true exactly when the status is Obtained or NotRequired.
    virtual bool canRequestAds() const = 0;
    // Updates the consent information and shows the consent form when it is required.
    virtual void gatherConsent(TextCallback done) = 0;
    virtual void showPrivacyOptionsForm(TextCallback done) = 0;

    // Consent information.
    virtual ConsentStatus consentStatus() const = 0;
    virtual void update(const ConsentRequestParameters& parameters, FormErrorCallback done) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual void loadConsentForm(FormCallback done) = 0;

    static ConsentService& get();
};

}  // namespace engine
