// Scripts without behaviour: EmptyClass (a plain class) and SpawnEnemy (a scene script whose two
// object fields are kept for the scene but unused). Nothing to own, nothing to report.
#pragma once
#include "engine/core/component.h"

class EmptyClass {};

class SpawnEnemy : public engine::Component {
public:
    engine::Ref<engine::GameObject> gameobject;
    engine::Ref<engine::GameObject> spawnpoint;
    template <class B> static void reflect(B& b) {
        b.field("gameobject", &SpawnEnemy::gameobject).field("spawnpoint", &SpawnEnemy::spawnpoint);
    }
};
