// CameraControls: the level map's camera. Tags its object "MainCamera" on creation, takes its start
// position on its first frame, follows touch (or mouse) drags and the stop the keys focus, and keeps the view
// inside the map area every frame. The limits come from the view's half extents on the screen as it is,
// so a resized window gets new limits at once. Held upright (with an upright orthographic size set) the
// map is the upright design's: its own area (uprightSizeX..uprightSizeY) and the camera's size there;
// sideways (a wide window, with a wide size set) the landscape map under a closer camera, so its labels
// stay readable on a phone.
// Lives with its scene object; has no error cases beyond a missing Camera, which it reads as the default
// view (half height 540).
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scene/field_codec.h"

// Axis-aligned box by centre and extents (half sizes), as set in the scene.
struct Bounds {
    engine::Vec3 center;
    engine::Vec3 extents;
    engine::Vec3 size() const { return {extents.x * 2, extents.y * 2, extents.z * 2}; }
};

template <>
struct engine::FieldCodec<Bounds> {
    static bool decode(const Json& j, Bounds& out, DecodeContext& context, std::string& problem);
    static Json encode(const Bounds& v);
};

class CameraControls : public engine::Component {
public:
    enum class DragAxes { XY = 0, X = 1, y = 2 };
    enum class CameraPosition { SaveCurrent = 0, WithNextLevel = 1 };

    float dragSpeed = 100;
    engine::Vec2 sizeX{-15, -10};
    engine::Vec2 sizeY{15, 10};
    DragAxes dragAxes = DragAxes::XY;
    CameraPosition cameraPosition = CameraPosition::SaveCurrent;
    Bounds bounds;
    engine::Vec3 defaultPosition{0, 0, 0};
    // The view glides to the stop the keys focus at this many world units a second.
    float keyPanSpeed = 900;
    // The upright design's map area (corners) and camera size; a size of 0 keeps the landscape ones.
    engine::Vec2 uprightSizeX, uprightSizeY;
    float uprightOrthographicSize = 0;
    float wideOrthographicSize = 0;  // the camera's size sideways; 0 keeps the landscape one

    void awake() override;
    void start() override;
    void update() override;
    // Glides the view towards this point (within the limits) until it is there or a drag moves it.
    void follow(engine::Vec3 target);

    // The clamp limits of the camera centre (valid after the first frame).
    float minXLimit() const { return minX; }
    float maxXLimit() const { return maxX; }
    float minYLimit() const { return minY; }
    float maxYLimit() const { return maxY; }

    template <class B> static void reflect(B& b) {
        b.field("dragSpeed", &CameraControls::dragSpeed)
            .field("sizeX", &CameraControls::sizeX)
            .field("sizeY", &CameraControls::sizeY)
            .field("dragAxes", &CameraControls::dragAxes)
            .field("cameraPosition", &CameraControls::cameraPosition)
            .field("bounds", &CameraControls::bounds)
            .field("defaultPosition", &CameraControls::defaultPosition)
            .field("keyPanSpeed", &CameraControls::keyPanSpeed)
            .field("uprightSizeX", &CameraControls::uprightSizeX)
            .field("uprightSizeY", &CameraControls::uprightSizeY)
            .field("uprightOrthographicSize", &CameraControls::uprightOrthographicSize)
            .field("wideOrthographicSize", &CameraControls::wideOrthographicSize);
    }

private:
    void computeLimits();
    void clampToMap();
    engine::Vec2 limitsScreen_;  // the screen size the limits were computed for
    Bounds landscape_;           // the map area as the scene gave it
    float landscapeSize_ = 540;  // and the camera's size
    engine::Vec3 moveDir;
    float mapX = 0, mapY = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    float vertExtent = 0, horzExtent = 0;
    engine::Vec2 lastPointer_;
    bool pointerDragging_ = false;
    bool following_ = false;
    engine::Vec2 followTarget_;
};

ENGINE_ENUM_NAMES(CameraControls::DragAxes, "XY", "X", "y");
ENGINE_ENUM_NAMES(CameraControls::CameraPosition, "SaveCurrent", "WithNextLevel");
