/*
 * Keeps labels and a shop button in step with stored money, health and power by polling them each
 * frame. The components' own numbers are copies: an upgrade reads them afresh, changes them and
 * writes them back. The quiet checks compare store, copies and labels, giving infinity when all
 * agree and 0 when an update is due.
 */
#include "scene_scripts/status.h"

#include <limits>
#include <string>

#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "shared/stored_keys.h"

using engine::Prefs;

void MoneyUpdate::update() {
    gold = stored::money.get();
    if (Money) Money->text = std::to_string(gold);
}

namespace {
constexpr double never = std::numeric_limits<double>::infinity();
// An unset label counts as up to date, since there is nothing to redraw.
bool shows(const engine::Ref<engine::Text>& label, int value) {
    const engine::Text* text = label.get();
    return !text || text->text == std::to_string(value);
}
}  // namespace

double MoneyUpdate::quietFor() const {
    const int stored = stored::money.get();
    return gold == stored && shows(Money, stored) ? never : 0;
}

double StatusControl::quietFor() const {
    const bool same = hp == stored::playerHP.get() && pw == stored::playerPower.get() && Money == stored::money.get();
    return same && shows(Health, hp) && shows(Power, pw) ? never : 0;
}

double UpgradeButton::quietFor() const {
    const engine::Button* button = getComponent<engine::Button>();
    // Quiet while the button's state already matches what the money allows, or when there is no
    // button.
    return !button || button->interactable == (stored::money.get() >= price) ? never : 0;
}

void StatusControl::read() {
    hp = stored::playerHP.get();
    pw = stored::playerPower.get();
    Money = stored::money.get();
}

void StatusControl::update() {
    read();
    if (Health) Health->text = std::to_string(hp);
    if (Power) Power->text = std::to_string(pw);
}

void StatusControl::HPUP() {
    // The balance may have changed since the last frame (a button pressed in the same frame).
    read();
    // Exactly 10000 is enough and leaves 0.
    if (Money < upgradePrice) return;
    Money -= upgradePrice;
    hp += upgradeStep;
    // Money and stat together: a crash never takes the money without the upgrade.
    Prefs::transaction([this] {
        stored::money.set(Money);
        stored::playerHP.set(hp);
    });
    // The labels are not touched here; the next update() shows the new figures.
    Prefs::save();
}

void StatusControl::PowerUP() {
    read();
    if (Money < upgradePrice) return;
    Money -= upgradePrice;
    pw += upgradeStep;
    Prefs::transaction([this] {
        stored::money.set(Money);
        stored::playerPower.set(pw);
    });
    Prefs::save();
}

void UpgradeButton::update() {
    if (auto* button = getComponent<engine::Button>()) button->interactable = stored::money.get() >= price;
}
