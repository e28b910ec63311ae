// PanelFigures: the figures an end panel tells (success, time-out, game over): the level's score, the
// mode's best (marking a new one), the time left, the level's best combo and the level number. Filled
// from the level's controller when the panel shows and while it stays (the last link's points and combo
// are counted just after the panel comes up); an unset label is skipped, and without a controller the
// panel keeps what the scene wrote (one log line). Lives with its panel.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class GameManager;

class PanelFigures : public engine::Component {
public:
    engine::Ref<engine::Text> score, best, timeLeft, combo, level;
    engine::Ref<engine::GameObject> newBest;  // shown only when the score beats the stored best

    void onEnable() override;
    void update() override;
    // A frame only when a figure is out of step with the controller's.
    double quietFor() const override;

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
    // Each label with the text it takes from the controller, and whether the new-best badge shows.
    std::vector<std::pair<const engine::Ref<engine::Text>*, std::string>> figures(const GameManager& gm, bool& newBestShown) const;
    bool missingLogged_ = false;
};
