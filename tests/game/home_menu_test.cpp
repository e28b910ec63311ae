// The home scene as a player meets it (real assets, through the driver): mode buttons, music and sound
// switches, the link row and share, Escape on the mode panels; and the links file's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <set>
#include <string>

#include "app/driver.h"
#include "app/game_driver.h"
#include "app/script_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/runtime/draw_scene.h"
#include "engine/ui/tooltip.h"
#include "engine/prefs/pref_store.h"
#include "engine/services/mobile_services.h"
#include "engine/services/services.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/focus.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/text.h"
#include "game/global_value.h"
#include "game/home_menu.h"
#include "game/idle_rest.h"
#include "game/links.h"
#include "game/more_game.h"
#include "game/sound_manager.h"
#include "live_driver.h"
#include "shared/game_mode.h"

namespace {
using engine::Log;
using pairo::Json;

// Each test starts with the Home scene loaded and one frame run. Tests act through driver command
// lines with ok and fails, then read the result straight from the engine's objects, which is why
// the helpers below mix both views.
class Home : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        // Consent to ads was given on an earlier run, so the play scene's first-run form stays away.
        engine::Prefs::setString("services.consentStatus", "Obtained");
        ok("load Home");
        ok("frames 1");
    }
    // The counterpart of ok for lines the driver must refuse. The check doesn't stop the test, and
    // the parsed reply is handed back so a caller can look further into it.
    Json fails(const std::string& line) {
        Json reply = Json::parse(driver_->handle(line));
        EXPECT_FALSE(reply["ok"].get<bool>()) << line;
        return reply;
    }
    // Gives null when the path names nothing. Several helpers and tests dereference the result at
    // once, so a renamed scene object crashes them instead of failing with a message.
    engine::GameObject* find(const std::string& path) { return engine_->sceneRoot().find(path); }
    // A missing object is recorded as a failure as well as giving false, so
    // EXPECT_FALSE(active(path)) can't pass just because the path is misspelt.
    bool active(const std::string& path) {
        engine::GameObject* o = find(path);
        EXPECT_TRUE(o) << path;
        return o && o->activeInHierarchy();
    }
    std::string scene() { return engine_->scenes().activeName(); }
    // Counts the click voices that can be heard: one with volume 0 adds nothing. Voices from
    // earlier input may still be listed, so tests compare against a count taken beforehand.
    int clicks() {
        int n = 0;
        for (const auto& v : engine_->audio().voices()) n += v.clip == "click" && v.volume > 0;
        return n;
    }
    // With no sound manager it gives -1, which fails both the "is 0" and the "above 0" checks, so
    // silence is never confused with a missing manager.
    float musicVolume() { return SoundManager::instance ? SoundManager::MusicVolume() : -1; }
    // The reference points into the live Image component, so use it at once and don't hold it
    // across a scene load.
    const engine::Picture& musicPicture() {
        return find("Canvas/MusicButton/Icon")->getComponent<engine::Image>()->picture;
    }
    // Looked up again on every call because tests load other scenes in between. Copy what must
    // outlive the present scene.
    HomeMenu& menu() { return *find("Canvas/HomeMenu")->getComponent<HomeMenu>(); }
};

TEST_F(Home, StartsOnTheMainPanelWithThePanelsClosed) {
    EXPECT_EQ(engine_->scenes().buildList().front(), "Home");
    EXPECT_TRUE(active("Canvas/Main"));
    EXPECT_TRUE(active("Canvas/Journey"));
    for (const char* p : {"Canvas/Classic", "Canvas/Arcade", "Canvas/Loading", "Canvas/Settings"})
        EXPECT_FALSE(active(p)) << p;
    // Stricter than the later tests that filter for errors: a log line of whatever level, left
    // from loading Home and its first frame, fails here.
    for (const auto& line : Log::take()) ADD_FAILURE() << line.text;
}

