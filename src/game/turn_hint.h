// TurnHint: on the home screen. Shows its object's Text only on a touch device held upright (a screen
// narrower than 4:3), where the landscape board would be small, and hides it otherwise, following the
// screen as it turns. No error cases: without a Text it does nothing.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class TurnHint : public engine::Component {
public:
    void start() override { update(); }
    void update() override;
    // Follows the screen, which changes only with an event; a frame only when the text is out of step.
    double quietFor() const override;

    // Whether the hint belongs on a screen of that size (pixels) on a device with or without touch.
    static bool wanted(engine::Vec2 screen, bool touchScreen);

    template <class B> static void reflect(B& b) { (void)b; }
};
