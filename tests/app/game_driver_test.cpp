// The game's driver commands against the real play scene, through the real binary: a ClassicEasy level
// played from the start panel to success, a level lost on time, the mode branches, and bad commands.
#include "app/game_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/child_process.h"

namespace {
using Json = nlohmann::json;

// Runs the commands in one headless session in the play scene (fresh in-memory store) and returns one
// answer per command.
// The first run asks for consent to ads before anything else: the session answers it first and drops
// those answers, so the answers line up with the commands.
const std::vector<std::string> acceptConsent = {"frames 4", "ads press accept"};

// Writes the commands to a script, runs the game binary on it in a child process and reads one
// JSON answer per output line. A session that stops early returns fewer answers, so callers
// compare the sizes of answers and commands before they use an index. Pass answerConsent as false
// when the first command must run before any frame, since the consent commands begin with "frames
// 4".
std::vector<Json> session(std::vector<std::string> commands, bool answerConsent = true) {
    namespace fs = std::filesystem;
    // Number of leading answers to take off again: two when consent is answered, none otherwise.
    // With it a caller's command i always pairs with answer i, whatever was put in front.
    const size_t skipped = answerConsent ? acceptConsent.size() : 0;
    if (answerConsent) commands.insert(commands.begin(), acceptConsent.begin(), acceptConsent.end());
    // The process id keeps test processes that run side by side from writing the same script.
    // Sessions within one process share the name, which works because each one finishes and
    // removes its script before the next begins.
    const fs::path script = fs::path(testing::TempDir()) / ("pairo_game_driver_" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block ends the stream's life here, so the script is flushed and closed before
        // the child process opens it.
        std::ofstream out(script);
        for (const auto& c : commands) out << c << '\n';
    }
    // Standard error is dropped because each line of output is parsed as an answer; a stray
    // diagnostic would shift all later indexes. The fixed seed and the in-memory store make each
    // session start from the same state.
    const std::string cmd = std::string(PAIRO_BINARY) + " --headless --seed 5 --prefs :memory: --scene play " + script.string() +
                            " 2>/dev/null";
    std::vector<Json> answers;
    std::istringstream out(testing_child::run("the headless game driver", cmd).output);
    // With exceptions turned off, a line that is not JSON becomes a discarded value instead of
    // throwing. It still takes its place in the list, so the answers after it keep their indexes.
    for (std::string line; std::getline(out, line);) answers.push_back(Json::parse(line, nullptr, false));
    fs::remove(script);
    // Each pass removes the front answer, so the front is always the reply to acceptConsent[i].
    // The check for empty covers a child that ended before answering. EXPECT is used because
    // ASSERT returns without a value, which does not compile in a function that returns a vector.
    for (size_t i = 0; i < skipped && !answers.empty(); ++i) {
        EXPECT_TRUE(answers.front()["ok"]) << acceptConsent[i] << " -> " << answers.front().dump();
        answers.erase(answers.begin());
    }
    return answers;
}

// Every tile paired with its right-hand neighbour, on the 4 x 6 first ClassicEasy board.
const char* const pairsLayout = "layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11";
// The first level's tiles appear in 12 steps of 0.1 s; 90 frames at 1/30 s leave it ready.
const char* const untilReady = "frames 90";
// Until this click the controller's State is "Menu" and the start panel refuses taps on tiles, so
// tests that link tiles send it after untilReady.
const char* const play = "click Canvas/StartPanel/Card/PlayButton";

// At every window shape each tile takes taps through the pointer (a pick, then the same tile again to
// let go), and pairs link; a resize in the middle of the level moves nothing the link search relies on.
TEST(GameDriver, EveryTileTakesTapsAndPairsLinkAtEveryWindowShape) {
    // Width and height in pixels: a square, 16:9, two wider shapes and an upright one. They are
    // kept as text because they go straight into the resize command.
    const char* const shapes[][2] = {{"1000", "1000"}, {"1280", "720"}, {"2560", "1080"}, {"2340", "1080"}, {"1080", "1920"}};
    for (const auto& shape : shapes) {
        const std::string size = std::string(shape[0]) + " " + shape[1];
        SCOPED_TRACE(size);
        // These three commands take indexes 0 to 2, so the first tap on tile k is answer 3 + 2k
        // and the second is 4 + 2k. For tile 23 that is 49 and 50.
        std::vector<std::string> c = {"resize " + size, untilReady, play};
        // The second tap lets the tile go, so no pick is left over to pair with the next tile or
        // with the links that follow the layout.
        for (int k = 0; k < 24; ++k) {
            c.push_back("tile " + std::to_string(k));
            c.push_back("tile " + std::to_string(k));
        }
        // Index of the first "state" below: the layout and two taps come before it. With 3 + 48 =
        // 51 commands so far, the layout is 51, the taps 52 and 53, and the state 54. The second
        // state, after the resize, is five further on at 59.
        const size_t linked = c.size() + 3;
        c.insert(c.end(), {pairsLayout, "tile 0", "tile 1", "state", "resize 1920 1080", "frames 40", "tile 0",
                           "tile 1", "state", "quit"});
        const auto a = session(c);
        ASSERT_EQ(a.size(), c.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
        EXPECT_EQ(a[0]["screen"], Json::array({std::stof(shape[0]), std::stof(shape[1])}));
        for (int k = 0; k < 24; ++k) EXPECT_EQ(a[3 + 2 * k]["tile"], "Tile " + std::to_string(k));
        EXPECT_EQ(a[linked]["board"]["tiles"].size(), 22u);
        EXPECT_EQ(a[linked]["controller"]["Score"], 10);
        EXPECT_EQ(a[linked + 5]["board"]["tiles"].size(), 20u) << "a pair links after the resize too";
        // The second link in a row is worth 20, so a total of 30 also shows that the run of links
        // outlasted the resize and the 40 frames after it.
        EXPECT_EQ(a[linked + 5]["controller"]["Score"], 10 + 20);
    }
}

// Answers are read by offsets from firstLink. The twelve links take 24 commands, so the winning
// state is at firstLink + 24, the state after 60 more frames at + 26, the next level at + 29 and
// the store at + 30. A command inserted in the list moves every later offset.
TEST(GameDriver, ClassicEasyLevelFromStartPanelToSuccessAndNext) {
    // The "tile 0" before the play click is there to be refused. It is index 2, the one answer the
    // check for "ok" passes over.
    std::vector<std::string> c = {untilReady, "state", "tile 0", play, "state", pairsLayout};
    const size_t firstLink = c.size();
    // The number after "tile" is a place in the list of tiles still on the board, not a fixed
    // cell. When a pair goes, the next pair moves up to places 0 and 1, so the same two commands
    // clear the whole layout.
    for (int link = 0; link < 12; ++link) {
        c.push_back("tile 0");
        c.push_back("tile 1");
    }
    c.insert(c.end(), {"state", "frames 60", "state", "click Canvas/SuccessPanel/Card/NextButton", "frames 10", "state",
                       "prefs", "quit"});
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (i != 2) {
            ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
        }

    const Json& ready = a[1];
    EXPECT_EQ(ready["scene"], "play");
    EXPECT_EQ(ready["controller"]["State"], "Menu");
    EXPECT_EQ(ready["controller"]["GameMode"], "ClassicEasy");
    EXPECT_EQ(ready["controller"]["CurrentLevel"], 1);
    EXPECT_EQ(ready["controller"]["TotalLevel"], 8);
    EXPECT_EQ(ready["panels"]["GUI_StartUI"], true);
    EXPECT_EQ(ready["board"]["object"], "Canvas/_ClassicEasy/Level1");
    // The size is given as columns, then rows, while the layout text is written row by row: 6
    // columns and 4 rows here, 24 tiles.
    EXPECT_EQ(ready["board"]["size"], Json::array({6, 4}));
    EXPECT_EQ(ready["board"]["tiles"].size(), 24u);
    // The start panel lies over the board: a tile cannot be tapped through it.
    EXPECT_FALSE(a[2]["ok"]);
    EXPECT_NE(a[2]["error"].get<std::string>().find("cannot be tapped"), std::string::npos) << a[2].dump();

    const Json& playing = a[4];
    EXPECT_EQ(playing["controller"]["State"], "Playing");
    EXPECT_EQ(playing["controller"]["isPlaying"], true);
    // Read straight after the click with no frames in between, so the timer still holds the
    // level's full time.
    EXPECT_EQ(playing["controller"]["Timer"], 150.0);
    EXPECT_EQ(playing["panels"]["GUI_StartUI"], false);
    EXPECT_EQ(a[5]["dealt"], 24);
    EXPECT_EQ(a[firstLink]["tile"], "Tile 0");
    EXPECT_EQ(a[firstLink + 1]["tile"], "Tile 1");

    const Json& won = a[firstLink + 24];
    EXPECT_EQ(won["controller"]["State"], "GameSuccess");
    EXPECT_TRUE(won["board"]["tiles"].empty());
    EXPECT_EQ(won["panels"]["GUI_Success"], true);
    EXPECT_EQ(won["panels"]["GUI_WIN"], false);
    // Twelve links in a row: 10 + 20 + ... + 120.
    EXPECT_EQ(won["controller"]["Score"], 780);
    EXPECT_EQ(won["controller"]["Combo"], 12);

    // The stars are read only after 60 more frames, while the state, the panels and the score
    // above are already final right after the last tap.
    const Json& settled = a[firstLink + 26];
    EXPECT_EQ(settled["stars"]["numberStar"], 3);
    EXPECT_EQ(settled["stars"]["is3Stars"], true);
    EXPECT_EQ(settled["controller"]["SwapLeft"], 16) << "three stars add one swap";

    // The score carries over into the next level, and both the level reached and the running score
    // are in the store once Next has been taken.
    const Json& next = a[firstLink + 29];
    EXPECT_EQ(next["controller"]["CurrentLevel"], 2);
    EXPECT_EQ(next["controller"]["Score"], 780);
    EXPECT_EQ(next["board"]["object"], "Canvas/_ClassicEasy/Level2");
    const Json& prefs = a[firstLink + 30]["prefs"];
    EXPECT_EQ(prefs["ClassicEasyReach"]["value"], 2);
    EXPECT_EQ(prefs["ClassicEasyCurrentScore"]["value"], 780);
}

TEST(GameDriver, LevelLostByTimeOutShowsTheOutOfTimePanelAndRetryReplaysIt) {
    // Here "run" counts seconds, while "frames" counts frames. The tap at index 6 has to fail, so
    // this test checks the answers it needs one by one instead of all of them in a loop.
    const std::vector<std::string> c = {untilReady, play, "run 150", "state", "run 1", "state",
                                        "tile 0", "click Canvas/OutOfTimePanel/Card/RetryButton", "frames 10", "state",
                                        "prefs", "quit"};
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    // 150 s in: the seconds left round to 0, play goes on.
    EXPECT_EQ(a[3]["controller"]["State"], "Playing");
    EXPECT_EQ(a[3]["panels"]["GUI_ShowRunOutOfTime"], false);
    const Json& lost = a[5];
    EXPECT_EQ(lost["controller"]["State"], "GameOver");
    EXPECT_EQ(lost["controller"]["isPlaying"], false);
    EXPECT_EQ(lost["panels"]["GUI_ShowRunOutOfTime"], true);
    EXPECT_EQ(lost["panels"]["GUI_UI"], false);
    EXPECT_FALSE(a[6]["ok"]) << "the out-of-time panel covers the board";
    // Stops the test here if the retry click failed, because the checks below describe the level
    // it reloads.
    ASSERT_TRUE(a[7]["ok"]) << a[7].dump();
    EXPECT_EQ(a[9]["controller"]["State"], "Menu");
    EXPECT_EQ(a[9]["controller"]["CurrentLevel"], 1);
    EXPECT_FALSE(a[10]["prefs"].contains("ClassicEasyReach")) << "a time-out stores no level";
}

// Sets each mode, reloads the play scene and reads which board came up. The scene is loaded after
// the mode is set, and two frames are enough because the test reads the state without tapping a
// tile.
TEST(GameDriver, EachModeOpensItsOwnBranchAndRecord) {
    struct Case {
        const char* mode;
        const char* branch;
        const char* record;
        const char* boardMode;
    };
    // In the columns, mode is the global mode, branch the scene object that holds the levels,
    // record the controller's own mode and boardMode the board's. Gravity is the row where they
    // differ: the global mode stays "Gravity" while the controller and the board report
    // "ClassicEasy".
    const Case cases[] = {
        {"ClassicEasy", "_ClassicEasy", "ClassicEasy", "ClassicEasy"},
        {"ClassicMedium", "_ClassicMedium", "ClassicMedium", "ClassicMedium"},
        {"ClassicHard", "_ClassicHard", "ClassicHard", "ClassicHard"},
        {"Gravity", "_ClassicEasy", "ClassicEasy", "ClassicEasy"},
        {"Explosion", "ArcadeExplosion", "Explosion", "Explosion"},
        {"TimeChallenge", "ArcadeTimeChallenge", "TimeChallenge", "TimeChallenge"},
        {"NoMistake", "ArcadeNoMistake", "NoMistake", "NoMistake"},
    };
    std::vector<std::string> c;
    for (const Case& k : cases) c.insert(c.end(), {std::string("mode ") + k.mode, "load play", "frames 2", "state"});
    c.push_back("quit");
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        // Each mode uses four commands, with its state last: for the fourth row, i = 3, the mode
        // answer is index 12 and the state is index 15.
        const Json& s = a[i * 4 + 3];
        SCOPED_TRACE(k.mode);
        EXPECT_EQ(a[i * 4]["gameMode"], k.mode);
        EXPECT_EQ(s["global"]["gameMode"], k.mode);
        EXPECT_EQ(s["controller"]["GameMode"], k.record);
        EXPECT_EQ(s["controller"]["TotalLevel"], 8);
        EXPECT_EQ(s["board"]["object"], std::string("Canvas/") + k.branch + "/Level1");
        EXPECT_EQ(s["board"]["Mode"], k.boardMode);
        EXPECT_EQ(s["board"]["_ArcadeGravityDirection"], "None") << "first levels do not slide";
    }
}

// Opens 6 modes x 8 levels in one session by storing the level to reach before each load. Gravity
// is left out because it opens the ClassicEasy branch, which is already covered.
TEST(GameDriver, EveryLevelOfEveryModeDealsAFullBoardThatFitsBelowTheHud) {
    const char* const modes[] = {"ClassicEasy", "ClassicMedium", "ClassicHard", "NoMistake", "Explosion", "TimeChallenge"};
    constexpr int levels = 8;
    std::vector<std::string> c = {"log"};
    for (const char* mode : modes) {
        c.push_back(std::string("mode ") + mode);
        for (int level = 1; level <= levels; ++level)
            c.insert(c.end(), {std::string("prefs-set ") + mode + "Reach int " + std::to_string(level), "load play",
                               "frames 3", "state", "log"});
    }
    c.push_back("quit");
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    // The HUD's time bar ends at y = 397; the canvas is 1920 x 1080 around the origin.
    constexpr float hudBottom = 397, halfWidth = 960, halfHeight = 540;
    // Follows the command list: index 0 is the opening "log", and each mode takes one command plus
    // five per level. Within a level, at + 3 is the state and at + 4 the log. The second mode's
    // command is therefore at 1 + 1 + 8 x 5 = 42. Adding a command to a level means changing the
    // step of 5 and these offsets.
    size_t at = 1;
    for (const char* mode : modes) {
        ++at;
        for (int level = 1; level <= levels; ++level, at += 5) {
            SCOPED_TRACE(std::string(mode) + " level " + std::to_string(level));
            const Json& s = a[at + 3];
            // A state without a live board would make every lookup below meaningless, so the test
            // stops here and prints the whole state.
            ASSERT_TRUE(s["board"].is_object()) << s.dump();
            EXPECT_EQ(s["controller"]["CurrentLevel"], level);
            EXPECT_EQ(s["board"]["object"].get<std::string>().substr(s["board"]["object"].get<std::string>().rfind('/')),
                      "/Level" + std::to_string(level));
            EXPECT_EQ(s["board"]["Mode"], mode);
            EXPECT_EQ(s["board"]["_ArcadeGravityDirection"] == "None", level <= 2) << "only the first two levels stand still";
            const Json& tiles = s["board"]["tiles"];
            const int columns = s["board"]["size"][0], rows = s["board"]["size"][1];
            ASSERT_EQ(static_cast<int>(tiles.size()), columns * rows);
            // The level start asks for an interstitial; on a fresh run none has loaded yet.
            for (const Json& line : a[at + 4]["lines"])
                if (line["text"] != "Interstitial ad is not ready yet.") {
                    EXPECT_NE(line["level"], "error") << line.dump();
                }
            // At least one cell of margin on every side, so the ring path around the board stays in view.
            const float cell = s["board"]["cellSize"][0];
            // The starting bounds lie far outside the canvas, so the first tile replaces all four
            // of them.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const Json& t : tiles) {
                minX = std::min(minX, t["x"].get<float>()), maxX = std::max(maxX, t["x"].get<float>());
                minY = std::min(minY, t["y"].get<float>()), maxY = std::max(maxY, t["y"].get<float>());
            }
            // A tile's position is its middle, so half a cell is added to reach its edge. With a
            // cell of 100, a top row at y = 247 has its edge at 297 and leaves exactly 100 below
            // the HUD, which just passes; at y = 248 it fails. The other three sides work the same
            // way against the canvas edges.
            EXPECT_GE(hudBottom - (maxY + cell / 2), cell);
            EXPECT_GE((minY - cell / 2) + halfHeight, cell);
            EXPECT_GE(halfWidth - (maxX + cell / 2), cell);
            EXPECT_GE((minX - cell / 2) + halfWidth, cell);
        }
    }
}

