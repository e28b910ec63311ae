// The level left in play comes back. A few links on a dealt board, the run ended as a closed window ends
// it, then a new run on the same store file: Home goes straight back into the level, paused, with every
// tile on its cell, the picked tile, the hint, the score, combo, clock, counts and stars as they were.
// A kept snapshot that is damaged, of another format or does not fit the records or the board is dropped
// with a log line and Home (or a fresh level) carries on; winning, losing, Retry, Home and Play leave none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/focus_pause.h"
#include "game/level_snapshot.h"
#include "shared/stored_keys.h"
#include "live_driver.h"

namespace {
using pairo::Json;
namespace fs = std::filesystem;

class Resume : public LiveDriverTest {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("pairo-resume-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");  // answered on Home
    }
    void TearDown() override {
        LiveDriverTest::TearDown();
        fs::remove_all(dir_);
    }
    void openStore() override { engine::Prefs::install(engine::PrefStore::open((dir_ / "prefs.sqlite").string())); }

    // The run ends as the window's runner ends it (what a close keeps, the store closed), and a new run
    // starts on the same file.
    void closeAndStartAgain() {
        StoreOnClose();
        LiveDriverTest::TearDown();
        LiveDriverTest::SetUp();
    }

    std::string scene() { return state()["scene"]; }
    std::string gameState() { return state()["controller"]["State"]; }
    // A level of the mode on the start panel, then Play.
    void play(const std::string& mode) {
        ok("mode " + mode);
        ok("load play");
        ok("frames 200");  // the largest boards' tiles show up two by two for six seconds
        ok("click Canvas/StartPanel/Card/PlayButton");
        ok("frames 5");
        ASSERT_EQ(gameState(), "Playing");
    }
    // A link found by the hint button, tapped as a player would, and the frames after it.
    void linkByHint(int after = 40) {
        ok("click Canvas/HUD/HintButton");
        ok("frames 2");
        const Json s = state();
        ASSERT_TRUE(s["board"]["hint1"].is_string()) << s["board"].dump();
        const int a = listIndex(s, s["board"]["hint1"]), b = listIndex(s, s["board"]["hint2"]);
        ok("tile " + std::to_string(a));
        ok("tile " + std::to_string(b));
        ok("frames " + std::to_string(after));
    }
    // What a continued level must show as the left one did: the state less the moment (frame, the
    // program's clocks), the sound (each level draws its music), the ad service (the program's, not the
    // level's: its start depends on what ran before in the process) and the last link's line.
    static Json comparable(Json s) {
        for (const char* k : {"frame", "time", "unscaledTime", "sound", "soundManager", "ads", "ok"}) s.erase(k);
        s["board"].erase("Points");
        s["board"].erase("numberLine");
        return s;
    }
    // Frames, one at a time, until no tile moves from one to the next.
    void untilTheTilesRest() {
        auto places = [this] {
            const Json s = state();
            Json out = Json::array();
            for (const Json& t : s["board"]["tiles"]) out.push_back({t["name"], t["x"], t["y"]});
            return out;
        };
        Json before = places();
        for (int frame = 0; frame < 300; ++frame) {
            ok("frames 1");
            Json now = places();
            if (now == before) return;
            before = std::move(now);
        }
        ADD_FAILURE() << "the tiles still move after 300 frames";
    }
    static std::string logText() {
        std::string all;
        for (const engine::LogLine& line : engine::Log::lines()) all += line.text + "\n";
        return all;
    }

    fs::path dir_;
};

