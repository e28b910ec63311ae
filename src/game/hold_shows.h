// HoldShows: on a panel whose one-line texts split in two upright (How to play, Best scores) or a room
// whose labels grow on a phone: shows the objects of the landscape design, those of the upright one or,
// when a wide list is given, those of the sideways one, as the window is held now, so a phone reads short
// lines and large labels. An object in several lists shows in each of their holds. Owned by its object;
// unset references are skipped.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class HoldShows : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> landscape, upright, wide;

    void onEnable() override;
    void update() override;
    // A turn is a resize, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B> static void reflect(B& b) {
        b.field("landscape", &HoldShows::landscape).field("upright", &HoldShows::upright).field("wide", &HoldShows::wide);
    }

private:
    void show();
};
