// GUI_UI: the HUD. Refreshes level, scores, counts, time bar and seconds each frame, runs the level timer
// check (OutOfTime below 0 whole seconds), shows the combo display and the mode's name, and serves the
// hint, swap and undo buttons (the undo button only where the mode offers it).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shared/listener.h"

class GameManager;

class GUI_UI : public engine::Component, public IListener {
public:
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> bestScore;
    engine::Ref<engine::Text> score;
    engine::Ref<engine::Text> hint;
    engine::Ref<engine::Text> swap;
    engine::Ref<engine::GameObject> timerBar;
    engine::Ref<engine::Text> timer;
    engine::Ref<engine::GameObject> Combo;
    engine::Ref<engine::Text> mode;  // the mode's name for players (mode table), or its record name
    engine::Ref<engine::GameObject> undoButton;  // shown only in the modes that offer undo

    void Hint();
    void Swap();
    void Undo();

    void start() override;
    void update() override;
    // A frame when a figure on the HUD is out of step with the controller's, else at the next visible
    // step of the time bar or the seconds; every frame in the last seconds (the warning, running out).
    double quietFor() const override;
    // Seconds of the clock per step of the time bar (0, the default: a step per output pixel). Steps
    // fall where the seconds shown change (0.5 + k * step left), so a level left alone shows 1 / step
    // frames a second: the desktop window steps it every half second, the page every second, where
    // each presented frame costs a pass of the browser's compositor.
    static void setBarStep(double seconds) { barStep_ = seconds > 0 ? seconds : 0; }
    static double barStep() { return barStep_; }

    template <class B> static void reflect(B& b) {
        b.field("level", &GUI_UI::level)
            .field("bestScore", &GUI_UI::bestScore)
            .field("score", &GUI_UI::score)
            .field("hint", &GUI_UI::hint)
            .field("swap", &GUI_UI::swap)
            .field("timerBar", &GUI_UI::timerBar)
            .field("timer", &GUI_UI::timer)
            .field("Combo", &GUI_UI::Combo)
            .field("mode", &GUI_UI::mode)
            .field("undoButton", &GUI_UI::undoButton)
            .operation("Hint", &GUI_UI::Hint)
            .operation("Swap", &GUI_UI::Swap)
            .operation("Undo", &GUI_UI::Undo);
    }

private:
    // The HUD's texts that follow the controller's figures, with the values they take.
    std::vector<std::pair<const engine::Ref<engine::Text>*, std::string>> figures(const GameManager& gm) const;
    float time = 0;
    bool controllerMissingLogged_ = false;
    void tintTimerBar(float share);
    engine::Color barColor_;  // the scene's colour of the bar, shown while time is plentiful
    static inline double barStep_ = 0;
};