TEST_F(Resume, AClosedLevelComesBackPausedExactlyAsItWasLeft) {
    struct Case {
        const char* mode;
        int level;
        const char* size;  // the window, as "W H"
    };
    const std::vector<Case> cases = {
        {"ClassicEasy", 1, "1920 1080"},   {"Explosion", 1, "1920 1080"},    // locks and bombs
        {"TimeChallenge", 1, "1920 1080"}, {"ClassicEasy", 3, "1920 1080"},  // sliding down
        {"ClassicMedium", 5, "390 844"},                                     // sliding left, the board turned
    };
    for (const Case& c : cases) {
        const std::string record = c.mode;  // each of these modes keeps its records under its own name
        SCOPED_TRACE(std::string(c.mode) + " level " + std::to_string(c.level) + " at " + c.size);
        ok(std::string("resize ") + c.size);
        ok("prefs-set " + record + "Reach int " + std::to_string(c.level));
        ok("prefs-set " + record + "HINT int 9");
        play(c.mode);
        ASSERT_EQ(state()["controller"]["CurrentLevel"], c.level);
        const size_t dealt = state()["board"]["tiles"].size();
        // The last link just made (the stars bar still easing, the combo running) when the level is left,
        // its tiles come to rest (a level left while they glide is the next test's).
        for (int link = 0; link < 3; ++link) linkByHint(link < 2 ? 40 : 12);
        untilTheTilesRest();
        // A hint left on the board and a tile picked beside it.
        ok("click Canvas/HUD/HintButton");
        ok("frames 2");
        Json s = state();
        for (const Json& t : s["board"]["tiles"])
            if (t["name"] != s["board"]["hint1"] && t["name"] != s["board"]["hint2"]) {
                ok("tile " + std::to_string(t["index"].get<int>()));
                break;
            }
        ok("frames 2");
        ok("click Canvas/HUD/PauseButton");
        ok("frames 2");
        const Json left = state();
        ASSERT_EQ(left["controller"]["State"], "Pause");
        ASSERT_TRUE(left["board"]["startItem"].is_string());
        ASSERT_TRUE(left["board"]["hint1"].is_string());
        ASSERT_LT(left["board"]["tiles"].size(), dealt) << "links were made";
        ASSERT_GT(left["controller"]["Score"].get<int>(), 0);

        closeAndStartAgain();
        ok(std::string("resize ") + c.size);
        ok("load Home");
        ok("frames 200");
        const Json back = state();
        EXPECT_EQ(back["scene"], "play");
        // A tile that glided rests where its glide's float steps put it, a few thousandths of a unit off the
        // cell a restored tile takes: on sliding boards the cells are compared, all else exactly.
        Json a = comparable(left), b = comparable(back);
        if (left["board"]["_ArcadeGravityDirection"] != "None") {
            expectPlacesNear(a, b, left["board"]["distance2items"].get<double>() * 1e-4);
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_EQ(b, a) << "left:\n" << a.dump() << "\nback:\n" << b.dump();
        EXPECT_EQ(back["panels"]["GUI_Pause"], true);
        EXPECT_EQ(back["panels"]["GUI_StartUI"], false);
        // Resume plays on from there: the clock runs, the picked tile is let go by a second tap, and the
        // hint shown is not paid for again and links.
        ok("click Canvas/PausePanel/Card/ResumeButton");
        ok("frames 30");
        EXPECT_EQ(gameState(), "Playing");
        EXPECT_GT(state()["controller"]["time"].get<double>(), left["controller"]["time"].get<double>());
        ok("tile " + std::to_string(listIndex(back, back["board"]["startItem"])));
        linkByHint();
        const Json after = state();
        EXPECT_EQ(after["controller"]["HintLeft"], back["controller"]["HintLeft"]);
        // Linked: each of the pair gone, or its lock taken off (a link with a locked tile unlocks it).
        for (const Json& t : back["board"]["tiles"]) {
            if (t["name"] != back["board"]["hint1"] && t["name"] != back["board"]["hint2"]) continue;
            for (const Json& u : after["board"]["tiles"]) {
                if (u["name"] != t["name"]) continue;
                EXPECT_TRUE(t["locked"] == true && u["locked"] == false) << t["name"] << " was not linked";
            }
        }
        ok("click Canvas/HUD/PauseButton");
        ok("click Canvas/PausePanel/Card/HomeButton");
        ok("frames 10");
        EXPECT_FALSE(stored::levelInPlay.has()) << "Home leaves nothing to come back to";
    }
}

// A level left while its tiles glide comes back with them on the cells they glide to. A board of one full
// line along the slide, of kinds 0 0 1 1 2 2 ... from the wall: the wall's pair is linked and the line
// comes to rest (the level is kept then), the next pair too and the level left two frames after, every
// other tile still gliding, a tile behind chasing the place of the one ahead.
TEST_F(Resume, ALevelLeftWhileItsTilesGlideComesBackOnTheCellsTheyGlideTo) {
    struct Case {
        const char* mode;
        int level;
        const char* size;
    };
    const std::vector<Case> cases = {
        {"ClassicEasy", 3, "1920 1080"},   // sliding down: a column from the bottom row
        {"ClassicMedium", 5, "390 844"},   // sliding left, the board turned: a row from the first column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " level " + std::to_string(c.level) + " at " + c.size);
        ok(std::string("resize ") + c.size);
        ok("prefs-set " + std::string(c.mode) + "Reach int " + std::to_string(c.level));
        play(c.mode);
        const Json dealt = state()["board"];
        const int columns = dealt["size"][0], rows = dealt["size"][1];
        const bool down = dealt["_ArcadeGravityDirection"] == "Down";
        ASSERT_TRUE(down || dealt["_ArcadeGravityDirection"] == "Left") << dealt["_ArcadeGravityDirection"];
        // The line's cells from the wall.
        std::vector<int> line;
        for (int k = 0; k < (down ? rows : columns); ++k) line.push_back(down ? (rows - 1 - k) * columns : k);
        std::vector<std::string> cells(static_cast<size_t>(columns * rows), ".");
        for (size_t k = 0; k < line.size(); ++k) cells[static_cast<size_t>(line[k])] = std::to_string(k / 2);
        std::string layout = "layout";
        for (int cell = 0; cell < columns * rows; ++cell)
            layout += (cell > 0 && cell % columns == 0 ? " / " : " ") + cells[static_cast<size_t>(cell)];
        ASSERT_EQ(ok(layout)["dealt"], line.size());
        ok("frames 2");
        const Json staged = state();
        auto place = [](const Json& s, int cell) {
            for (const Json& t : s["board"]["tiles"])
                if (t["name"] == "Tile " + std::to_string(cell)) return std::vector<double>{t["x"], t["y"]};
            return std::vector<double>{};
        };
        auto link = [&](size_t k) {
            ok("tile " + std::to_string(listIndex(state(), "Tile " + std::to_string(line[k]))));
            ok("tile " + std::to_string(listIndex(state(), "Tile " + std::to_string(line[k + 1]))));
        };
        link(0);
        ok("frames 60");
        EXPECT_TRUE(stored::levelInPlay.has()) << "kept once the board rests after a link";
        link(2);
        ok("frames 2");
        ok("click Canvas/HUD/PauseButton");
        ok("frames 2");
        const Json left = state();
        ASSERT_EQ(left["controller"]["State"], "Pause");
        ASSERT_NE(place(left, line[4]), place(staged, line[0])) << "the line still glides when the level is left";

        closeAndStartAgain();
        ok(std::string("resize ") + c.size);
        ok("load Home");
        ok("frames 200");
        const Json back = state();
        ASSERT_EQ(back["scene"], "play");
        EXPECT_EQ(back["controller"]["State"], "Pause");
        EXPECT_EQ(back["board"]["tiles"].size(), line.size() - 4);
        // On the cells, as near as a glide's float steps come to one.
        const double pitch = back["board"]["distance2items"];
        auto onCells = [&](const Json& s) {
            for (size_t k = 4; k < line.size(); ++k) {
                const std::vector<double> at = place(s, line[k]), cell = place(staged, line[k - 4]);
                ASSERT_EQ(at.size(), 2u) << "Tile " << line[k];
                EXPECT_NEAR(at[0], cell[0], pitch * 1e-4) << "Tile " << line[k];
                EXPECT_NEAR(at[1], cell[1], pitch * 1e-4) << "Tile " << line[k];
            }
        };
        onCells(back);
        // Played on, nothing glides further and the next pair at the wall links (the last, a win).
        ok("click Canvas/PausePanel/Card/ResumeButton");
        ok("frames 30");
        onCells(state());
        link(4);
        ok("frames 30");
        const Json after = state();
        EXPECT_EQ(after["board"]["tiles"].size(), line.size() - 6);
        if (line.size() == 6) {
            EXPECT_EQ(after["controller"]["State"], "GameSuccess");
        }
    }
}

// The time a best score names counts what was played before the close too.
TEST_F(Resume, AResumedLevelWonCountsItsTimeBeforeTheClose) {
    play("ClassicEasy");
    ok("run 6");
    linkByHint();
    closeAndStartAgain();
    ok("load Home");
    ok("frames 150");
    ASSERT_EQ(gameState(), "Pause");
    ok("click Canvas/PausePanel/Card/ResumeButton");
    // One pair left, on the first two cells that still hold their tiles (a layout keeps tiles on their cells).
    std::vector<bool> held(24, false);
    const Json now = state();
    for (const Json& t : now["board"]["tiles"]) held[std::stoi(t["name"].get<std::string>().substr(5))] = true;
    std::string layout = "layout";
    for (int cell = 0, pair = 0; cell < 24; ++cell) {
        layout += cell > 0 && cell % 6 == 0 ? " /" : "";
        layout += held[cell] && pair < 2 ? " 0" : " .";
        pair += held[cell] ? 1 : 0;
    }
    ASSERT_EQ(ok(layout)["dealt"], 2) << layout;
    ok("tile 0");
    ok("tile 1");
    ok("frames 30");
    ASSERT_EQ(gameState(), "GameSuccess");
    const std::string best = engine::Prefs::getString("ClassicEasyBestScores");
    // "date,score,stars,seconds,level"
    std::vector<std::string> fields;
    for (size_t from = 0, comma; from <= best.size(); from = comma + 1) {
        comma = std::min(best.find_first_of(",;", from), best.size());
        fields.push_back(best.substr(from, comma - from));
    }
    ASSERT_GE(fields.size(), 5u) << best;
    EXPECT_GE(std::stoi(fields[3]), 7) << best;
}

// Every way a level ends, or a fresh one begins, leaves no level to come back to.
TEST_F(Resume, WinningLosingRetryHomeAndPlayDropTheLevelLeft) {
    struct Case {
        const char* name;
        const char* mode;
        const char* layout;            // a staged board whose tiles 0 and 1 link, or none: the hint's link
        std::vector<std::string> end;  // driver lines after that first link
        const char* after;             // the controller's state then, or the scene left for
    };
    const std::vector<Case> cases = {
        {"won", "ClassicEasy", "layout 0 0 1 1 2 . / . . . . . 2 / . . . . . . / . . . . . .",
         {"tile 0", "tile 1", "tile 0", "tile 1", "run 1.5"}, "GameSuccess"},
        {"lost by a wrong pick", "NoMistake", "layout 0 0 1 2 1 2 / . . . . . . / . . . . . . / . . . . . .",
         {"tile 0", "tile 1", "frames 2"}, "GameOver"},
        {"lost to the clock", "ClassicEasy", nullptr, {"set @GameManager GameManager.time 100000", "frames 3"}, "GameOver"},
        {"retried", "ClassicEasy", nullptr,
         {"click Canvas/HUD/PauseButton", "click Canvas/PausePanel/Card/RestartButton", "frames 10"}, "play"},
        {"left for Home", "ClassicEasy", nullptr,
         {"click Canvas/HUD/PauseButton", "click Canvas/PausePanel/Card/HomeButton", "frames 10"}, "Home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.mode);
        if (c.layout) {
            ok(c.layout);
            ok("tile 0");
            ok("tile 1");
            ok("frames 40");
        } else {
            linkByHint();
        }
        ASSERT_TRUE(stored::levelInPlay.has()) << "a link keeps the level";
        for (const std::string& line : c.end) ok(line);
        const Json now = state();
        EXPECT_TRUE(now["scene"] == c.after || now["controller"]["State"] == c.after) << now["scene"];
        EXPECT_FALSE(stored::levelInPlay.has());
        StoreOnClose();
        EXPECT_FALSE(stored::levelInPlay.has()) << "closing after the end keeps nothing either";
    }
    // Another level begun (Play) while one was kept: the kept one goes.
    play("ClassicEasy");
    linkByHint();
    ASSERT_TRUE(stored::levelInPlay.has());
    ok("load play");
    ok("frames 150");
    EXPECT_TRUE(stored::levelInPlay.has()) << "a start panel costs nothing";
    ok("click Canvas/StartPanel/Card/PlayButton");
    ok("frames 2");
    EXPECT_FALSE(stored::levelInPlay.has());
}

// A snapshot that cannot be played again is dropped with a line that says why, and the game goes on:
// Home stays Home, or the level deals afresh on its start panel.
TEST_F(Resume, ADamagedForeignOrMisfitSnapshotIsDroppedAndHomeCarriesOn) {
    play("ClassicEasy");
    linkByHint();
    const std::string good = stored::levelInPlay.get();
    LevelSnapshot s;
    std::string why;
    ASSERT_TRUE(LevelSnapshot::decode(good, s, why)) << why;
    auto with = [&](const std::function<void(LevelSnapshot&)>& change) {
        LevelSnapshot copy = s;
        change(copy);
        return copy.encode();
    };
    std::string otherFormat = good;
    otherFormat.replace(otherFormat.find("\"format\":1"), 10, "\"format\":99");
    struct Case {
        const char* name;
        std::string text;
        const char* scene;  // where the game stands after Home
        const char* said;   // in the log line
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\":1,\"mode\":", "Home", "not a JSON object"},
        {"another format", otherFormat, "Home", "format 99"},
        {"an unknown mode", with([](LevelSnapshot& x) { x.mode = "Snakes"; }), "Home", "no mode"},
        {"another level than the record's", with([](LevelSnapshot& x) { x.level = 4; }), "Home", "record is at level 1"},
        {"a negative score", [&] {
             std::string t = good;
             t.replace(t.find("\"score\":"), 8, "\"score\":-");
             return t;
         }(), "Home", "\"score\""},
        {"two tiles on one cell", with([](LevelSnapshot& x) { x.board.tiles[1].cell = x.board.tiles[0].cell; }), "play",
         "taken twice"},
        {"a tile the board does not have", with([](LevelSnapshot& x) { x.board.tiles[0].order = 4000; }), "play",
         "no such tile"},
        {"a picture beyond the board's", with([](LevelSnapshot& x) { x.board.tiles[0].picture = 4000; }), "play",
         "picture 4000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        stored::levelInPlay.set(c.text);
        GlobalValue::resetStatics();  // as the next start of the program finds it
        ok("load Home");
        ok("frames 150");
        const Json now = state();
        EXPECT_EQ(now["scene"], c.scene);
        const std::string log = logText();
        EXPECT_NE(log.find("The level left in play"), std::string::npos) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_FALSE(stored::levelInPlay.has());
        if (std::string(c.scene) == "play") {
            EXPECT_EQ(now["panels"]["GUI_StartUI"], true) << "the level deals afresh on its start panel";
            EXPECT_EQ(now["board"]["tiles"].size(), 24u);
        }
    }
}

// The text itself: what is written reads back the same, and a change of its meaning is refused.
TEST(LevelSnapshotText, ReadsBackWhatItWrites) {
    LevelSnapshot s;
    s.mode = "Explosion";
    s.level = 3;
    s.score = 420;
    s.combo = 2;
    s.bestCombo = 5;
    s.time = 12.345678f;
    s.played = 40.5f;
    s.hints = 4;
    s.swaps = 9;
    s.stars = {100, 600, 2, 0.7123f, false};
    s.board.tiles = {{0, 5, 3, 7, true, false}, {4, 1, 3, 7, false, true}, {9, 0, 1, 2, false, false}};
    s.board.picked = 9;
    s.board.hint1 = 0;
    s.board.hint2 = 4;
    LevelSnapshot back;
    std::string why;
    ASSERT_TRUE(LevelSnapshot::decode(s.encode(), back, why)) << why;
    EXPECT_EQ(back, s);
    for (const char* bad : {"", "[]", "{\"format\":1}", "{\"format\":\"1\"}", "null"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(LevelSnapshot::decode(bad, back, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