TEST_F(Home, EachModeButtonStoresItsModeAndLoadsPlayWithItsBranch) {
    const struct {
        const char* card;
        const char* button;
        PairoGame::GameMode mode;
        const char* branch;
    } cases[] = {
        {"ClassicCard", "Canvas/Classic/ClassicEasy", PairoGame::GameMode::ClassicEasy, "Canvas/_ClassicEasy"},
        {"ClassicCard", "Canvas/Classic/ClassicMedium", PairoGame::GameMode::ClassicMedium, "Canvas/_ClassicMedium"},
        {"ClassicCard", "Canvas/Classic/ClassicHard", PairoGame::GameMode::ClassicHard, "Canvas/_ClassicHard"},
        {"ArcadeCard", "Canvas/Arcade/NoMistake", PairoGame::GameMode::NoMistake, "Canvas/ArcadeNoMistake"},
        {"ArcadeCard", "Canvas/Arcade/Explosion", PairoGame::GameMode::Explosion, "Canvas/ArcadeExplosion"},
        {"ArcadeCard", "Canvas/Arcade/TimeChallenge", PairoGame::GameMode::TimeChallenge,
         "Canvas/ArcadeTimeChallenge"},
    };
    // Every third level start shows an interstitial card over the next scenes; this test is about the
    // buttons, so no ad is ever filled.
    engine_->services().mobile().failures().noFill = true;
    // Every case reloads Home, so no panel left open or load begun by the case before can help the
    // next one pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        GlobalValue::resetStatics();
        // Starting from a mode that none of the cases expects means the later check passes only if
        // the click itself stored the mode.
        GlobalValue::gameMode = PairoGame::GameMode::Gravity;  // no button selects it
        ok("load Home");
        ok("frames 1");
        ok(std::string("click Canvas/Main/") + c.card);
        // Stops the test if the card did not open its panel, since the click that follows would
        // then aim at a hidden button.
        ASSERT_TRUE(active(c.button));
        ok(std::string("click ") + c.button);
        EXPECT_EQ(GlobalValue::gameMode, c.mode);
        // Checked before more frames run: the load is still pending here, and the loading panel
        // belongs to the Home scene that play is about to replace.
        EXPECT_TRUE(active("Canvas/Loading"));
        EXPECT_TRUE(menu().playLoad() != nullptr);
        ok("frames 4");
        // The branch object exists in the play scene, so a load that has not finished must end the
        // test before the branch is looked up.
        ASSERT_EQ(scene(), "play");
        EXPECT_TRUE(active(c.branch));
    }
}

TEST_F(Home, ModeButtonsShowTheStoredRecord) {
    // The set-up has already loaded Home, so the records are stored first and the scene loaded
    // again for its labels to pick them up.
    GlobalValue::Reach("ClassicHard", 4);
    GlobalValue::HighScore("ClassicHard", 1250);
    ok("load Home");
    ok("frames 1");
    ok("click Canvas/Main/ClassicCard");
    // The two escaped bytes are the UTF-8 middle dot. The spaces after them also matter to the
    // compiler: a hex escape swallows all hex digits that follow, so "Be" of "Best" would be read
    // as part of it.
    EXPECT_EQ(ok("get Canvas/Classic/ClassicHard/Record Text.text")["value"], "Level 4  \xC2\xB7  Best 1250");
    ok("click Canvas/Classic/Back");
    ok("click Canvas/Main/ArcadeCard");
    // Nothing was stored for Explosion, so this pins what a player without a record sees: level 1,
    // not level 0, and a best score of 0.
    EXPECT_EQ(ok("get Canvas/Arcade/Explosion/Record Text.text")["value"], "Level 1  \xC2\xB7  Best 0");
}

TEST_F(Home, SoundOffIsSilentAndSoundOnClicks) {
    const int before = clicks();
    ok("click Canvas/SoundButton");
    EXPECT_FALSE(GlobalValue::isSound);
    // The click that turns sound off must not be heard itself. A voice started at volume 0 would
    // also satisfy this check.
    EXPECT_EQ(clicks(), before) << "turning sound off plays no click";
    ok("click Canvas/SoundButton");
    EXPECT_TRUE(GlobalValue::isSound);
    EXPECT_EQ(clicks(), before + 1) << "turning sound on is heard";
}

TEST_F(Home, MusicOffSilencesAtOnceAndCarriesIntoPlayAndBack) {
    // Copied by value, because the menu they come from belongs to the first Home scene and the
    // pictures are compared again after a trip through play.
    const engine::Picture on = menu().musicOn, off = menu().musicOff;
    EXPECT_EQ(musicPicture(), on);
    EXPECT_GT(musicVolume(), 0);
    ok("click Canvas/MusicButton");
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(musicPicture(), off);
    EXPECT_FLOAT_EQ(musicVolume(), 0);
    ok("click Canvas/Main/ClassicCard");
    ok("click Canvas/Classic/ClassicEasy");
    ok("frames 4");
    ASSERT_EQ(scene(), "play");
    // This reads the sound manager present after the scene change. It proves that one exists too,
    // as its absence would read as -1.
    EXPECT_FLOAT_EQ(musicVolume(), 0) << "the play scene starts silent";
    // Calls the menu script's method directly, so the return trip does not depend on which play
    // panel happens to be open.
    ok("call @MenuManager Home");
    ok("frames 4");
    ASSERT_EQ(scene(), "Home");
    EXPECT_EQ(musicPicture(), off);
    EXPECT_FLOAT_EQ(musicVolume(), 0);
}

