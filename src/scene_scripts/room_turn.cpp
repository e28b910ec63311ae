/*
 * Keeps a room and its camera matched to the shape of the output. Each update turns the room's
 * contents when the output's uprightness differs from the turn they have, then refits the camera
 * if the output has changed since the last fit. The turn comes first because the fit measures the
 * floors where they now stand. Until start() has stored the landscape camera, update() does
 * nothing.
 */
#include "scene_scripts/room_turn.h"

#include <algorithm>

#include "engine/core/installed.h"
#include "engine/render/renderer.h"
#include "scene_scripts/room.h"

namespace {
engine::Vec2 output() {
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    return renderer ? renderer->viewport().output : engine::Vec2{};
}
void move(engine::GameObject& o, bool left) { o.setLocalPosition(room::turned(o.localPosition(), left)); }
}  // namespace

void RoomTurn::start() {
    if (const engine::Camera* c = camera.get()) {
        landscapeSize_ = c->orthographicSize;
        landscapeAt_ = c->gameObject().worldPosition();
    }
    seen_ = true;
    update();
}

void RoomTurn::update() {
    if (!seen_) return;
    const engine::Vec2 out = output();
    const bool up = engine::Viewport{out, {}}.upright();
    if (up != turned_) {
        turn(up);
        turned_ = up;
        // Forgets the last fit, so the new turn gets its own.
        fittedFor_ = {};
    }
    if (!(out == fittedFor_)) {
        fitCamera();
        fittedFor_ = out;
    }
}

void RoomTurn::turn(bool left) {
    for (engine::Ref<engine::GameObject>& o : objects)
        if (engine::GameObject* g = o.get()) move(*g, left);
    // Only the children move, in local coordinates, so they turn about the group's own origin.
    for (engine::Ref<engine::GameObject>& o : groups)
        if (engine::GameObject* g = o.get())
            for (engine::GameObject* child : g->children()) move(*child, left);
    for (engine::Ref<engine::GameObject>& o : floors)
        if (engine::GameObject* g = o.get()) {
            move(*g, left);
            const engine::Vec2 s = g->size();
            g->setSize({s.y, s.x});
        }
    for (RoomCreature* c : gameObject().getComponentsInChildren<RoomCreature>(true)) c->quarterTurn(left);
    for (RoomHazard* h : gameObject().getComponentsInChildren<RoomHazard>(true)) h->quarterTurn(left);
    for (RoomPlayer* p : gameObject().getComponentsInChildren<RoomPlayer>(true)) p->quarterTurn(left);
}

void RoomTurn::fitCamera() {
    engine::Camera* c = camera.get();
    if (!c) return;
    engine::GameObject& view = c->gameObject();
    const float z = view.worldPosition().z;
    const engine::Viewport viewport{output(), {}};
    const bool sideways = !turned_ && wideBand > 0 && viewport.wide();
    if (!turned_ && !sideways) {
        c->orthographicSize = landscapeSize_;
        view.setWorldPosition({landscapeAt_.x, landscapeAt_.y, z});
        return;
    }
    const float band = sideways ? wideBand : this->band, margin = sideways ? wideMargin : this->margin;
    // The floor's rectangle (turned, upright), with its margin.
    engine::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (engine::Ref<engine::GameObject>& o : floors)
        if (const engine::GameObject* g = o.get()) {
            const engine::Vec2 at = g->worldPosition().xy(), half = g->size() / 2;
            low = {std::min(low.x, at.x - half.x), std::min(low.y, at.y - half.y)};
            high = {std::max(high.x, at.x + half.x), std::max(high.y, at.y + half.y)};
        }
    // With no floor resolved, low stays above high and the camera keeps its view.
    if (low.x > high.x) return;
    const engine::Vec2 need = high - low + engine::Vec2{2 * margin, 2 * margin}, centre = (low + high) / 2;
    // World units per canvas unit are size / 540; the band's height comes off the screen's top.
    const engine::Vec2 canvas = viewport.canvasRect().size;
    // At least 1, so a band as tall as the canvas cannot bring a zero or negative divisor.
    const float below = std::max(canvas.y - band, 1.0f);
    // The tighter direction decides: a need of 880 by 1800, with 1080 by 1800 canvas units free,
    // gives max(0.81, 1) = 1.
    const float perCanvas = std::max(need.x / canvas.x, need.y / below);
    c->orthographicSize = perCanvas * (engine::referenceCanvasSize.y / 2);
    // Raising the camera by half the band centres the floor in the space under it: a band of 120
    // at scale 1 lifts it by 60.
    view.setWorldPosition({centre.x, centre.y + band * perCanvas / 2, z});
}
