// DeviceSetting: a switch of the settings for something of the device, "Vibration" (the buzz on a link, a
// wrong pick and a win, stored under "Vibration") or "FullScreen" (the browser's full screen; the button
// hides itself where the platform does not let the game ask for it). Its label says the state. A switch
// with a partner on its row (beside) takes the row's middle while that one is hidden, save on a short
// screen, where the switches stand in a column of their own.
#pragma once
#include <limits>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

class DeviceSetting : public engine::Component {
public:
    std::string what = "Vibration";  // or "FullScreen"
    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> beside;  // the other switch of its row, when it has one

    void onEnable() override;
    void update() override;
    // A turn is a resize, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }
    void Toggle();

    template <class B>
    static void reflect(B& b) {
        b.field("what", &DeviceSetting::what)
            .field("label", &DeviceSetting::label)
            .field("beside", &DeviceSetting::beside)
            .operation("Toggle", &DeviceSetting::Toggle);
    }

private:
    bool fullScreen() const { return what == "FullScreen"; }
    void show(bool on);
    void keepRow();
};
