/*
 * Shows one on/off switch of the device and flips it: enabling reads the state from the services
 * into the label, a toggle writes the opposite and relabels, and each update checks the row again.
 */
#include "game/device_setting.h"

#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "engine/services/services.h"

void DeviceSetting::onEnable() {
    engine::Services& services = engine::Services::get();
    if (fullScreen() && !services.offersFullScreen()) {
        // A partner whose beside is this object finds it inactive in keepRow and takes the middle.
        gameObject().setActive(false);
        return;
    }
    show(fullScreen() ? services.fullScreen() : services.vibrationOn());
    keepRow();
}

void DeviceSetting::update() { keepRow(); }

void DeviceSetting::keepRow() {
    const engine::GameObject* other = beside.get();
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    // With no renderer the screen counts as not wide, so the switch still moves.
    if (!other || other->activeSelf() || (renderer && renderer->viewport().wide())) return;
    // Its anchor keeps the move until the hold turns, when the next update makes it again.
    const engine::Vec3 p = gameObject().localPosition();
    if (p.x != 0) gameObject().setLocalPosition({0, p.y, p.z});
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
    // Read through the services but written to the preferences as 1 or 0; the label takes the new
    // value without reading it back.
    const bool on = !services.vibrationOn();
    engine::Prefs::setInt(engine::Services::vibrationKey, on ? 1 : 0);
    show(on);
}

void DeviceSetting::show(bool on) {
    if (engine::Text* text = label.get())
        text->text = std::string(fullScreen() ? "Full screen: " : "Vibration: ") + (on ? "on" : "off");
}
