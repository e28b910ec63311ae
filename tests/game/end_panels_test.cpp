// The play scene's panels on the real assets: the start panel's names and picture from the mode table
// over a hidden board; what the end panels tell (score, best and a new best, time left, best combo;
// score, best and level on failure); that nothing of the board's effects draws over them, and that no
// text of the level is left beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/effects/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/scene_walk.h"
#include "engine/ui/text.h"
#include "game/floating_text.h"
#include "engine/scene/asset_codecs.h"
#include "game/panel_figures.h"
#include "shared/game_mode.h"
#include "live_driver.h"

namespace {
using pairo::Json;

class EndPanels : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");  // asked on the home screen
        ok("load play");
        ok("frames 90");
        ok("click Canvas/StartPanel/Card/PlayButton");
        ok("frames 2");
    }
    std::string text(const std::string& path) { return ok("get \"" + path + "\" Text.text")["value"]; }
    bool active(const std::string& path) { return ok("active \"" + path + "\"")["active"]; }
    // Two pairs side by side, then the last one across the row: three links, the last a long one.
    void winWithACombo() {
        ok("layout 0 0 1 1 2 . / . . . . . 2 / . . . . . . / . . . . . .");
        for (int link = 0; link < 3; ++link) {
            ok("tile 0");
            ok("tile 1");
        }
    }
};

TEST_F(EndPanels, SuccessTellsScoreBestTimeLeftAndBestCombo) {
    ok("prefs-set ClassicEasyHighScore int 1");
    winWithACombo();
    ok("run 1.5");
    const std::string figures = "Canvas/SuccessPanel/Card/Figures/";
    ASSERT_TRUE(active("Canvas/SuccessPanel"));
    const Json controller = ok("state")["controller"];
    const int score = controller["Score"];
    ASSERT_GT(score, 1);
    EXPECT_EQ(text(figures + "Score/Value"), std::to_string(score));
    EXPECT_EQ(text(figures + "Best/Value"), std::to_string(score)) << "the new score is the best";
    EXPECT_TRUE(active(figures + "Best/NewBest"));
    EXPECT_EQ(text(figures + "BestCombo/Value"), "3");
    EXPECT_EQ(text(figures + "TimeLeft/Value"), "2:30") << "150 s, less the few frames the links took";
}

TEST_F(EndPanels, AStandingBestIsShownWithoutTheBadge) {
    ok("prefs-set ClassicEasyHighScore int 100000");
    winWithACombo();
    ok("run 1.5");
    EXPECT_EQ(text("Canvas/SuccessPanel/Card/Figures/Best/Value"), "100000");
    EXPECT_FALSE(active("Canvas/SuccessPanel/Card/Figures/Best/NewBest"));
}

TEST_F(EndPanels, TimeOutTellsScoreBestAndLevel) {
    ok("prefs-set ClassicEasyHighScore int 70");
    ok("layout 0 0 1 . . 1 / . . . . . . / . . . . . . / . . . . . .");
    ok("tile 0");
    ok("tile 1");
    ok("set GameManager GameManager.time 149.5");
    ok("run 1.5");
    ASSERT_TRUE(active("Canvas/OutOfTimePanel"));
    const std::string figures = "Canvas/OutOfTimePanel/Card/Figures/";
    const int score = ok("state")["controller"]["Score"];
    EXPECT_GT(score, 0);
    EXPECT_EQ(text(figures + "Score/Value"), std::to_string(score));
    EXPECT_EQ(text(figures + "Best/Value"), "70");
    EXPECT_EQ(text(figures + "Level/Value"), "1");
}

