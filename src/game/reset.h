// Reset: the settings' "Erase all progress": the sound manager's click (its source outlives the closing
// panel and follows the sound switch), then the whole preference store erased. Nothing is reloaded.
// A refused erase, or a scene without a sound manager, is one log line.
#pragma once
#include "engine/core/component.h"

class Reset : public engine::Component {
public:
    void ResetAll();
    template <class B> static void reflect(B& b) { b.operation("ResetAll", &Reset::ResetAll); }
};
