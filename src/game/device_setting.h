// DeviceSetting: a switch of the settings for something of the device, "Vibration" (the buzz on a link, a
// wrong pick and a win, stored under "Vibration") or "FullScreen" (the browser's full screen; the button
// hides itself where the platform does not let the game ask for it). Its label says the state.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class DeviceSetting : public engine::Component {
public:
    std::string what = "Vibration";  // or "FullScreen"
    engine::Ref<engine::Text> label;

    void onEnable() override;
    void Toggle();

    template <class B>
    static void reflect(B& b) {
        b.field("what", &DeviceSetting::what)
            .field("label", &DeviceSetting::label)
            .operation("Toggle", &DeviceSetting::Toggle);
    }

private:
    bool fullScreen() const { return what == "FullScreen"; }
    void show(bool on);
};
