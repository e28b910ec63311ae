// LayoutElement: marks its object as standing outside the parent's grid layout (ignoreLayout), so a
// helper object kept under a grid (a board's holder, a frame) keeps its own transform and takes no cell.
// Owned by its object; only its enabled state and flag matter.
#pragma once
#include "engine/core/component.h"

namespace engine {

class LayoutElement : public Component {
public:
    bool ignoreLayout = true;

    template <class B> static void reflect(B& b) { b.field("ignoreLayout", &LayoutElement::ignoreLayout); }
};

}  // namespace engine
