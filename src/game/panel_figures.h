// PanelFigures: the figures an end panel tells (success, time-out, game over): the level's score, the
// mode's best (marking a new one), the time left, the level's best combo and the level number. Filled
// from the level's controller when the panel shows and while it stays (the last link's points and combo
// are counted just after the panel comes up); an unset label is skipped, and without a controller the
// panel keeps what the scene wrote (one log line). Lives with its panel.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class PanelFigures : public engine::Component {
public:
    engine::Ref<engine::Text> score, best, timeLeft, combo, level;
    engine::Ref<engine::GameObject> newBest;  // shown only when the score beats the stored best

    void onEnable() override;
    void update() override;

    // Whole seconds as "m:ss".
    static std::string clock(float seconds);

    template <class B> static void reflect(B& b) {
        b.field("score", &PanelFigures::score)
            .field("best", &PanelFigures::best)
            .field("timeLeft", &PanelFigures::timeLeft)
            .field("combo", &PanelFigures::combo)
            .field("level", &PanelFigures::level)
            .field("newBest", &PanelFigures::newBest);
    }

private:
    void fill();
    bool missingLogged_ = false;
};