// A won level counts for its mode: one more level won, the best combo raised (never lowered) and the
// whole seconds played before the win; the time under the success panel and a level left count no more.
TEST_F(EndPanels, AWonLevelCountsLevelsWonBestComboAndPlayTimeForItsMode) {
    const struct {
        int storedCombo;
        int expectedCombo;
    } cases[] = {{2, 3}, {9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedCombo);
        ok("prefs-set ClassicEasyLevelsWon int 2");
        ok("prefs-set ClassicEasyBestCombo int " + std::to_string(c.storedCombo));
        ok("prefs-set ClassicEasySecondsPlayed int 10");
        ok("run 2.5");
        winWithACombo();
        ok("run 0.2");
        ASSERT_TRUE(active("Canvas/SuccessPanel"));
        EXPECT_EQ(engine::Prefs::getInt("ClassicEasyLevelsWon", -1), 3);
        EXPECT_EQ(engine::Prefs::getInt("ClassicEasyBestCombo", -1), c.expectedCombo);
        EXPECT_EQ(engine::Prefs::getInt("ClassicEasySecondsPlayed", -1), 12);
        ok("run 2");
        ok("call GameManager Restart");
        EXPECT_EQ(engine::Prefs::getInt("ClassicEasySecondsPlayed", -1), 12) << "time under the panel is not play";
        EXPECT_EQ(engine::Prefs::getInt("ClassicEasyLevelsWon", -1), 3);
        TearDown();
        SetUp();
    }
    // A level left unwon adds its play time and nothing else.
    ok("prefs-set ClassicEasySecondsPlayed int 10");
    ok("run 1.6");
    ok("call GameManager Restart");
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasySecondsPlayed", -1), 11);
    EXPECT_FALSE(engine::Prefs::hasKey("ClassicEasyLevelsWon"));
}

// A won level's records are in the store as its success panel comes up (a player may leave from there
// by closing the window), the last tile's points a frame later; Next then finds exactly them written.
TEST_F(EndPanels, AWonLevelsRecordsAreStoredAsItsPanelComesUp) {
    ok("prefs-set ClassicEasyHighScore int 1");
    winWithACombo();
    for (int frame = 0; frame < 60 && !active("Canvas/SuccessPanel"); ++frame) ok("frames 1");
    ASSERT_TRUE(active("Canvas/SuccessPanel"));
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyReach", -1), 2);
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyLevelsWon", -1), 1);
    EXPECT_GT(engine::Prefs::getInt("ClassicEasyCurrentScore", -1), 1);
    ok("frames 1");
    const int score = ok("state")["controller"]["Score"];
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyCurrentScore", -1), score);
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyHighScore", -1), score);
    const pairo::Json won = ok("prefs")["prefs"];
    ok("run 1");
    ok("call GameManager Next");
    EXPECT_EQ(ok("prefs")["prefs"], won);
}

// The last pair linked is explosive: its explosion announces the win a second time, and the mode still
// counts one level won.
TEST_F(EndPanels, AnExplosiveLastLinkCountsOneLevelWon) {
    GlobalValue::Mode(PairoGame::GameMode::Explosion);
    ok("load play");
    ok("frames 90");
    ok("click Canvas/StartPanel/Card/PlayButton");
    ok("frames 2");
    ok("prefs-set ExplosionLevelsWon int 4");
    ok("layout 0X 0X . . . . / . . . . . . / . . . . . . / . . . . . .");
    ok("tile 0");
    ok("tile 1");
    ok("run 1");
    ASSERT_TRUE(active("Canvas/SuccessPanel"));
    EXPECT_EQ(engine::Prefs::getInt("ExplosionLevelsWon", -1), 5);
    ok("call GameManager Next");
    EXPECT_EQ(engine::Prefs::getInt("ExplosionLevelsWon", -1), 5);
}

