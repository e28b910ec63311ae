// Clean-up and motion scripts for effect objects: AutoDestroy ends its object destroyAfterTime seconds
// after creation, ParticleAutoDestroy when its particles are spent, AudoRotate turns its object.
#pragma once
#include "engine/core/component.h"
#include "engine/effects/particle_system.h"

class AutoDestroy : public engine::Component {
public:
    float destroyAfterTime = 3;
    void awake() override;
    template <class B> static void reflect(B& b) { b.field("destroyAfterTime", &AutoDestroy::destroyAfterTime); }
};

class ParticleAutoDestroy : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    void start() override;
    void update() override;
    // The particle system asks for frames while it lives; the next one after it is spent ends this.
    double quietFor() const override;
    template <class B> static void reflect(B&) {}
};

class AudoRotate : public engine::Component {
public:
    float speed = 10;
    void update() override;
    template <class B> static void reflect(B& b) { b.field("speed", &AudoRotate::speed); }
};
