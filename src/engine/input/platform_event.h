// Raw input events as a backend reports them, before the input module turns them into pointer and touch
// state. Positions are in output pixels (origin top-left, y down), already corrected for HiDPI.
#pragma once
#include "engine/core/math.h"

namespace engine {

struct PlatformEvent {
    enum class Kind { Quit, PointerDown, PointerUp, PointerMove, TouchDown, TouchUp, TouchMove, KeyDown, Resized, KeyUp,
                      FocusLost, FocusGained };  // focus: the window lost it (or was minimised) / got it back
    Kind kind = Kind::Quit;
    Vec2 position;      // pixels; for Resized, the new output size
    long long finger = 0;  // touch id for Touch* events
    int key = 0;        // KeyDown / KeyUp: a Key value below, or an id from key_names.h
};

namespace Key {
constexpr int Escape = 1;
constexpr int F11 = 2;
constexpr int Space = 3;
constexpr int Other = 99;
}  // namespace Key

}  // namespace engine
