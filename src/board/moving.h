// Moving: glides its tile toward targetPos at speed world units per second and snaps onto the target
// once closer than 0.01. Disabled in the tile template until gravity gives it a target. A tile under a
// turned board may read back a float step off the target it was set to, so it rests within a hair of it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class Moving : public engine::Component {
public:
    engine::Vec3 targetPos;
    float speed = 10;

    void Init(engine::Vec3 target) { targetPos = target; }
    void update() override;
    // Frames only while gliding.
    double quietFor() const override;
    bool resting() const;

    template <class B> static void reflect(B& b) {
        b.field("targetPos", &Moving::targetPos).field("speed", &Moving::speed);
    }
};
