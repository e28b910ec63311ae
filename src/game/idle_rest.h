// IdleRest: on a looping idle motion (the home screen's drifting tiles, a bomb badge's pulse). After
// `restAfter` seconds without any input the animators below it come to rest at the end of their current
// loop, so a window left alone draws nothing new; the first pointer, touch or key sets them moving again
// from where they stopped.
#pragma once
#include "engine/core/component.h"

class IdleRest : public engine::Component {
public:
    float restAfter = 30;  // seconds of quiet, unscaled

    void update() override;
    // Asks for the moment the quiet time is up, frames while the tiles settle, none at rest (input is
    // an event).
    double quietFor() const override;
    bool resting() const { return resting_; }

    template <class B> static void reflect(B& b) { b.field("restAfter", &IdleRest::restAfter); }

private:
    void settle();
    void wake();

    double quiet_ = 0;
    bool resting_ = false;  // every animator has stopped
    bool stopped_ = false;  // some animator was stopped here (and is set going again on input)
};
