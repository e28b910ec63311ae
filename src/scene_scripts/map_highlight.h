// MapHighlight: a pulsing ring on the level map's current stop (the first unlocked, unfinished entry),
// placed once the map has decided the entries and kept on it when the stop moves (the map's upright
// design). Lives with its object; hides itself when every entry is finished or the map is unset.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class LevelSelectionLogic;

class MapHighlight : public engine::Component {
public:
    engine::Ref<LevelSelectionLogic> map;
    void start() override;
    void update() override;
    template <class B> static void reflect(B& b) { b.field("map", &MapHighlight::map); }

private:
    engine::Ref<engine::GameObject> stop_;  // the current stop's picture
};
