// The tile set the player chose in the settings, stored under "TileSet" (empty: each level's own set).
// TileSets::chosen gives its pictures; TileSetChoice is the settings' button that steps through the
// choices; FollowTileSet swaps the pictures of a screen's sample tiles (How to play, the home screen's
// drifting tiles) for the chosen set's, pairs staying pairs. A set that cannot be read logs one line and
// leaves the pictures as the scene drew them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace TileSets {
// The chosen set's name ("" for each level's own).
std::string chosenName();
// The chosen set's pictures into out; false (out untouched) when none is chosen or it cannot be read.
bool chosen(std::vector<engine::Picture>& out);
}  // namespace TileSets

class TileSetChoice : public engine::Component {
public:
    std::vector<std::string> choices;  // tile set names, "" for each level's own
    std::vector<std::string> titles;   // what the button says for each
    engine::Ref<engine::Text> label;

    void onEnable() override;
    // The next choice, stored at once; every sample on screen follows it.
    void Next();

    template <class B> static void reflect(B& b) {
        b.field("choices", &TileSetChoice::choices)
            .field("titles", &TileSetChoice::titles)
            .field("label", &TileSetChoice::label)
            .operation("Next", &TileSetChoice::Next);
    }

private:
    void show();
};

class FollowTileSet : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> images;
    std::vector<int> slots;  // the set's picture each image takes (the same slot for both tiles of a pair)

    void onEnable() override;
    void apply();

    template <class B> static void reflect(B& b) {
        b.field("images", &FollowTileSet::images).field("slots", &FollowTileSet::slots);
    }

private:
    std::vector<engine::Picture> designed_;  // the scene's own pictures, for "each level's own"
};