TEST(GameDriver, LayoutRemovesAndMarksTilesWithoutAnnouncingSuccess) {
    // On this board of six columns a cell's number is row x 6 + column, so the four tiles kept are
    // cells 0, 5, 13 and 14. L marks a tile as locked, X as explosive, and a dot takes the tile
    // away. The second layout is meant to be refused, as it asks for a tile in a cell that is
    // already empty.
    const std::vector<std::string> c = {
        untilReady, play,
        "layout 0 . . . . 0 / . . . . . . / . 1L 1X . . . / . . . . . .",
        "state",
        "layout 0 1 . . . 0 / . . . . . . / . 1 1 . . . / . . . . . .",
        "tile 0", "tile 1", "state", "quit"};
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    ASSERT_TRUE(a[2]["ok"]) << a[2].dump();
    EXPECT_EQ(a[2]["dealt"], 4);
    EXPECT_EQ(a[2]["removed"], 20);
    const Json& s = a[3];
    EXPECT_EQ(s["controller"]["State"], "Playing") << "taking tiles away is not a win";
    ASSERT_EQ(s["board"]["tiles"].size(), 4u);
    const Json& tiles = s["board"]["tiles"];
    // The list closes up when tiles go, but a tile keeps the name of its first cell: the tile at
    // place 1 is still "Tile 5". The later "tile 1" command therefore taps Tile 5.
    EXPECT_EQ(tiles[0]["name"], "Tile 0");
    EXPECT_EQ(tiles[1]["name"], "Tile 5");
    EXPECT_EQ(tiles[2]["name"], "Tile 13");
    EXPECT_EQ(tiles[2]["locked"], true);
    EXPECT_EQ(tiles[2]["explosive"], false);
    EXPECT_EQ(tiles[3]["explosive"], true);
    EXPECT_EQ(tiles[3]["ID"], 1);
    // Cell 1 lost its tile to the first layout.
    EXPECT_FALSE(a[4]["ok"]);
    EXPECT_NE(a[4]["error"].get<std::string>().find("cell 1 "), std::string::npos) << a[4].dump();
    // Tiles 0 and 5 join along the top row's free cells; the locked pair is still there.
    EXPECT_EQ(a[7]["board"]["numberLine"], 1);
    EXPECT_EQ(a[7]["board"]["tiles"].size(), 2u);
    EXPECT_EQ(a[7]["controller"]["State"], "Playing");
}

