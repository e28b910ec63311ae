/*
 * Keeps the Text's enabled flag equal to what wanted returns: quietFor asks for a frame when they
 * differ, and update then sets the flag.
 */
#include "game/turn_hint.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

bool TurnHint::wanted(engine::Vec2 screen, bool touchScreen) {
    // Cross-multiplied to avoid a division: 768 by 1024 gives 2304 < 4096 and counts as upright,
    // while 1024 by 768 gives 3072 on both sides and does not.
    return touchScreen && screen.y > 0 && screen.x * 3 < screen.y * 4;
}

double TurnHint::quietFor() const {
    const engine::Text* text = gameObject().getComponent<engine::Text>();
    const bool show = wanted(engine::Input::screen(), engine::Input::touchScreen());
    return text && text->enabled() != show ? 0 : std::numeric_limits<double>::infinity();
}

void TurnHint::update() {
    engine::Text* text = gameObject().getComponent<engine::Text>();
    const bool show = wanted(engine::Input::screen(), engine::Input::touchScreen());
    if (text && text->enabled() != show) text->setEnabled(show);
}
