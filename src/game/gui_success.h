// GUI_Success: lights the success panel's stars from the star bar's count before its first frame (at
// least one star) and shows the reward notice at three.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

class GUI_Success : public engine::Component {
public:
    engine::Ref<engine::Image> Star1, Star2, Star3;
    engine::Ref<engine::CanvasGroup> reward;
    engine::Color colorDisable = engine::Color::hex(0x5A5F7A);
    engine::Color colorEnable = engine::Color::hex(0xFFC83D);

    void start() override;

    template <class B> static void reflect(B& b) {
        b.field("Star1", &GUI_Success::Star1)
            .field("Star2", &GUI_Success::Star2)
            .field("Star3", &GUI_Success::Star3)
            .field("reward", &GUI_Success::reward)
            .field("colorDisable", &GUI_Success::colorDisable)
            .field("colorEnable", &GUI_Success::colorEnable);
    }
};