// A board where no two tiles of one kind are left can never be linked again: the level ends at once as
// cleared, the leftovers go unscored, and neither a hint nor a swap is spent.
TEST(GameDriver, ABoardWithNoTwoTilesOfOneKindLeftIsCleared) {
    struct Case {
        const char* name;
        const char* layout;
        int score;  // the pair's link; the explosion's tiles are scored, the leftovers are not
    };
    // In both layouts the first two tiles listed are the pair to link, so the same two taps serve
    // both cases. What is left then has at most one tile of each kind.
    const Case cases[] = {
        {"a pair and two single locked tiles", "layout 0 0 . . . . / . . . . . . / . . 1L . . . / . . . . . 2L", 10},
        // The explosion takes the locked tile of its kind (and, as ever, scores the linked tile again).
        {"an explosion leaves one tile", "layout 0X 0 . . . . / 0L . . . . . / . . . . . . / . . . . . 1L", 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The review card that the reload may bring is put away; it may also not come.
        const std::vector<std::string> c = {"mode Explosion", "load play", untilReady, "ads press notnow", play,
                                            "state", k.layout, "tile 0", "tile 1", "frames 1", "state",
                                            "frames 30", "state", "click Canvas/SuccessPanel/Card/NextButton",
                                            "frames 10", "prefs", "quit"};
        const auto a = session(c);
        ASSERT_EQ(a.size(), c.size());
        // Answer 3 is the attempt to put the review card away. It fails when no card came, so its
        // result is passed over.
        for (size_t i = 0; i < a.size(); ++i)
            if (i != 3) {
                ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
            }
        const Json& before = a[5]["controller"];
        ASSERT_EQ(before["State"], "Playing");
        // Read one frame after the link, while the state at index 12 is read 30 frames later, to
        // show that the success holds and that no hint or swap is spent in between.
        const Json& ended = a[10];
        EXPECT_EQ(ended["controller"]["State"], "GameSuccess") << "the frame after the link";
        EXPECT_TRUE(ended["board"]["tiles"].empty());
        EXPECT_EQ(ended["panels"]["GUI_Success"], true);
        EXPECT_EQ(ended["panels"]["GUI_CantLinkItems"], false);
        EXPECT_EQ(ended["controller"]["Score"], k.score);
        const Json& settled = a[12]["controller"];
        EXPECT_EQ(settled["State"], "GameSuccess");
        EXPECT_EQ(settled["HintLeft"], before["HintLeft"]);
        EXPECT_EQ(settled["SwapLeft"], before["SwapLeft"]);
        const Json& prefs = a[15]["prefs"];
        EXPECT_EQ(prefs["ExplosionReach"]["value"], 2) << prefs.dump();
        EXPECT_EQ(prefs["ExplosionCurrentScore"]["value"], k.score);
        EXPECT_EQ(prefs["ExplosionHighScore"]["value"], k.score);
        EXPECT_EQ(prefs["ExplosionHINT"]["value"], before["HintLeft"]);
        EXPECT_EQ(prefs["ExplosionSWAP"]["value"], before["SwapLeft"]);
    }
}

TEST(GameDriver, OfferAndCannotLinkPanelsActThenCloseAndOpenAgain) {
    // The panels are opened by calling MenuManager directly, so the test need not use up hints or
    // build a board without links first. The states are at 8 (ad watched), 11 (offer open again),
    // 16 (cannot-link panel open) and 19 (swap done).
    const std::vector<std::string> c = {untilReady, play,
                                        "call MenuManager ShowVideoAdsPanel", "frames 10",
                                        "click Canvas/VideoAdsPanel/Card/WatchButton", "frames 10", "ads close",
                                        "frames 10", "state",
                                        "call MenuManager ShowVideoAdsPanel", "frames 10", "state",
                                        "click Canvas/VideoAdsPanel/Card/CloseButton", "frames 10",
                                        "call MenuManager ShowCantLinkBoard", "frames 10", "state",
                                        "click Canvas/CantLinkPanel/Card/SwapButton", "frames 10", "state", "quit"};
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
    // Watching shows a rewarded ad; once it has been seen (closed at once here) it adds five hints to the
    // nine of level 1, and the offer is closed.
    EXPECT_EQ(a[8]["controller"]["HintLeft"], 14);
    EXPECT_EQ(a[8]["panels"]["GUI_VIDEOADS"], false);
    EXPECT_EQ(a[11]["panels"]["GUI_VIDEOADS"], true) << "a closed panel opens again";
    EXPECT_EQ(a[16]["panels"]["GUI_CantLinkItems"], true);
    EXPECT_EQ(a[16]["panels"]["GUI_VIDEOADS"], false);
    // The cannot-link panel's button swaps (one swap spent) and closes the panel.
    EXPECT_EQ(a[19]["controller"]["SwapLeft"], 14);
    EXPECT_EQ(a[19]["panels"]["GUI_CantLinkItems"], false);
    EXPECT_EQ(a[19]["controller"]["State"], "Playing");
}

// A panel over the board takes the touch meant for a tile: the refusal names the panel, not an empty spot.
TEST(GameDriver, ATileUnderAPanelNamesThePanelOnTopOfIt) {
    const struct {
        std::vector<std::string> open;
        const char* panel;
    } cases[] = {
        {{untilReady}, "Canvas/StartPanel"},
        {{untilReady, play, "call MenuManager ShowCantLinkBoard", "frames 10"}, "Canvas/CantLinkPanel"},
    };
    // The refused tap follows the opening commands, so its index equals their count: 1 for the
    // start panel and 4 for the cannot-link panel.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.panel);
        std::vector<std::string> c = k.open;
        c.insert(c.end(), {"tile 0", "quit"});
        const auto a = session(c);
        ASSERT_EQ(a.size(), c.size());
        const Json& refused = a[k.open.size()];
        ASSERT_FALSE(refused["ok"]) << refused.dump();
        const std::string error = refused["error"];
        // Only the opening quote is part of the search, so the message may name the panel itself
        // or an object inside it, such as its card.
        EXPECT_NE(error.find(std::string("\"") + k.panel), std::string::npos) << error;
        EXPECT_NE(error.find("is on top of it"), std::string::npos) << error;
    }
}

