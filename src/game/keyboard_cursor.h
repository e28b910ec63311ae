// KeyboardCursor: desktop play on the play scene. Arrow keys move a ring over the board's live tiles
// (the nearest live tile in the half-plane ahead; it stays only when none lies that way); the ring shows
// only while the keys steer (Input::steeringByKeys), and the first key after pointer play shows it on
// the tile last pressed without moving it. Enter or Space taps
// the tile under it through the tile's own Button, H and S press the HUD's hint and swap buttons, U
// or Ctrl+Z its undo button, P or
// Escape the pause button; so every rule runs exactly as for a tap. Acts only while the level is playing
// (pause toggles while playing or paused). Unset buttons log once and their key does nothing.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class PairoItem;

class KeyboardCursor : public engine::Component {
public:
    engine::Ref<engine::Button> hintButton, swapButton, pauseButton, undoButton;
    engine::Ref<engine::Image> ring;  // drawn over the tile under the cursor

    // The tile under the cursor; null when the board has no live tile or play is not running.
    PairoItem* tile() const;
    // Whether the ring is drawn: only while the keys steer.
    bool shown() const { return shown_; }

    void update() override;
    // Keys are events; a frame only when the ring or the play state is out of step.
    double quietFor() const override;

    template <class B> static void reflect(B& b) {
        b.field("hintButton", &KeyboardCursor::hintButton)
            .field("swapButton", &KeyboardCursor::swapButton)
            .field("pauseButton", &KeyboardCursor::pauseButton)
            .field("undoButton", &KeyboardCursor::undoButton)
            .field("ring", &KeyboardCursor::ring);
    }

private:
    void press(const engine::Ref<engine::Button>& button, const char* name);
    void move(engine::Vec2 direction);
    void place();
    engine::Ref<PairoItem> tile_;
    bool wasPlaying_ = false;
    bool shown_ = false;
};