TEST_F(Home, EscapeClosesAModePanelAndOtherwiseDoesNothing) {
    ok("click Canvas/Main/ArcadeCard");
    EXPECT_TRUE(active("Canvas/Arcade"));
    ok("key Escape");
    // No frame is run between the key and this check, so the panel has to close while the key
    // command is handled.
    EXPECT_FALSE(active("Canvas/Arcade"));
    EXPECT_TRUE(active("Canvas/Main"));
    // With no panel open, Escape has nothing to go back to: it must neither leave the scene nor
    // begin a load.
    ok("key Escape");
    EXPECT_EQ(scene(), "Home");
    ok("click Canvas/Main/ClassicCard");
    ok("click Canvas/Classic/Back");
    EXPECT_FALSE(active("Canvas/Classic"));
    fails("key NoSuchKey");
}

TEST_F(Home, EnterPressesThePanelsDefaultButton) {
    ok("click Canvas/Main/ArcadeCard");
    ok("key Return");
    EXPECT_EQ(GlobalValue::gameMode, PairoGame::GameMode::NoMistake);
    ok("frames 4");
    EXPECT_EQ(scene(), "play");
    // On the erase confirmation Enter keeps the progress.
    ok("load Home");
    ok("frames 1");
    // A sentinel for the erase: had Enter confirmed it, the stored 3 would be gone when it is read
    // back below.
    engine::Prefs::setInt("ClassicEasyReach", 3);
    ok("click Canvas/SettingsButton");
    ok("click Canvas/Settings/Erase");
    ok("key Return");
    EXPECT_FALSE(active("Canvas/Confirm"));
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyReach"), 3);
    // One key presses one button: the settings panel under the confirmation is still up, and Enter closes it.
    ASSERT_TRUE(active("Canvas/Settings"));
    // The second Enter goes to the settings panel, which can only happen if closing the
    // confirmation gave the keys back to the panel beneath.
    ok("key Return");
    EXPECT_FALSE(active("Canvas/Settings"));
    // Escape is the way back: out of the confirmation, out of the settings, out of a mode panel.
    ok("click Canvas/SettingsButton");
    ok("click Canvas/Settings/Erase");
    ok("key Escape");
    EXPECT_FALSE(active("Canvas/Confirm"));
    EXPECT_TRUE(active("Canvas/Settings"));
    ok("key Escape");
    EXPECT_FALSE(active("Canvas/Settings"));
    ok("click Canvas/Main/ClassicCard");
    ok("key Escape");
    EXPECT_FALSE(active("Canvas/Classic"));
    EXPECT_EQ(engine::Prefs::getInt("ClassicEasyReach"), 3);
}

TEST_F(Home, LinkButtonsOpenTheLinksFileAndShareCopies) {
    const Links links = Links::load(PAIRO_SOURCE_ASSETS);
    // Needed for the last check, where the address is put together from a prefix and this id
    // instead of being read whole from the links file.
    const std::string id = engine_->services().applicationId();
    const struct {
        const char* button;
        std::string request;
    } cases[] = {
        {"Canvas/Links/Facebook", "open " + links.faceBookLink},
        {"Canvas/Links/Twitter", "open " + links.twitterLink},
        {"Canvas/Links/Rate", "open " + links.rateGameLink},
        {"Canvas/Links/MoreGames", "open " + links.moreGamesLink},
        {"Canvas/Links/Privacy", "open " + links.privacyLink},
        {"Canvas/Links/Share", "share Install this amazing Game: " + links.shareStoreLink},
    };
    for (const auto& c : cases) {
        ok(std::string("click ") + c.button);
        ok("frames 1");
        // Calling back() on an empty list is undefined, so the test stops here if the click
        // produced no request.
        ASSERT_FALSE(engine_->services().requests().empty()) << c.button;
        EXPECT_EQ(engine_->services().requests().back(), c.request);
    }
    EXPECT_FALSE(engine_->services().notice().empty()) << "sharing shows the copied notice";
    // Called on the component because this is another route than the row's Rate button: it opens
    // the store prefix plus the application id, not rateGameLink.
    find("Canvas/Links")->getComponent<MoreGame>()->Rate();
    EXPECT_EQ(engine_->services().requests().back(), "open " + links.storeLinkPrefix + id);
    for (const auto& line : Log::take())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
}