TEST(GameDriver, PausePanelSwitchesSoundResumesAndRestarts) {
    // The states are at 6 (paused), 9 (resumed) and 13 (restarted). Both sound switches are
    // pressed while paused, so they must work with the time scale at 0.
    const std::vector<std::string> c = {untilReady, play, "click Canvas/HUD/PauseButton", "frames 5",
                                        "click Canvas/PausePanel/Card/MusicButton",
                                        "click Canvas/PausePanel/Card/SoundButton", "state",
                                        "click Canvas/PausePanel/Card/ResumeButton", "frames 5", "state",
                                        "click Canvas/HUD/PauseButton", "click Canvas/PausePanel/Card/RestartButton",
                                        "frames 10", "state", "quit"};
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
    const Json& paused = a[6];
    EXPECT_EQ(paused["controller"]["State"], "Pause");
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_EQ(paused["panels"]["GUI_Pause"], true);
    EXPECT_EQ(paused["global"]["isMusic"], false);
    EXPECT_EQ(paused["global"]["isSound"], false);
    EXPECT_EQ(paused["soundManager"]["music"]["volume"], 0.0);
    const Json& resumed = a[9];
    EXPECT_EQ(resumed["controller"]["State"], "Playing");
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_EQ(resumed["panels"]["GUI_Pause"], false);
    // Restarting from the pause panel reloads the level at normal speed, music still off.
    const Json& restarted = a[13];
    EXPECT_EQ(restarted["controller"]["State"], "Menu");
    EXPECT_EQ(restarted["timeScale"], 1.0);
    EXPECT_LT(restarted["frame"].get<int>(), 200);
    EXPECT_EQ(restarted["soundManager"]["music"]["volume"], 0.0);
}

