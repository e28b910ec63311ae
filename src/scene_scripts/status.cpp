#include "scene_scripts/status.h"

#include <string>

#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"

using engine::Prefs;

void MoneyUpdate::update() {
    gold = Prefs::getInt("MONEY", 0);
    if (Money) Money->text = std::to_string(gold);
}

void StatusControl::read() {
    hp = Prefs::getInt("PlayerHP", 100);
    pw = Prefs::getInt("PlayerPower", 100);
    Money = Prefs::getInt("MONEY", 0);
}

void StatusControl::update() {
    read();
    if (Health) Health->text = std::to_string(hp);
    if (Power) Power->text = std::to_string(pw);
}

void StatusControl::HPUP() {
    // The balance may have changed since the last frame (a button pressed in the same frame).
    read();
    if (Money < upgradePrice) return;
    Money -= upgradePrice;
    hp += upgradeStep;
    // Money and stat together: a crash never takes the money without the upgrade.
    Prefs::transaction([this] {
        Prefs::setInt("MONEY", Money);
        Prefs::setInt("PlayerHP", hp);
    });
    Prefs::save();
}

void StatusControl::PowerUP() {
    read();
    if (Money < upgradePrice) return;
    Money -= upgradePrice;
    pw += upgradeStep;
    Prefs::transaction([this] {
        Prefs::setInt("MONEY", Money);
        Prefs::setInt("PlayerPower", pw);
    });
    Prefs::save();
}

void UpgradeButton::update() {
    if (auto* button = getComponent<engine::Button>()) button->interactable = Prefs::getInt("MONEY", 0) >= price;
}
