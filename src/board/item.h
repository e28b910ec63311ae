// Item: the deal record of one tile (picture kind, picture, locked, explosive). MatrixDefault: the board
// size presets. Plain values.
#pragma once
#include "engine/render/picture.h"

struct Item {
    int ID = 0;
    engine::Picture sprite;
    bool isLocked = false;
    bool isExplosion = false;
};

class MatrixDefault {
public:
    MatrixDefault() = delete;
    static constexpr int LargeColumn = 16, LargeRow = 7;
    static constexpr float LargeSize = 60;
    static constexpr int MediumColumn = 14, MediumRow = 8;
    static constexpr float MediumSize = 89;
    static constexpr int SmallColumn = 12, SmallRow = 7;
    static constexpr float SmallSize = 101;
};
