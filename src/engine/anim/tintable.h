// The one thing a colour track needs from a component: a colour it may overwrite. Interface components
// (image, text...) implement it so the animator can tint them without knowing their classes. The
// animator finds it with dynamic_cast on the target object's components; it owns nothing.
#pragma once
#include "engine/core/math.h"

namespace engine {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual void setAnimatedColor(Color color) = 0;
    virtual Color animatedColor() const = 0;
};

}  // namespace engine
