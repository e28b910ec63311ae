// ModeStatistics: one row of the Statistics card: the mode's name from the mode table, then its stored
// levels won and lost, best combo and time played. Filled each time the card opens; an unset label is skipped.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class ModeStatistics : public engine::Component {
public:
    std::string GameModeName;  // the mode's record prefix
    engine::Ref<engine::Text> title, won, lost, combo, played;

    void onEnable() override;

    template <class B> static void reflect(B& b) {
        b.field("GameModeName", &ModeStatistics::GameModeName)
            .field("title", &ModeStatistics::title)
            .field("won", &ModeStatistics::won)
            .field("lost", &ModeStatistics::lost)
            .field("combo", &ModeStatistics::combo)
            .field("played", &ModeStatistics::played);
    }
};
