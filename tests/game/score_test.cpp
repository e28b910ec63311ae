// Score, combo and stars: points per removal as the combo grows, the combo display's window, the
// star bar against the level's tiles and the success panel's stars.
#include <climits>

#include "game/combo.h"
#include "game/gui_success.h"
#include "game_scene.h"

namespace gametest {
namespace {

const engine::Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
const engine::Color kOn = engine::Color::hex(0xFFC83D);
const engine::Color kOff = engine::Color::hex(0x5A5F7A);

class Score : public GameScene {
protected:
    // One found link as the link search reports it: two removals, then the combo grows.
    void link() {
        gm().ShowFloatingText("", {0, 0}, kYellow);
        gm().ShowFloatingText("", {0, 0}, kYellow);
        gm().Combo += 1;
    }
    // A board of n tiles as the star bar counts them at IPlay.
    void boardOf(int n) { HandleGameplay::Instance->pairoItems.assign(static_cast<size_t>(n), {}); }
    UI_StarsManager& stars() { return script<UI_StarsManager>("Canvas/Stars"); }
    engine::Color star(const std::string& path) { return script<engine::Image>(path).color; }
};

TEST_F(Score, FourLinksInARowScoreTenTwentyThirtyForty) {
    startPlay();
    for (int expected : {10, 30, 60, 100}) {
        link();
        frames(1);
        EXPECT_EQ(gm().Score, expected);
    }
    EXPECT_EQ(gm().Combo, 4);
}

TEST_F(Score, ComboDisplayRunsOnlyFromTheSecondLinkAndEndsTheCombo) {
    startPlay();
    auto& display = script<Combo>("Canvas/HUD/Combo");
    auto& circle = script<engine::Image>("Canvas/HUD/Combo/Circle");
    gm().Timer = 300;
    link();
    frames(240);  // a minute: a combo of one never runs out
    EXPECT_EQ(gm().Combo, 1);
    EXPECT_FALSE(on("Canvas/HUD/Combo"));
    link();
    EXPECT_EQ(gm().Score, 30);
    frames(4);
    ASSERT_TRUE(on("Canvas/HUD/Combo"));
    EXPECT_EQ(text("Canvas/HUD/Combo/Number"), "2");
    EXPECT_EQ(display.currentCombo, 2);
    EXPECT_GT(circle.fillAmount, 0);
    EXPECT_FLOAT_EQ(circle.fillAmount, 1 - display.time / 2);
    // A pause stands the window still.
    menu().Pause();
    const float held = circle.fillAmount;
    frames(40);
    EXPECT_EQ(circle.fillAmount, held);
    menu().Pause();
    frames(8);
    EXPECT_EQ(gm().Combo, 0) << "two seconds without a link";
    EXPECT_EQ(circle.fillAmount, 0);
    frames(1);
    EXPECT_FALSE(on("Canvas/HUD/Combo"));
    link();
    EXPECT_EQ(gm().Score, 40) << "the next link starts a new combo";
}

TEST_F(Score, ComboWindowRestartsWithEveryLink) {
    startPlay();
    link();
    link();
    frames(6);  // 1.5 s
    link();
    frames(6);  // 1.5 s after the third link
    EXPECT_EQ(gm().Combo, 3);
    frames(3);
    EXPECT_EQ(gm().Combo, 0);
}

TEST_F(Score, CleanBoardOfFortyTilesEarnsOneStar) {
    loadPlay();
    boardOf(40);
    gm().Score = 1000;  // carried from earlier levels: does not count
    gm().StartGame();
    EXPECT_EQ(stars().maxPointValue(), 600);
    EXPECT_TRUE(engine::Log::contains("600"));
    const int swaps = gm().SwapLeft;
    for (int k = 0; k < 20; ++k) {
        link();
        gm().Combo = 0;
    }
    EXPECT_EQ(gm().Score, 1200);
    frames(30);
    EXPECT_FLOAT_EQ(stars().percent, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(object("Canvas/Stars/Bar").localScale().x, 1.0f / 3.0f);
    EXPECT_EQ(stars().numberStar, 1);
    EXPECT_EQ(star("Canvas/Stars/Star1"), kOn);
    EXPECT_EQ(object("Canvas/Stars/Star1").localScale(), (engine::Vec3{2, 2, 2}));
    EXPECT_EQ(star("Canvas/Stars/Star2"), kOff);
    EXPECT_EQ(star("Canvas/Stars/Star3"), kOff);
    EXPECT_EQ(gm().SwapLeft, swaps);
}

TEST_F(Score, StarThresholds) {
    // Frames of 0.25 s with speed 10: the bar reaches its target in one frame.
    struct Case {
        int earned;  // of 600
        int stars;
    } cases[] = {{0, 0}, {179, 0}, {180, 1}, {389, 1}, {390, 2}, {587, 2}, {588, 3}, {900, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("earned " + std::to_string(c.earned));
        freshEngine();
        loadPlay();
        boardOf(40);
        gm().StartGame();
        const int swaps = gm().SwapLeft;
        gm().Score += c.earned;
        frames(2);
        EXPECT_EQ(stars().numberStar, c.stars);
        EXPECT_EQ(stars().is3Stars, c.stars == 3);
        EXPECT_EQ(gm().SwapLeft, swaps + (c.stars == 3 ? 1 : 0));
        EXPECT_EQ(star("Canvas/Stars/Star1"), c.stars >= 1 ? kOn : kOff);
        EXPECT_EQ(star("Canvas/Stars/Star2"), c.stars >= 2 ? kOn : kOff);
        EXPECT_EQ(star("Canvas/Stars/Star3"), c.stars >= 3 ? kOn : kOff);
    }
}

TEST_F(Score, ThreeStarsRewardSwapsOnceAndFreezeTheBar) {
    loadPlay();
    boardOf(40);
    stars().swapRewardIf3Stars = 2;
    gm().StartGame();
    const int swaps = gm().SwapLeft;
    gm().Score += 600;
    frames(3);
    EXPECT_EQ(gm().SwapLeft, swaps + 2);
    const float frozen = object("Canvas/Stars/Bar").localScale().x;
    gm().Score += 600;
    frames(10);
    EXPECT_EQ(gm().SwapLeft, swaps + 2);
    EXPECT_EQ(object("Canvas/Stars/Bar").localScale().x, frozen);
    EXPECT_EQ(stars().numberStar, 3);
}

TEST_F(Score, BarStaysEmptyBeforePlayAndOnAnEmptyBoard) {
    loadPlay();
    EXPECT_EQ(object("Canvas/Stars/Bar").localScale().x, 0);
    gm().Score = 5000;
    frames(4);
    EXPECT_EQ(stars().numberStar, 0) << "no maximum before play";
    boardOf(0);
    gm().StartGame();
    gm().Score += 100;
    frames(4);
    EXPECT_EQ(stars().percent, 0);
    EXPECT_EQ(stars().numberStar, 0);
    // A huge `hard` caps the maximum instead of overflowing it.
    boardOf(40);
    stars().hard = INT_MAX;
    stars().IPlay();
    EXPECT_EQ(stars().maxPointValue(), INT_MAX);
    frames(2);
    EXPECT_EQ(stars().numberStar, 0);
}

TEST_F(Score, SuccessPanelLightsAtLeastOneStar) {
    struct Case {
        int count;
        bool star2, star3;
        float reward;
    } cases[] = {{0, false, false, 0}, {1, false, false, 0}, {2, true, false, 0}, {3, true, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stars " + std::to_string(c.count));
        freshEngine();
        engine::Prefs::deleteAll();  // each case on level 1: a win stores the next level
        startPlay();
        stars().numberStar = c.count;
        stars().is3Stars = true;  // keep the bar from changing the count
        gm().Success();
        frames(1);
        ASSERT_TRUE(on("Canvas/SuccessPanel"));
        EXPECT_EQ(star("Canvas/SuccessPanel/Star1"), kOn);
        EXPECT_EQ(star("Canvas/SuccessPanel/Star2"), c.star2 ? kOn : kOff);
        EXPECT_EQ(star("Canvas/SuccessPanel/Star3"), c.star3 ? kOn : kOff);
        EXPECT_EQ(script<engine::CanvasGroup>("Canvas/SuccessPanel/Reward").alpha, c.reward);
    }
}

}  // namespace
}  // namespace gametest