// With a score kept, the share text tells the best one, its mode and the level reached there.
TEST_F(Home, ShareTellsThePlayersBestScoreModeAndLevel) {
    const Links links = Links::load(PAIRO_SOURCE_ASSETS);
    ok("prefs-set ClassicEasyHighScore int 300");
    ok("prefs-set ClassicMediumHighScore int 1234");
    ok("prefs-set ClassicMediumReach int 4");
    std::string title;
    for (const PairoGame::ModeEntry& e : PairoGame::ModeTable::current().entries())
        if (e.record == "ClassicMedium") title = e.title;
    ASSERT_FALSE(title.empty());
    ok("click Canvas/Links/Share");
    ok("frames 1");
    ASSERT_FALSE(engine_->services().requests().empty());
    EXPECT_EQ(engine_->services().requests().back(), "share Install this amazing Game: I scored 1234 in Pairo (" + title +
                                                         ", level 4). Can you beat it? " + links.shareStoreLink);
}

// The settings' volumes are stored in percent and reach the sound manager at once; the switches still
// mute; privacy options reopen the consent form.
TEST_F(Home, SettingsVolumesAreStoredAndFollowedAndPrivacyOptionsReopenTheForm) {
    ok("click Canvas/SettingsButton");
    ok("frames 1");
    auto* sm = SoundManager::instance.get();
    ASSERT_TRUE(sm);
    // The manager's own full level, taken before a change. The volumes expected below are this
    // value times the stored percentage, so the test holds whatever level the scene sets.
    const float full = sm->musicVolume;
    ok("click Canvas/Settings/Music/Softer");
    ok("click Canvas/Settings/Music/Softer");
    // Each press moves the volume by 10 points: 100, 90, 80.
    EXPECT_EQ(engine::Prefs::getInt("MusicVolume", -1), 80);
    EXPECT_FLOAT_EQ(sm->musicSource()->volume, full * 0.8f);
    EXPECT_EQ(ok("get Canvas/Settings/Music/Value Text.text")["value"], "80%");
    // Ten presses take the sound from 100 to 0. The two extra ones show that it stays there
    // instead of going negative.
    for (int k = 0; k < 12; ++k) ok("click Canvas/Settings/Sound/Softer");
    EXPECT_EQ(engine::Prefs::getInt("SoundVolume", -1), 0) << "it stops at 0";
    ok("click Canvas/Settings/Sound/Louder");
    // One step up from 0 is 10 percent. Effects have no extra factor here, unlike music, which is
    // scaled by its full level.
    EXPECT_FLOAT_EQ(sm->effectsSource()->volume, 0.1f);
    // Switched off, music stays silent while its volume still changes; switched on, it comes back at it.
    ok("call Canvas/HomeMenu TurnMusic");
    EXPECT_EQ(sm->musicSource()->volume, 0);
    ok("click Canvas/Settings/Music/Louder");
    // The press raises the stored music volume from 80 to 90 while the switch keeps the source at
    // 0. The 0.9 expected after switching back on proves the press was not lost.
    EXPECT_EQ(sm->musicSource()->volume, 0);
    ok("call Canvas/HomeMenu TurnMusic");
    EXPECT_FLOAT_EQ(sm->musicSource()->volume, full * 0.9f);
    ok("click Canvas/Settings/Privacy");
    ok("frames 6");
    EXPECT_EQ(engine_->services().mobile().card(), engine::ServiceCardKind::PrivacyOptions);
}

// The mode cards' lines keep the cards' margins: each fits its box, and the box stays inside the card.
TEST_F(Home, TheModeCardsLinesKeepTheirMargins) {
    for (const char* card : {"Canvas/Main/ClassicCard", "Canvas/Main/ArcadeCard"}) {
        for (const char* line : {"Title", "Promise"}) {
            SCOPED_TRACE(std::string(card) + "/" + line);
            engine::GameObject* text = find(std::string(card) + "/" + line);
            ASSERT_TRUE(text);
            const engine::Text* label = text->getComponent<engine::Text>();
            ASSERT_TRUE(label);
            const float width = engine_->renderer().measureText(label->text, label->fontSize, engine::FontFace::Bold).x;
            EXPECT_LE(width, text->size().x) << "\"" << label->text << "\"";
            // Centred in its box: the line's right end keeps a margin to the card's edge.
            const float right = text->localPosition().x + width / 2;
            EXPECT_LE(right, find(card)->size().x / 2 - 24) << "\"" << label->text << "\"";
        }
    }
}

