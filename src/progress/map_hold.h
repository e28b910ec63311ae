// MapHold: the level map's upright design for its world objects. Held upright, each listed object (the
// stops, the path's dots) takes its upright place, so the path runs up the screen and the map scrolls
// along its length; otherwise the place the scene gave it. When the window turns, the camera moves to the
// current stop's new place. Lives on the map's object (with its LevelSelectionLogic); a missing object
// or a list shorter than the other is skipped.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class MapHold : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<engine::Vec2> upright;  // one place per object, in its parent's units

    void start() override;
    void update() override;
    // A turn is a resize, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B> static void reflect(B& b) {
        b.field("objects", &MapHold::objects).field("upright", &MapHold::upright);
    }

private:
    void place(bool up);
    std::vector<engine::Vec2> landscape_;  // the scene's places
    bool placed_ = false, up_ = false;
};
