#include "game/device_setting.h"

#include "engine/core/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/services.h"

void DeviceSetting::onEnable() {
    engine::Services& services = engine::Services::get();
    if (fullScreen() && !services.offersFullScreen()) {
        gameObject().setActive(false);
        return;
    }
    show(fullScreen() ? services.fullScreen() : services.vibrationOn());
}

void DeviceSetting::Toggle() {
    engine::Services& services = engine::Services::get();
    if (fullScreen()) {
        // The browser answers later; the label says what was asked.
        const bool on = !services.fullScreen();
        services.setFullScreen(on);
        show(on);
        return;
    }
    const bool on = !services.vibrationOn();
    engine::Prefs::setInt(engine::Services::vibrationKey, on ? 1 : 0);
    show(on);
}

void DeviceSetting::show(bool on) {
    if (engine::Text* text = label.get())
        text->text = std::string(fullScreen() ? "Full screen: " : "Vibration: ") + (on ? "on" : "off");
}
