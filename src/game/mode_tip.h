// ModeTip: one line of the How to play card: a mode's name and what it adds, both from the mode table,
// so the card never keeps its own copy. Filled when the card opens; an unset label is skipped.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class ModeTip : public engine::Component {
public:
    std::string GameModeName;  // the mode's record prefix
    engine::Ref<engine::Text> title, tip;

    void onEnable() override;

    template <class B> static void reflect(B& b) {
        b.field("GameModeName", &ModeTip::GameModeName).field("title", &ModeTip::title).field("tip", &ModeTip::tip);
    }
};
