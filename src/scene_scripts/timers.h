// The countdown scripts of the side scenes. Each frame the countdown drops by the frame time; once it
// is below 0 the script acts, and keeps acting every later frame (the actions are idempotent, or end
// the scene): ButtonTimer shows an object, TextTimer hides a text, GameOverTimer and WinTimer end the
// scene through the GameEnd script on their own object. Live with their objects; a missing target is
// logged once.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

class ButtonTimer : public engine::Component {
public:
    engine::Ref<engine::GameObject> gameObjects;
    float timeLeft = 2;
    void update() override;
    template <class B> static void reflect(B& b) {
        b.field("gameObjects", &ButtonTimer::gameObjects).field("timeLeft", &ButtonTimer::timeLeft);
    }

private:
    bool missingLogged_ = false;
};

class GameOverTimer : public engine::Component {
public:
    float timeLeft = 5;
    void update() override;
    template <class B> static void reflect(B& b) { b.field("timeLeft", &GameOverTimer::timeLeft); }

private:
    bool missingLogged_ = false;
};

class TextTimer : public engine::Component {
public:
    engine::Ref<engine::Text> Missiontext;
    float timeLeft = 3;
    void update() override;
    template <class B> static void reflect(B& b) {
        b.field("Missiontext", &TextTimer::Missiontext).field("timeLeft", &TextTimer::timeLeft);
    }

private:
    bool missingLogged_ = false;
};

class WinTimer : public engine::Component {
public:
    float timeLeft = 3;
    void update() override;
    template <class B> static void reflect(B& b) { b.field("timeLeft", &WinTimer::timeLeft); }

private:
    bool missingLogged_ = false;
};
