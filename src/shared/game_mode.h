// The game modes. The chosen one lives in GlobalValue::gameMode; each board carries its own in Mode.
#pragma once
#include "engine/scene/field_codec.h"

namespace PairoGame {
enum class GameMode { ClassicEasy = 0, ClassicMedium = 1, ClassicHard = 2, Gravity = 3, Explosion = 4, TimeChallenge = 5, NoMistake = 6 };
}

ENGINE_ENUM_NAMES(PairoGame::GameMode, "ClassicEasy", "ClassicMedium", "ClassicHard", "Gravity", "Explosion",
                  "TimeChallenge", "NoMistake");
