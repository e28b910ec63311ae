// Effect clean-up by lifetime or spent particles, and a steady turn.
#include "board/auto_destroy.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void AutoDestroy::awake() { engine::GameObject::destroy(&gameObject(), destroyAfterTime); }

void ParticleAutoDestroy::start() { ps = getComponent<engine::ParticleSystem>(); }

void ParticleAutoDestroy::update() {
    engine::ParticleSystem* system = ps.get();
    if (system && !system->isAlive()) engine::GameObject::destroy(&gameObject());
}

double ParticleAutoDestroy::quietFor() const {
    const engine::ParticleSystem* system = ps.get();
    return system && !system->isAlive() ? 0 : std::numeric_limits<double>::infinity();
}

void AudoRotate::update() {
    // About the world z axis through the object's own position: only the rotation changes.
    gameObject().setLocalRotation(gameObject().localRotation() + speed * engine::Time::deltaTime());
}