// Right after the last link, while its line and glow still play, the success panel is drawn after every
// line and floating text (so over them), and the combo display is gone once its window ends.
TEST_F(EndPanels, EffectsOfTheLastLinkDrawUnderTheSuccessPanel) {
    winWithACombo();
    bool checked = false;
    for (int frame = 0; frame < 20 && !checked; ++frame) {
        ok("frames 1");
        int panel = -1, lastEffect = -1, lines = 0, index = 0;
        engine::walkScene(engine_->renderer().outputSize(), engine::WalkPurpose::Draw, [&](const engine::DrawnNode& node) {
            const engine::GameObject& o = *node.object;
            if (o.name() == "SuccessPanel") panel = index;
            const auto* line = o.getComponent<engine::LineRenderer>();
            const bool effect = (line && line->enabled()) || o.getComponent<FloatingText>();
            if (effect) {
                lastEffect = index;
                if (line) ++lines;
            }
            ++index;
        });
        if (panel < 0 || lines == 0) continue;  // the panel is not up yet, or the lines are gone
        EXPECT_GT(panel, lastEffect) << "frame " << frame;
        checked = true;
    }
    EXPECT_TRUE(checked) << "no frame had both the success panel and a link line";
    ok("run 3");
    EXPECT_FALSE(active("Canvas/HUD/Combo")) << "an ended combo leaves no \"0\" behind the panel";
}

TEST_F(EndPanels, TimeOutLeavesNoTextOfTheLevelBesideThePanel) {
    ok("set GameManager GameManager.time 149.5");
    ok("run 1.5");
    ASSERT_TRUE(active("Canvas/OutOfTimePanel"));
    std::vector<std::string> strays;
    engine::walkScene(engine_->renderer().outputSize(), engine::WalkPurpose::Draw, [&](const engine::DrawnNode& node) {
        const auto* t = node.object->getComponent<engine::Text>();
        if (t && t->enabled() && !t->text.empty() && !node.object->path().starts_with("Canvas/OutOfTimePanel"))
            strays.push_back(node.object->path() + " \"" + t->text + "\"");
    });
    EXPECT_TRUE(strays.empty()) << strays.front();
}

// Names and pictures come from the mode table; the panel hides the board until Play.
class StartPanel : public LiveDriverTest {};

TEST_F(StartPanel, ShowsTheModeTablesNameAndPictureOverAHiddenBoard) {
    engine::Prefs::setString("services.consentStatus", "Obtained");
    for (const char* mode : {"ClassicEasy", "TimeChallenge", "Explosion"}) {
        SCOPED_TRACE(mode);
        ok(std::string("mode ") + mode);
        ok("load play");
        ok("frames 90");
        const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().find(std::string_view(mode));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(ok("active Canvas/StartPanel")["active"].get<bool>());
        EXPECT_EQ(ok("get Canvas/StartPanel/Card/Mode Text.text")["value"], entry->title);
        EXPECT_EQ(ok("get Canvas/StartPanel/Card/Level Text.text")["value"], "Level 1");
        EXPECT_EQ(ok("get Canvas/HUD/Mode Text.text")["value"], entry->title);
        std::string error;
        engine::GameObject* pic = driver_->resolvePath("Canvas/StartPanel/Card/Picture/Pic", error);
        ASSERT_NE(pic, nullptr) << error;
        std::vector<uint32_t> expected;
        std::string problem;
        ASSERT_TRUE(engine::parseCodepoints(entry->picture, expected, problem)) << problem;
        const engine::PictureDesc* shown = pic->getComponent<engine::Image>()->picture.desc();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->codepoints, expected);
        // An opaque backdrop over the whole screen: the board cannot be studied before the clock runs.
        engine::GameObject* panel = driver_->resolvePath("Canvas/StartPanel", error);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getComponent<engine::Image>()->color.a, 1.0f);
        EXPECT_GE(panel->size().x, 1920);
        EXPECT_GE(panel->size().y, 1080);
    }
}

TEST(PanelFiguresClock, ShowsMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {{149.4f, "2:29"}, {59.6f, "1:00"}, {5, "0:05"}, {-3, "0:00"}, {0, "0:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(PanelFigures::clock(seconds), shown) << seconds;
}

}  // namespace
