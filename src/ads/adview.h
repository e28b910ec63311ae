// Adview: at its start asks the ad controller for an interstitial (through the gate), counts the start
// in "PlayTime" and switches the review object on at play counts 1, 4, 7, 10, 13, 16 and 19: at once, or,
// with reviewOnLeave, only when the screen is left (takeReview), so the review never covers a result. A
// missing controller or review object is a scene fault: one error line, and the count still goes on.
#pragma once
#include "ads/admobs.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class Adview : public engine::Component {
public:
    engine::Ref<Admobs> admobs;
    engine::Ref<engine::GameObject> review;
    int playtime = 0;
    bool reviewOnLeave = false;

    void start() override;
    // A review held for the screen's leaving: switches the review object on and answers it (once), else null.
    engine::GameObject* takeReview();
    // Whether a start that reads this play count asks for a review.
    static bool asksForReview(int playCount) { return playCount >= 1 && playCount <= 19 && playCount % 3 == 1; }

    template <class B> static void reflect(B& b) {
        b.field("admobs", &Adview::admobs)
            .field("review", &Adview::review)
            .field("playtime", &Adview::playtime)
            .field("reviewOnLeave", &Adview::reviewOnLeave);
    }

private:
    bool reviewHeld_ = false;
};
