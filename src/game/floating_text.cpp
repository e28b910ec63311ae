/*
 * Puts a string and its color into the linked Text, or logs the string when that link is empty.
 */
#include "game/floating_text.h"

#include "engine/core/log.h"

void FloatingText::SetText(std::string text, engine::Color color) {
    engine::Text* display = floatingText.get();
    if (!display) {
        engine::Log::error("FloatingText: no text display set, \"" + text + "\" is not shown");
        return;
    }
    display->color = color;
    display->text = std::move(text);
}
