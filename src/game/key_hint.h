// KeyHint: on a text that can name keys (How to play, the Journey map's line). Its Text reads withoutKeys
// until the player has pressed a key in this run, and withKeys from then on, so a phone player never
// reads about keys they do not have. Owned by its object; without a Text it does nothing.
#pragma once
#include <limits>
#include <string>

#include "engine/core/component.h"

class KeyHint : public engine::Component {
public:
    std::string withKeys;
    std::string withoutKeys;

    void onEnable() override;
    void update() override;
    // A key press is input, which brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B>
    static void reflect(B& b) {
        b.field("withKeys", &KeyHint::withKeys).field("withoutKeys", &KeyHint::withoutKeys);
    }

private:
    void show();
};