// The icon row says what each icon opens: a label on hover (not on a touch screen) and under the keys'
// focus, for every button of the row.
TEST_F(Home, TheIconRowHasLabelsOnHoverAndUnderTheFocus) {
    EXPECT_EQ(engine::Tooltip::shown(), nullptr) << "a pointer not yet seen points nowhere";
    const char* const row[] = {"Facebook", "Twitter", "Rate", "Share", "MoreGames", "Privacy"};
    std::set<std::string> labels;
    for (const char* name : row) {
        SCOPED_TRACE(name);
        engine::GameObject* button = find(std::string("Canvas/Links/") + name);
        ASSERT_TRUE(button);
        const engine::Vec2 at = engine::buttonCenterPixels(*button);
        const engine::Viewport view = engine_->renderer().viewport();
        engine_->input().inject({engine::PlatformEvent::Kind::PointerMove, view.toOutput(at), 0, 0});
        ok("frames 1");
        const engine::Tooltip* hover = engine::Tooltip::shown();
        ASSERT_TRUE(hover);
        EXPECT_EQ(&hover->gameObject(), button);
        labels.insert(hover->text);
    }
    EXPECT_EQ(labels.size(), std::size(row)) << "one label each";
    engine_->input().setTouchScreen(true);
    EXPECT_EQ(engine::Tooltip::shown(), nullptr) << "a finger leaves no hover";
    engine_->input().setTouchScreen(false);
    // By keys: Tab to each icon; its label shows with the focus.
    int found = 0;
    for (int steps = 0; steps < 40 && found < 6; ++steps) {
        ok("key Tab");
        const engine::GameObject* focused = engine::Focus::focused();
        if (!focused || focused->parent() != find("Canvas/Links")) continue;
        const engine::Tooltip* tip = engine::Tooltip::shown();
        ASSERT_TRUE(tip) << focused->path();
        EXPECT_EQ(&tip->gameObject(), focused);
        ++found;
    }
    EXPECT_EQ(found, 6);
}

// The erase confirmation names everything the store keeps that it takes.
TEST_F(Home, EraseEverythingNamesAllItErases) {
    std::string said;
    for (const char* line : {"Canvas/Confirm/Sub", "Canvas/Confirm/Sub2"})
        said += ok(std::string("get ") + line + " Text.text")["value"].get<std::string>() + " ";
    for (const char* kept : {"Levels", "best scores", "statistics", "stars", "coins", "upgrades"})
        EXPECT_NE(said.find(kept), std::string::npos) << kept << " in \"" << said << "\"";
}

// Privacy options reopened say what was answered and close without a new answer, by their close button or
// Escape; a new answer still replaces the old.
TEST_F(Home, PrivacyOptionsShowTheAnswerGivenAndCloseKeepingIt) {
    engine::MobileServices& m = engine_->services().mobile();
    struct Case {
        const char* given;
        const char* shown;
        bool byEscape;
    } cases[] = {{"accept", "Accept", false}, {"decline", "Decline", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ok("click Canvas/SettingsButton");
        ok("click Canvas/Settings/Privacy");
        ok("frames 6");
        ASSERT_EQ(m.card(), engine::ServiceCardKind::PrivacyOptions);
        m.press(c.given);
        ok("click Canvas/Settings/Privacy");
        ok("frames 6");
        ASSERT_EQ(m.card(), engine::ServiceCardKind::PrivacyOptions);
        EXPECT_EQ(m.cardAnswer(), c.shown);
        const std::vector<engine::ServiceButton> buttons = m.buttons();
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b.id == "close"; }));
        if (c.byEscape) ok("key Escape");
        else m.press("close");
        EXPECT_EQ(m.card(), engine::ServiceCardKind::None) << "closed without answering";
        EXPECT_EQ(engine::Prefs::getString("services.consentStatus"), "Obtained");
        EXPECT_EQ(engine::Prefs::getInt("services.personalizedAds", -1), std::string(c.given) == "accept" ? 1 : 0);
        ok("key Escape");  // the settings card
    }
}

