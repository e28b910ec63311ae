// UI_StarsManager: the level's star bar. Fills with the score earned since play began against
// tiles × hard points and lights one, two or three stars; three stars add swaps once and stop the bar.
#pragma once
#include <climits>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "shared/listener.h"

class GameManager;

class UI_StarsManager : public engine::Component, public IListener {
public:
    int swapRewardIf3Stars = 1;
    int hard = 15;
    engine::Ref<engine::Image> Star1, Star2, Star3;
    engine::Color colorDisable = engine::Color::hex(0x5A5F7A);
    engine::Color colorEnable = engine::Color::hex(0xFFC83D);
    engine::Ref<engine::GameObject> StarBar;
    float speed = 10;
    bool is3Stars = false;
    int numberStar = 0;
    float percent = 0;

    void start() override;
    void update() override;
    // Frames while the bar eases toward the score.
    double quietFor() const override;
    void IPlay() override;
    // The bar as a snapshot of the level left it: its start, its top, its fill and the stars lit (three
    // stars' swap is not given again).
    void Restore(int offset, int maxPoint, float percent, int number, bool three);

    int maxPointValue() const { return maxPoint; }
    // The stars the bar settles on for the controller's score (the bar eases towards it), 0 to 3.
    int finalStars(const GameManager& gm) const;
    // The score when play began (the level's own points are the score less this).
    int scoreAtPlay() const { return offet; }

    template <class B> static void reflect(B& b) {
        b.field("swapRewardIf3Stars", &UI_StarsManager::swapRewardIf3Stars)
            .field("hard", &UI_StarsManager::hard)
            .field("Star1", &UI_StarsManager::Star1)
            .field("Star2", &UI_StarsManager::Star2)
            .field("Star3", &UI_StarsManager::Star3)
            .field("colorDisable", &UI_StarsManager::colorDisable)
            .field("colorEnable", &UI_StarsManager::colorEnable)
            .field("StarBar", &UI_StarsManager::StarBar)
            .field("speed", &UI_StarsManager::speed)
            .field("is3Stars", &UI_StarsManager::is3Stars)
            .field("numberStar", &UI_StarsManager::numberStar)
            .field("percent", &UI_StarsManager::percent);
    }

private:
    bool swapRewarded_ = false;  // once a level: an undone third star earns no second swap
    // The fill the bar eases toward.
    float target(const GameManager& gm) const;
    void checkStars();
    int maxPoint = INT_MAX;
    int offet = 0;
};