// Each bad command has to give its own error without ending the session. The consent is left
// unanswered so that the first two commands really run before any frame.
TEST(GameDriver, BadCommandsAnswerClearErrorsAndTheSessionGoesOn) {
    struct Case {
        const char* command;
        const char* error;  // part of the message
    };
    // Rows and columns in messages count from 0, so the Q is at row 1, column 2. "tile 24" is one
    // past the last place, 23. The twenty-digit number is too large for a 64-bit integer, and the
    // answer must repeat it as typed, not as a wrapped value. 3000000000 is likewise beyond a
    // signed 32-bit integer.
    const Case cases[] = {
        {"mode", "usage: mode NAME"},
        {"mode Bogus", "unknown game mode \"Bogus\""},
        {"tile", "usage: tile K"},
        {"tile x", "whole number"},
        {"tile 24", "no tile 24: the board lists 24 tile(s)"},
        {"tile -1", "no tile -1"},
        {"layout", "usage: layout ROWS"},
        {"layout 0 0 0 0 0 0 / 1 1 1 1 1 1", "the board has 4 row(s), the layout gives 2"},
        {"layout 0 0 0 0 0 0 / 1 1 1 1 1 / 0 0 0 0 0 0 / 1 1 1 1 1 1", "row 1 has 5 cell(s)"},
        {"layout 0 0 0 0 0 0 / 1 1 Q 1 1 1 / 0 0 0 0 0 0 / 1 1 1 1 1 1", "cell \"Q\" (row 1, column 2)"},
        {"layout 0 0 0 0 0 0 / / 0 0 0 0 0 0 / 1 1 1 1 1 1", "row 1 is empty"},
        {"layout 0 0 0 0 0 0 / 1LL 1 1 1 1 1 / 0 0 0 0 0 0 / 1 1 1 1 1 1", "once each"},
        {"layout 0 0 0 0 0 0 / 12345 1 1 1 1 1 / 0 0 0 0 0 0 / 1 1 1 1 1 1", "kind numbers go up to 9999"},
        {"tile 99999999999999999999", "no tile 99999999999999999999"},
        {"tile 1x", "whole number"},
        {"resize 3000000000 100", "usage: resize WIDTH HEIGHT"},
        {"resize 640 -480", "usage: resize WIDTH HEIGHT"},
        {"resize 640 480x", "usage: resize WIDTH HEIGHT"},
        {"resize 63 480", "usage: resize WIDTH HEIGHT"},
    };
    std::vector<std::string> c = {"tile 0", "layout 0", untilReady};
    for (const Case& k : cases) c.push_back(k.command);
    c.insert(c.end(), {"load Home", "tile 0", "layout 0 0", "mode TimeChallenge", "quit"});
    const auto a = session(c, false);
    ASSERT_EQ(a.size(), c.size());
    // Before the first frame the board has not been built yet.
    EXPECT_FALSE(a[0]["ok"]);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Json& answer = a[3 + i];
        SCOPED_TRACE(cases[i].command);
        ASSERT_FALSE(answer["ok"]) << answer.dump();
        EXPECT_NE(answer["error"].get<std::string>().find(cases[i].error), std::string::npos) << answer.dump();
    }
    // Three commands come before the cases, so this is the answer to "load Home". The two after it
    // ask for tiles in a scene without a board, and the one at home + 3 is a valid command again.
    const size_t home = 3 + std::size(cases);
    ASSERT_TRUE(a[home]["ok"]);
    for (size_t i : {home + 1, home + 2}) {
        EXPECT_FALSE(a[i]["ok"]);
        EXPECT_NE(a[i]["error"].get<std::string>().find("no live board"), std::string::npos) << a[i].dump();
    }
    EXPECT_TRUE(a[home + 3]["ok"]) << "the session goes on after errors";
}

