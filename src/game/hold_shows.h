// HoldShows: on a panel whose one-line texts split in two upright (How to play, Best scores): shows the
// objects of the landscape design or those of the upright one, as the window is held now, so a phone
// held upright reads short lines at a phone's size. Owned by its object; unset references are skipped.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class HoldShows : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> landscape, upright;

    void onEnable() override;
    void update() override;
    // A turn is a resize, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B> static void reflect(B& b) {
        b.field("landscape", &HoldShows::landscape).field("upright", &HoldShows::upright);
    }

private:
    void show();
};
