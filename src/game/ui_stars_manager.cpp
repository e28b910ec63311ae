/*
 * Turns the score earned in a level into a bar fill and up to three lit stars. IPlay must run once
 * the board holds its tiles, since it takes the bar's top from their number. From then on each
 * update eases the bar toward target() and hands the new fill to checkStars, until the third star
 * stops both. Restore puts a saved state back, and may set the bar moving again by clearing
 * is3Stars. The current fill lives in the bar object's x scale, so update and quietFor read it
 * from there.
 */
#include "game/ui_stars_manager.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <string>

#include "board/handle_gameplay.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/game_manager.h"

namespace {

// The bar's share at which each star lights.
constexpr float kOneStar = 0.3f, kTwoStars = 0.65f, kThreeStars = 0.98f;

// Without enlarge the star keeps whatever size it has, so dimming alone does not shrink a star
// that was lit; Restore resets the scale itself.
void light(const engine::Ref<engine::Image>& star, engine::Color color, bool enlarge) {
    engine::Image* image = star.get();
    if (!image) return;
    image->color = color;
    if (enlarge) image->gameObject().setLocalScale({2, 2, 2});
}

void setBarFill(const engine::Ref<engine::GameObject>& bar, float fill) {
    if (engine::GameObject* object = bar.get()) {
        engine::Vec3 scale = object->localScale();
        scale.x = fill;
        object->setLocalScale(scale);
    }
}

}  // namespace

void UI_StarsManager::start() {
    light(Star1, colorDisable, false);
    light(Star2, colorDisable, false);
    light(Star3, colorDisable, false);
    setBarFill(StarBar, 0);
}

void UI_StarsManager::IPlay() {
    GameManager* gm = GameManager::Instance.get();
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!gm || !board) {
        engine::Log::error("UI_StarsManager: no GameManager or board in the scene, the star bar stays empty");
        return;
    }
    offet = gm->Score;
    // A scene's `hard` may be anything; the product must not overflow.
    const long long points = static_cast<long long>(board->pairoItems.size()) * hard;
    // With 72 tiles and a hard of 15 the top is 1080 points.
    maxPoint = static_cast<int>(std::clamp<long long>(points, INT_MIN, INT_MAX));
    engine::Log::info(std::to_string(maxPoint));
}

void UI_StarsManager::Restore(int offset, int top, float fill, int number, bool three) {
    offet = offset;
    maxPoint = top;
    percent = fill;
    setBarFill(StarBar, fill);
    is3Stars = three;
    // The flag is only ever added to here: going back to a state before the third star keeps it
    // set, so reaching that star again pays nothing.
    swapRewarded_ = swapRewarded_ || three;
    numberStar = three ? 3 : std::clamp(number, 0, 3);
    // An undo may take a star back: the ones above the number go dim at their own size again.
    int k = 0;
    for (const engine::Ref<engine::Image>* star : {&Star1, &Star2, &Star3}) {
        // With numberStar 2 the counter runs 1, 2, 3, so the first two stars light and the third
        // goes dim.
        const bool lit = ++k <= numberStar;
        light(*star, lit ? colorEnable : colorDisable, lit);
        if (engine::Image* image = star->get(); image && !lit) image->gameObject().setLocalScale({1, 1, 1});
    }
}

float UI_StarsManager::target(const GameManager& gm) const {
    // An empty board or a zero `hard` gives nothing to fill against: the bar stays empty.
    return maxPoint > 0 ? engine::clamp01(static_cast<float>(gm.Score - offet) / static_cast<float>(maxPoint)) : 0.0f;
}

// Zero asks for a frame now, infinity for none. The test repeats update's easing, so a change to
// one must be made in the other.
double UI_StarsManager::quietFor() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    const GameManager* gm = GameManager::Instance.get();
    if (is3Stars || !gm || !(speed > 0) || !(engine::Time::timeScale() > 0)) return never;
    const engine::GameObject* bar = StarBar.get();
    const float fill = bar ? bar->localScale().x : percent;
    // Frames while one at the frame rate would still move the bar (an ease never quite arrives).
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
    // The next frame's length is not known here, so a nominal one stands in: speed 10 at 60 frames
    // a second closes a sixth of the gap.
    const float step = std::clamp(speed / static_cast<float>(fps), 0.0f, 1.0f);
    return fill + (target(*gm) - fill) * step != fill ? 0 : never;
}

void UI_StarsManager::update() {
    if (is3Stars) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    engine::GameObject* bar = StarBar.get();
    const float fill = bar ? bar->localScale().x : percent;
    // A share above 1 would overshoot the target: at speed 10 a frame of 0.2 s gives 2, which is
    // cut to 1 and lands on it exactly.
    const float step = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
    percent = fill + (target(*gm) - fill) * step;
    setBarFill(StarBar, percent);
    checkStars();
}

// Judges by the target instead of the moving bar: with a target of 0.7 the answer is 2 even while
// the bar is still passing 0.4. Stars already counted are not taken away.
int UI_StarsManager::finalStars(const GameManager& gm) const {
    if (is3Stars) return 3;
    const float settled = target(gm);
    return std::max(numberStar, settled >= kThreeStars ? 3 : settled >= kTwoStars ? 2 : settled >= kOneStar ? 1 : 0);
}

void UI_StarsManager::checkStars() {
    if (percent >= kThreeStars) {
        // Ends the easing, as update returns early from now on; this branch therefore runs once
        // unless Restore clears the flag.
        is3Stars = true;
        if (GameManager* gm = GameManager::Instance.get(); gm && !swapRewarded_) gm->SwapLeft += swapRewardIf3Stars;
        swapRewarded_ = true;
        light(Star1, colorEnable, true);
        light(Star2, colorEnable, true);
        light(Star3, colorEnable, true);
        numberStar = 3;
    } else if (percent >= kTwoStars) {
        light(Star2, colorEnable, true);
        light(Star1, colorEnable, true);
        numberStar = 2;
    } else if (percent >= kOneStar) {
        light(Star1, colorEnable, true);
        numberStar = 1;
    }
}
