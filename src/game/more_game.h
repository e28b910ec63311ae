// MoreGame: three link buttons of the home screen (the maker's games, the privacy policy, this game's
// store page made of the store prefix and the running program's application id). The links come from
// the build's links file when the script wakes; an empty link logs and the button does nothing.
#pragma once
#include <string>

#include "engine/core/component.h"

class MoreGame : public engine::Component {
public:
    void More();
    void Privacy();
    void Rate();

    void awake() override;

    template <class B> static void reflect(B& b) {
        b.operation("More", &MoreGame::More).operation("Privacy", &MoreGame::Privacy).operation("Rate", &MoreGame::Rate);
    }

private:
    std::string moreGamesLink_, privacyLink_, storeLinkPrefix_;
};
