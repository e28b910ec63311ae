// FloatingText: the score text ("+10") shown where a tile was removed; its template rises, fades and
// removes itself (animation and AutoDestroy), no code here moves it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class FloatingText : public engine::Component {
public:
    engine::Ref<engine::Text> floatingText;

    void SetText(std::string text, engine::Color color);

    template <class B> static void reflect(B& b) { b.field("floatingText", &FloatingText::floatingText); }
};
