// GUI_STARTGAME: fills the start panel (mode name, "Level: n", the mode's message) before its first frame.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

class GUI_STARTGAME : public engine::Component {
public:
    engine::Ref<engine::Text> mode, level, message;

    void start() override;

    template <class B> static void reflect(B& b) {
        b.field("mode", &GUI_STARTGAME::mode).field("level", &GUI_STARTGAME::level).field("message", &GUI_STARTGAME::message);
    }
};
