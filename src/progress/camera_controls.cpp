#include "progress/camera_controls.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/viewport.h"
#include "engine/input/input.h"
#include "engine/ui/camera.h"

using engine::Input;
using engine::Vec2;
using engine::Vec3;

bool engine::FieldCodec<Bounds>::decode(const Json& j, Bounds& out, DecodeContext& context, std::string& problem) {
    if (!j.is_object()) {
        problem = "expected {\"center\": [x, y, z], \"extents\": [x, y, z]}, got " + jsonKindName(j);
        return false;
    }
    Bounds b = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Vec3* target = it.key() == "center" ? &b.center : it.key() == "extents" ? &b.extents : nullptr;
        if (!target) {
            problem = "unknown key \"" + it.key() + "\" (center, extents)";
            return false;
        }
        std::string inner;
        if (!FieldCodec<Vec3>::decode(it.value(), *target, context, inner)) {
            problem = it.key() + ": " + inner;
            return false;
        }
    }
    out = b;
    return true;
}

engine::Json engine::FieldCodec<Bounds>::encode(const Bounds& v) {
    return Json{{"center", FieldCodec<Vec3>::encode(v.center)}, {"extents", FieldCodec<Vec3>::encode(v.extents)}};
}

void CameraControls::awake() { gameObject().setTag("MainCamera"); }

void CameraControls::start() {
    engine::GameObject& self = gameObject();
    if (!(defaultPosition == Vec3(0, 0, 0))) {
        const Vec3 p = self.worldPosition();
        self.setWorldPosition({defaultPosition.x, defaultPosition.y, p.z});
    }
    landscape_ = bounds;
    if (const engine::Camera* camera = getComponent<engine::Camera>()) landscapeSize_ = camera->orthographicSize;
    computeLimits();
    clampToMap();
}

void CameraControls::computeLimits() {
    const Vec2 screen = Input::screen();
    const engine::Viewport view{screen, {}};
    const bool upright = uprightOrthographicSize > 0 && view.upright();
    const bool sideways = wideOrthographicSize > 0 && view.wide();
    // The map's size from the scene's bounds, its centre and extents from the corners of the hold's area.
    const Vec3 mapSize = landscape_.size();
    mapX = mapSize.x;
    mapY = mapSize.y;
    const Vec2 lowCorner = upright ? uprightSizeX : sizeX, highCorner = upright ? uprightSizeY : sizeY;
    if (upright) {
        mapX = highCorner.x - lowCorner.x;
        mapY = highCorner.y - lowCorner.y;
    }
    bounds.center = {(lowCorner.x + highCorner.x) / 2, (lowCorner.y + highCorner.y) / 2, 0};
    bounds.extents = {(highCorner.x - lowCorner.x) / 2, (highCorner.y - lowCorner.y) / 2, 0};
    if (engine::Camera* own = getComponent<engine::Camera>()) {
        const float size = upright ? uprightOrthographicSize : sideways ? wideOrthographicSize : landscapeSize_;
        if (own->orthographicSize != size) own->orthographicSize = size;
    }
    const Vec3 c = bounds.center;
    engine::Camera* camera = engine::Camera::main();
    // The half height the view really shows, so both extents are the view's at every window shape.
    vertExtent = camera ? camera->orthographicHalfHeight() : 540.0f;
    limitsScreen_ = screen;
    horzExtent = screen.y > 0 ? vertExtent * screen.x / screen.y : vertExtent * 16.0f / 9.0f;
    minX = horzExtent - (mapX / 2 - c.x);
    maxX = (mapX / 2 + c.x) - horzExtent;
    minY = vertExtent - (mapY / 2 - c.y);
    maxY = (mapY / 2 + c.y) - vertExtent;
}

void CameraControls::update() {
    engine::GameObject& self = gameObject();
    if (!(Input::screen() == limitsScreen_)) computeLimits();
    const float dt = engine::Time::deltaTime();
    // A touch drag; the mouse stands in for the finger when no touch is down.
    bool moved = false;
    Vec2 d;
    if (Input::touchCount() > 0) {
        pointerDragging_ = false;
        const engine::Touch t = Input::touch(0);
        if (t.phase == engine::TouchPhase::Moved) {
            d = t.deltaPosition;
            moved = true;
        }
    } else if (Input::pointerHeld()) {
        const Vec2 p = Input::pointerPosition();
        if (pointerDragging_ && !(p == lastPointer_)) {
            d = p - lastPointer_;
            moved = true;
        }
        pointerDragging_ = true;
        lastPointer_ = p;
    } else {
        pointerDragging_ = false;
    }
    if (moved) {
        switch (dragAxes) {
            case DragAxes::XY: moveDir = {d.x, d.y, 0}; break;
            case DragAxes::X: moveDir = {d.x, 0, 0}; break;
            case DragAxes::y: moveDir = {0, d.y, 0}; break;
        }
        self.setWorldPosition(self.worldPosition() - moveDir * (dragSpeed * dt));
    }
    if (moved) following_ = false;
    if (following_) {
        const Vec3 p = self.worldPosition();
        Vec2 to = followTarget_ - Vec2{p.x, p.y};
        if (dragAxes == DragAxes::X) to.y = 0;
        if (dragAxes == DragAxes::y) to.x = 0;
        const float step = keyPanSpeed * dt, left = to.length();
        if (left <= step) following_ = false;
        else to = to * (step / left);
        self.setWorldPosition(p + Vec3(to, 0));
    }
    clampToMap();
}

void CameraControls::follow(Vec3 target) {
    // Aim at the nearest point the limits allow, so the glide ends instead of pushing at an edge.
    auto within = [](float v, float low, float high) { return low > high ? (low + high) / 2 : std::clamp(v, low, high); };
    followTarget_ = {within(target.x, minX, maxX), within(target.y, minY, maxY)};
    following_ = true;
}

void CameraControls::clampToMap() {
    engine::GameObject& self = gameObject();
    Vec3 p = self.worldPosition();
    const Vec3 before = p;
    // A view wider or taller than the map (a square or upright window) has its limits crossed; clamping
    // lower-first would then throw the camera from one limit to the other every frame, so it stands at
    // the map's centre on that axis instead.
    if (minX > maxX) p.x = bounds.center.x;
    else if (p.x < minX) p.x = minX;
    else if (p.x > maxX) p.x = maxX;
    if (minY > maxY) p.y = bounds.center.y;
    else if (p.y < minY) p.y = minY;
    else if (p.y > maxY) p.y = maxY;
    if (!(p == before)) self.setWorldPosition(p);
}