// How to play and Statistics open from the settings by clicks and by keys, say what the mode table and the
// store hold, and Back or Escape returns to the settings.
TEST_F(Home, HowToPlayAndStatisticsOpenFromSettingsAndTellTheTableAndTheStore) {
    ok("prefs-set ExplosionLevelsWon int 4");
    ok("prefs-set ExplosionLevelsLost int 3");
    ok("prefs-set ExplosionBestCombo int 7");
    ok("prefs-set ExplosionSecondsPlayed int 125");
    auto text = [&](const std::string& path) { return ok("get \"" + path + "\" Text.text")["value"].get<std::string>(); };
    auto focused = [] {
        const engine::GameObject* o = engine::Focus::focused();
        return o ? o->path() : std::string();
    };
    ok("click Canvas/SettingsButton");
    ok("frames 1");
    ok("click Canvas/Settings/HowToPlay");
    ok("frames 1");
    ASSERT_TRUE(active("Canvas/HowToPlay"));
    EXPECT_EQ(text("Canvas/HowToPlay/ThreeLines/Caption"), "Three lines: two turns");
    std::set<std::string> records;
    for (const PairoGame::ModeEntry& e : PairoGame::ModeTable::current().entries()) {
        // Modes sharing records (Gravity plays Classic Easy) share its line.
        if (!records.insert(e.record).second) continue;
        EXPECT_EQ(text("Canvas/HowToPlay/Modes/" + e.record + "/Title"), e.title);
        EXPECT_EQ(text("Canvas/HowToPlay/Modes/" + e.record + "/Tip"), e.tip);
    }
    EXPECT_EQ(records.size(), 6u);
    ok("key Escape");
    ok("frames 1");
    EXPECT_FALSE(active("Canvas/HowToPlay"));
    EXPECT_TRUE(active("Canvas/Settings")) << "Escape goes back to the settings";

    ok("click Canvas/Settings/Statistics");
    ok("frames 1");
    ASSERT_TRUE(active("Canvas/Statistics"));
    const struct {
        const char* record;
        const char* title;
        const char* won;
        const char* lost;
        const char* combo;
        const char* played;
    } rows[] = {{"Explosion", "Arcade \xC2\xB7 Explosion", "4", "3", "7", "2:05"},
                {"ClassicEasy", "Classic \xC2\xB7 Easy", "0", "0", "0", "0:00"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.record);
        const std::string row = std::string("Canvas/Statistics/") + r.record + "/";
        EXPECT_EQ(text(row + "Title"), r.title);
        EXPECT_EQ(text(row + "Won"), r.won);
        EXPECT_EQ(text(row + "Lost"), r.lost);
        EXPECT_EQ(text(row + "Combo"), r.combo);
        EXPECT_EQ(text(row + "Played"), r.played);
    }
    ok("click Canvas/Statistics/Back");
    ok("frames 1");
    EXPECT_FALSE(active("Canvas/Statistics"));
    EXPECT_TRUE(active("Canvas/Settings"));

    // By keys: Tab reaches both buttons of the settings, Enter opens the card.
    for (const char* button : {"Canvas/Settings/Statistics", "Canvas/Settings/HowToPlay"}) {
        SCOPED_TRACE(button);
        int steps = 0;
        for (; steps < 20 && focused() != button; ++steps) ok("key Tab");
        ASSERT_EQ(focused(), button);
        ok("key Return");
        ok("frames 1");
        const std::string card = std::string("Canvas/") + (button + std::string("Canvas/Settings/").size());
        EXPECT_TRUE(active(card));
        ok("key Escape");
        ok("frames 1");
        EXPECT_FALSE(active(card));
    }
    for (const auto& line : Log::take())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
}

// Gives each test an empty asset folder of its own in which to place a links file. It builds no
// engine.
class LinksFile : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown removes the
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("pairo_links_" + std::to_string(::getpid()));
        // Creates the settings folder as well, because an output stream does not create missing
        // directories and write would then do nothing, without a word.
        std::filesystem::create_directories(dir_ / "settings");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        Log::setEcho(true);
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before a test loads it.
    void write(const std::string& text) { std::ofstream(dir_ / "settings" / "links.json") << text; }
    std::filesystem::path dir_;
};

