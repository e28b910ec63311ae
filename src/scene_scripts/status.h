// Money and status displays of the side scenes. MoneyUpdate shows the stored "MONEY"; StatusControl
// shows the stored health and power ("PlayerHP", "PlayerPower", 100 when absent) and sells upgrades:
// HPUP / PowerUP spend 10000 money for +10; UpgradeButton greys its shop button out while the stored
// money cannot pay for it. They read the store every frame, live with their objects and skip an unset
// label or a missing button.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

class MoneyUpdate : public engine::Component {
public:
    engine::Ref<engine::Text> Money;
    int gold = 0;
    void update() override;
    // The store changes only in a frame; a frame when the figure is out of step with it.
    double quietFor() const override;
    template <class B> static void reflect(B& b) { b.field("Money", &MoneyUpdate::Money).field("gold", &MoneyUpdate::gold); }
};

class StatusControl : public engine::Component {
public:
    static constexpr int upgradePrice = 10000;
    static constexpr int upgradeStep = 10;

    engine::Ref<engine::Text> Health;
    engine::Ref<engine::Text> Power;
    int hp = 0;
    int pw = 0;
    int Money = 0;

    void update() override;
    double quietFor() const override;
    void HPUP();
    void PowerUP();

    template <class B> static void reflect(B& b) {
        b.field("Health", &StatusControl::Health)
            .field("Power", &StatusControl::Power)
            .field("hp", &StatusControl::hp)
            .field("pw", &StatusControl::pw)
            .field("Money", &StatusControl::Money)
            .operation("HPUP", &StatusControl::HPUP)
            .operation("PowerUP", &StatusControl::PowerUP);
    }

private:
    void read();
};

// On a shop button: the button can be pressed (and looks it) only while "MONEY" covers the price.
class UpgradeButton : public engine::Component {
public:
    int price = StatusControl::upgradePrice;
    void update() override;
    double quietFor() const override;
    template <class B> static void reflect(B& b) { b.field("price", &UpgradeButton::price); }
};
