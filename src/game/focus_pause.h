// FocusPause: on the play scene. When the window loses focus or is minimised while the level is playing,
// pauses through the controller's Pause (the pause button's own path: pause panel, time scale 0, volume
// 0), which keeps the level in play in the store. It never resumes by itself. StoreOnClose: what leaving
// for Home stores, for a window closed in play, and the level in play kept to come back to.
#pragma once
#include "engine/core/component.h"

class FocusPause : public engine::Component {
public:
    void update() override;
    double quietFor() const override;

    template <class B> static void reflect(B& b) { (void)b; }
};

// Stores the record as the controller's Home does (no scene load) and keeps the level in play; does
// nothing without a controller.
void StoreOnClose();
