// ShareAndRate: shares a short text (the player's best score, its mode and level, then the body) and opens
// the store link. On the desktop there is no share sheet:
// the share task (end of frame first) hands subject and body to the engine's share service, which copies
// them to the clipboard and shows a notice. The store link (and body's default) come from the build's
// links file; an empty link or body logs and does nothing.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/task.h"

class ShareAndRate : public engine::Component {
public:
    std::string subject = "Install this amazing Game";
    std::string body;  // empty: the links file's store link

    void OnAndroidTextSharingClick();
    void OniOSTextSharingClick() {}
    void RateUs();

    void awake() override;

    template <class B> static void reflect(B& b) {
        b.field("subject", &ShareAndRate::subject)
            .field("body", &ShareAndRate::body)
            .operation("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick)
            .operation("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick)
            .operation("RateUs", &ShareAndRate::RateUs);
    }

private:
    engine::Task ShareTextInAndroid();
    std::string shareLine() const;
    std::string storeLink_;
};
