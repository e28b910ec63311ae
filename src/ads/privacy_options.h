// PrivacyOptions: the settings' "Privacy options" button: reopens the consent form (the consent service's
// privacy options); a failure is the ad controller's log line. Lives with its button.
#pragma once
#include "engine/core/component.h"

class PrivacyOptions : public engine::Component {
public:
    void Open();
    template <class B> static void reflect(B& b) { b.operation("Open", &PrivacyOptions::Open); }
};
