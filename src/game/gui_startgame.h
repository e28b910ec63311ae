// GUI_STARTGAME: fills the start panel before its first frame: the mode's name for players and its
// picture from the mode table ("Classic · Easy"), "Level n" and the mode's message. A mode the table does
// not know shows its record name and leaves the picture as the scene set it.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class GUI_STARTGAME : public engine::Component {
public:
    engine::Ref<engine::Text> mode, level, message;
    engine::Ref<engine::Image> picture;

    void start() override;

    template <class B> static void reflect(B& b) {
        b.field("mode", &GUI_STARTGAME::mode)
            .field("level", &GUI_STARTGAME::level)
            .field("message", &GUI_STARTGAME::message)
            .field("picture", &GUI_STARTGAME::picture);
    }
};
