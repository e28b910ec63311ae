// FPSDisplay: a frame-time reading ("16.7 ms (60 fps)") in the Text on its own object, smoothed one
// tenth of the way per frame. F3 shows or hides it; the choice holds for every scene of the run.
// Lives with its object; without a Text it logs once and shows nothing.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0;
    engine::Ref<engine::Text> fpstxt;

    void start() override;
    void update() override;
    void onGui() override;
    // Every frame while the reading shows (it reads the frames); none while it is hidden.
    double quietFor() const override;

    static bool shown() { return shown_; }
    static void setShown(bool shown) { shown_ = shown; }

    template <class B> static void reflect(B& b) { b.field("deltaTime", &FPSDisplay::deltaTime); }

private:
    static inline bool shown_ = false;
};
