/*
 * Both hooks end in one comparison, so the Text is written to only when its wording has to change.
 */
#include "game/key_hint.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

void KeyHint::onEnable() { show(); }

void KeyHint::update() { show(); }

void KeyHint::show() {
    engine::Text* text = getComponent<engine::Text>();
    if (!text) return;
    const std::string& wanted = engine::Input::keyboardUsed() ? withKeys : withoutKeys;
    if (text->text != wanted) text->text = wanted;
}