// Tests the parser alone, without a board. Rows of different widths, as in "0 1 / 2", are accepted
// here, because comparing them with the board is left to the layout command.
TEST(GameDriverLayout, ParsesKindsMarksAndGaps) {
    struct Case {
        const char* text;
        bool ok;
        size_t rows;
        size_t columns;
    };
    // A columns value of 0 means the width is not checked. The refused texts cover an empty text,
    // an empty first or last row, a cell that has no number, an unknown mark, a number above 9999
    // and a repeated mark.
    const Case cases[] = {
        {"0 1 / 2 3", true, 2, 2},       {"0 1/2 3", true, 2, 2},   {"7L 8X 9LX 10xl .", true, 1, 5},
        {"0 1 / 2", true, 2, 0},         {"", false, 0, 0},         {"0 1 /", false, 0, 0},
        {"a", false, 0, 0},              {"1Z", false, 0, 0},       {"12345", false, 0, 0},
        {"1XX", false, 0, 0},            {"/ 0", false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // Both are new for each case, so neither the rows nor an error message can be left over
        // from an earlier text.
        std::vector<std::vector<pairo::LayoutCell>> rows;
        std::string error;
        ASSERT_EQ(pairo::parseLayout(k.text, rows, error), k.ok) << error;
        if (!k.ok) {
            // A refusal must also say why, since the caller has nothing else to show.
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), k.rows);
        if (k.columns) {
            EXPECT_EQ(rows[0].size(), k.columns);
        }
    }
    std::vector<std::vector<pairo::LayoutCell>> rows;
    std::string error;
    // Marks may be combined and written in either case, and a dot still takes up a column, so the
    // 3 is at column 2.
    ASSERT_TRUE(pairo::parseLayout("9LX . 3x", rows, error));
    EXPECT_EQ(rows[0][0].kind, 9);
    EXPECT_TRUE(rows[0][0].locked);
    EXPECT_TRUE(rows[0][0].explosive);
    EXPECT_TRUE(rows[0][1].removed);
    EXPECT_EQ(rows[0][2].kind, 3);
    EXPECT_FALSE(rows[0][2].locked);
    EXPECT_TRUE(rows[0][2].explosive);
}

}  // namespace
