// RoomTurn: a room's upright design. Held upright, the room turns a quarter turn counter-clockwise about
// its centre (the door comes to the top, the token's start to the bottom), its floor's pieces swap their
// width and height, its creatures, flames and token turn with what they keep (homes, patrols, the token's
// walk and floor), and the camera fits the turned floor into the screen under the top band; turned back,
// all of it is as before, also in the middle of an attempt. The pictures never turn. Sideways (a wide
// window, with a wide band set) the room stays as it is and the camera fits the floor under that band,
// with a closer margin, so the room's world keeps its landscape size. Lives on the room's
// object, over its creatures, flames and token; unset references are skipped.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/camera.h"

namespace room {
// A point turned a quarter turn counter-clockwise about the origin (left), or back.
inline engine::Vec2 turned(engine::Vec2 p, bool left) { return left ? engine::Vec2{-p.y, p.x} : engine::Vec2{p.y, -p.x}; }
inline engine::Vec3 turned(engine::Vec3 p, bool left) {
    const engine::Vec2 q = turned(engine::Vec2{p.x, p.y}, left);
    return {q.x, q.y, p.z};
}
}  // namespace room

class RoomTurn : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> objects;  // placed objects that turn (the door)
    std::vector<engine::Ref<engine::GameObject>> groups;   // objects whose children turn (the floor's squares)
    std::vector<engine::Ref<engine::GameObject>> floors;   // turn and swap width and height (the floor)
    engine::Ref<engine::Camera> camera;
    float band = 0;     // canvas units the upright top band takes from the screen's top
    float margin = 40;  // world units kept round the floor
    float wideBand = 0;     // canvas units the sideways top band takes (0: the landscape camera)
    float wideMargin = 10;  // and the world units kept round the floor then

    void start() override;
    void update() override;
    // A turn is a resize, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B> static void reflect(B& b) {
        b.field("objects", &RoomTurn::objects)
            .field("groups", &RoomTurn::groups)
            .field("floors", &RoomTurn::floors)
            .field("camera", &RoomTurn::camera)
            .field("band", &RoomTurn::band)
            .field("margin", &RoomTurn::margin)
            .field("wideBand", &RoomTurn::wideBand)
            .field("wideMargin", &RoomTurn::wideMargin);
    }

private:
    void turn(bool left);
    void fitCamera();
    bool seen_ = false, turned_ = false;
    float landscapeSize_ = 540;
    engine::Vec3 landscapeAt_;
    engine::Vec2 fittedFor_;  // the output the camera was fitted to
};
