/*
 * Lets the player step through named tile sets and repaints sample images to match. The stored
 * name is the only link between the parts: Next() writes it, then the label and the samples read
 * it back.
 */
#include "game/tile_sets.h"

#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/asset_codecs.h"
#include "shared/stored_keys.h"

std::string TileSets::chosenName() { return stored::tileSet.get(); }

bool TileSets::chosen(std::vector<engine::Picture>& out) {
    const std::string name = chosenName();
    if (name.empty() || !engine::World::exists()) return false;
    std::vector<engine::Picture> pictures;
    std::string problem;
    // Loaded into a local first, so a failure leaves the caller's list untouched. A true result
    // promises at least one picture, which the modulo in apply() depends on.
    if (!engine::loadTileSet(engine::World::current().assetsDir(), name, pictures, problem) || pictures.empty()) {
        engine::Log::error("tile set \"" + name + "\" chosen in the settings: " + (problem.empty() ? "no pictures" : problem) +
                           "; the scene's pictures stay");
        return false;
    }
    out = std::move(pictures);
    return true;
}

void TileSetChoice::onEnable() { show(); }

void TileSetChoice::show() {
    engine::Text* text = label.get();
    if (!text) return;
    const std::string name = TileSets::chosenName();
    // A stored name not among the choices leaves the label as it is; a choice without a title
    // shows its name.
    for (size_t k = 0; k < choices.size(); ++k)
        if (choices[k] == name) text->text = k < titles.size() ? titles[k] : name;
}

void TileSetChoice::Next() {
    if (choices.empty()) return;
    const std::string name = TileSets::chosenName();
    size_t at = 0;
    for (size_t k = 0; k < choices.size(); ++k)
        if (choices[k] == name) at = k;
    // Wraps round: with three choices, index 2 leads to 0. An unknown name counts as index 0.
    stored::tileSet.set(choices[(at + 1) % choices.size()]);
    show();
    for (FollowTileSet* sample : engine::findAll<FollowTileSet>()) sample->apply();
}

void FollowTileSet::onEnable() { apply(); }

void FollowTileSet::apply() {
    // Taken once, before the first repaint, or a chosen set would be remembered as the original.
    // Unset images get a blank entry to keep the indexes aligned.
    if (designed_.empty())
        for (const auto& ref : images) designed_.push_back(ref ? ref->picture : engine::Picture{});
    std::vector<engine::Picture> set;
    const bool chosen = TileSets::chosen(set);
    for (size_t k = 0; k < images.size(); ++k) {
        engine::Image* image = images[k].get();
        if (!image) continue;
        const int slot = k < slots.size() ? slots[k] : static_cast<int>(k);
        // Slots beyond the set wrap: slot 7 in a set of 5 takes picture 2.
        image->picture = chosen ? set[static_cast<size_t>(slot) % set.size()] : designed_[k];
    }
}
