// Small record keepers of the side scenes. Statistic gives the play counter "PlayTime" its first value;
// WinControl raises the stored level counter "LEVEL" (never past 4) and opens build index 1;
// FinishLevel notes the build index of its scene. They live with their objects; the store logs its own refusals.
#pragma once
#include "engine/core/component.h"

class Statistic : public engine::Component {
public:
    void awake() override;
    template <class B> static void reflect(B&) {}
};

class WinControl : public engine::Component {
public:
    int levelx = 0;
    void Tolevelselect();
    template <class B> static void reflect(B& b) {
        b.field("levelx", &WinControl::levelx).operation("Tolevelselect", &WinControl::Tolevelselect);
    }
};

class FinishLevel : public engine::Component {
public:
    int nextLevelIndex = 0;
    int levelIndex = 0;
    void start() override;
    template <class B> static void reflect(B& b) {
        b.field("nextLevelIndex", &FinishLevel::nextLevelIndex).field("levelIndex", &FinishLevel::levelIndex);
    }
};