TEST_F(LinksFile, FaultsLogAndLeaveTheLinkEmpty) {
    // The last row is a partly good file: its one link is kept while the keys it lacks are logged
    // as missing. In the other rows no link survives.
    const struct {
        const char* text;  // nullptr: no file
        const char* logged;
        std::string twitter;
    } cases[] = {
        {nullptr, "no links file", ""},
        {"{ not json", "not a JSON object", ""},
        {"[1, 2]", "not a JSON object", ""},
        {R"({"twitterLink": 7})", "must be a string", ""},
        {R"({"twitterLink": "https://t.example/p"})", "is missing", "https://t.example/p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        // Removes the file of the previous case, which matters if the case order changes so that
        // the one without a file is no longer first. Removing a file that isn't there is no error.
        std::filesystem::remove(dir_ / "settings" / "links.json");
        if (c.text) write(c.text);
        // Cleared right before loading, so a message from the previous case can't satisfy this
        // one; two rows expect the same words.
        Log::clear();
        const Links links = Links::load(dir_.string());
        EXPECT_EQ(links.twitterLink, c.twitter);
        // Holds for every row, since none of the texts supplies this link.
        EXPECT_TRUE(links.faceBookLink.empty());
        const auto lines = Log::take();
        // One matching line is enough, as a single load may log several faults.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const auto& l) { return l.text.find(c.logged) != std::string::npos; }));
    }
}

// The shipped settings name one store page and one privacy page, in the links file alone: every store
// link (rate, share, the maker's "rate" button, the review dialog's store) is its prefix and the running
// program's id, and the links' privacy page is the consent form's.
TEST(ShippedLinks, OneApplicationIdAndOnePrivacyPage) {
    const std::string id = engine::Services::get().applicationId();
    ASSERT_FALSE(id.empty());
    const Links links = Links::load(PAIRO_SOURCE_ASSETS);
    const engine::AdSettings ads = engine::AdSettings::load(PAIRO_SOURCE_ASSETS, id);
    std::ifstream adsFile(std::string(PAIRO_SOURCE_ASSETS) + "/settings/ads.json");
    const std::string adsText((std::istreambuf_iterator<char>(adsFile)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(adsText.empty());
    for (const char* page : {"privacy", "store", "http", "market:"})
        EXPECT_EQ(adsText.find(page), std::string::npos) << "the ad settings name no page of their own: " << page;
    EXPECT_EQ(ads.storeUrl, links.storeLinkPrefix + id);
    const auto idOf = [](const std::string& url) {
        const size_t at = url.find("id=");
        return at == std::string::npos ? std::string("(no id in " + url + ")") : url.substr(at + 3);
    };
    for (const std::string& store : {links.rateGameLink, links.shareStoreLink, links.storeLinkPrefix + id, ads.storeUrl})
        EXPECT_EQ(idOf(store), id) << store;
    EXPECT_FALSE(links.privacyLink.empty());
    EXPECT_EQ(ads.privacyUrl, links.privacyLink);
}

TEST_F(LinksFile, OpeningAnEmptyOrUnsafeLinkDoesNothing) {
    engine::Services& services = engine::Services::get();
    // The services object is shared by the whole process and may hold requests from earlier tests,
    // so the count is compared with this one and not with 0.
    const size_t before = services.requests().size();
    EXPECT_FALSE(Links::open("", "test"));
    EXPECT_FALSE(Links::open("file:///etc/passwd", "test"));
    EXPECT_FALSE(Links::open("javascript:alert(1)", "test"));
    EXPECT_EQ(services.requests().size(), before);
    // The accepted case shows that the refusals above come from the links themselves and not from
    // an open that does nothing at all.
    EXPECT_TRUE(Links::open("https://example.org/x", "test"));
    EXPECT_EQ(services.requests().back(), "open https://example.org/x");
}

}  // namespace

TEST_F(Home, IdleTilesRestWhereTheirLoopStartsAfterAQuietSpellAndMoveAgainOnInput) {
    engine::GameObject* tile = find("Canvas/Main/Drift/Tile 0");
    auto* rest = find("Canvas/Main/Drift")->getComponent<IdleRest>();
    ASSERT_TRUE(tile && rest);
    // The run lengths below depend on this limit: 12 s is under it, while two runs of 12 s without
    // input make 24 s and pass it.
    ASSERT_FLOAT_EQ(rest->restAfter, 20.0f);
    auto scale = [&] { return tile->visual().scale.x; };
    ok("run 12");
    float before = scale();
    ok("frames 2");
    EXPECT_NE(scale(), before) << "still drifting after 12 s";
    // Restarts the quiet spell. Without this key the next run would end about 24 s after the
    // start, and the tiles would already be resting.
    ok("key Right");
    ok("run 12");
    EXPECT_FALSE(rest->resting()) << "a key 12 s ago keeps it going";
    ok("run 12");
    ASSERT_TRUE(rest->resting());
    before = scale();
    EXPECT_NEAR(before, 1.0f, 0.01f) << "no jump: the loop starts and ends at full size";
    ok("run 5");
    // An exact comparison on purpose: even a tiny movement during the 5 s means the tiles are not
    // at rest.
    EXPECT_EQ(scale(), before) << "nothing moves while resting";

    // A pointer moving over the window, without a press, wakes it.
    engine_->input().inject({engine::PlatformEvent::Kind::PointerMove, {40, 40}, 0, 0});
    ok("frames 3");
    EXPECT_FALSE(rest->resting());
    EXPECT_NE(scale(), before);
    for (const auto& line : Log::take()) ADD_FAILURE() << line.text;
}

// The home screen at other window shapes: its buttons keep to their corners of the window, as far from
// them as on the reference or, on an upright window, on the upright design, and on a window twice as wide as
// tall (a phone sideways) on the wide one, where the buttons are larger; no hint asks to turn the
// device, touch screen or not (it follows a resize at once).
TEST_F(Home, CornersFollowTheWindowInEachHold) {
    EXPECT_EQ(find("Canvas/TurnHint"), nullptr);
    const struct {
        const char* size;
        bool touch;
        engine::Vec2 settingsFromCorner;  // canvas units from the top-right corner
        float linksUp;                    // canvas units from the bottom edge
    } cases[] = {{"1080 1920", true, {170, 150}, 180},   {"1000 1000", true, {100, 70}, 90},
                 {"1440 1080", true, {100, 70}, 90},     {"2340 1080", true, {110, 74}, 90},
                 {"1080 1920", false, {170, 150}, 180},  {"1920 1080", false, {100, 70}, 90},
                 {"390 844", true, {170, 150}, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + (c.touch ? " touch" : ""));
        engine_->input().setTouchScreen(c.touch);
        const Json reply = ok(std::string("resize ") + c.size);
        ok("frames 1");
        const engine::Vec2 screen{reply["screen"][0].get<float>(), reply["screen"][1].get<float>()};
        const float scale = std::min(screen.x / 1920, screen.y / 1080);
        const engine::Vec2 settings = engine::buttonCenterPixels(*find("Canvas/SettingsButton"));
        EXPECT_NEAR(screen.x - settings.x, c.settingsFromCorner.x * scale, 0.5);
        EXPECT_NEAR(screen.y - settings.y, c.settingsFromCorner.y * scale, 0.5);
        EXPECT_NEAR(engine::buttonCenterPixels(*find("Canvas/Links/Share")).y, c.linksUp * scale, 0.5);
        // The "Copied" notice a share brings stays clear of the row (the pressed Share among it).
        const engine::Viewport view = engine_->renderer().viewport();
        const float rowTop = (engine::buttonCenterPixels(*find("Canvas/Links/Share")).y - screen.y / 2) / scale +
                             find("Canvas/Links/Share")->size().y / 2;
        EXPECT_GT(engine::noticeCanvasY(view.safeCanvasRect()) - engine::noticeHeight / 2, rowTop);
    }
}

// How to play names the Hint and Swap keys only once the player has pressed a key in this run.
TEST_F(Home, HowToPlayNamesKeysOnlyAfterAKeyWasPressed) {
    auto line = [&](const char* row) {
        return find(std::string("Canvas/HowToPlay/") + row + "/Text")->getComponent<engine::Text>()->text;
    };
    find("Canvas/HowToPlay")->setActive(true);
    ok("frames 2");
    EXPECT_EQ(line("Hint"), "Hint lights up a pair you can join");
    EXPECT_EQ(line("Swap"), "Swap shuffles the tiles when no pair can be joined");
    ok("key Tab");
    ok("frames 1");
    EXPECT_EQ(line("Hint"), "Hint (H) lights up a pair you can join");
    EXPECT_EQ(line("Swap"), "Swap (S) shuffles the tiles when no pair can be joined");
    EXPECT_EQ(line("Ring"), "The free lane round the board counts as empty: lines may run through it");
}
