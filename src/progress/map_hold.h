// MapHold: the level map's upright design for its world objects. Held upright, each listed object (the
// stops, the path's dots) takes its upright place, so the path runs up the screen and the map scrolls
// along its length; otherwise the place the scene gave it. When the window turns, the camera moves to the
// current stop's new place. The map opens on the camera's saved spot; one saved in the other hold comes to
// the same part of the path here (the stop nearest it there, at its place here); with nothing
// saved an upright map opens on the current stop. Lives on the map's object (with its
// LevelSelectionLogic); a missing object or a list shorter than the other is skipped.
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
    // Whether the stops stand in their upright places now.
    bool standsUpright() const { return up_; }
    // A world point in one hold's places carried to the other's: the nearest stop's place there.
    engine::Vec2 carried(engine::Vec2 spot, bool fromUpright) const;
    // A turn is a resize, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B> static void reflect(B& b) {
        b.field("objects", &MapHold::objects).field("upright", &MapHold::upright);
    }

private:
    void place(bool up);
    void open(bool up);
    void lookAt(engine::Vec2 at);
    std::vector<engine::Vec2> landscape_;  // the scene's places
    std::vector<engine::Vec2> toWorld_;    // each object's parent's offset into the world
    bool placed_ = false, up_ = false;
};
