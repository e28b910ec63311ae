// The board on an upright window, through the real binary: a wide board turns a quarter turn (columns
// become rows) and scales, and the rules do not change with it: the same deal, the same hints, the same
// links round the ring and the same slides, turned; a turn in the middle of a level keeps the tiles, the
// picked tile, the hint, the clock and the score.
#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>
#include "support/child_process.h"

namespace {
using Json = nlohmann::json;

// One headless session in the play scene (seed 5, fresh store, consent answered first): one answer per command.
std::vector<Json> session(std::vector<std::string> commands) {
    namespace fs = std::filesystem;
    const std::vector<std::string> consent = {"frames 4", "ads press accept"};
    commands.insert(commands.begin(), consent.begin(), consent.end());
    const fs::path script = fs::path(testing::TempDir()) / ("pairo_upright_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(script);
        for (const auto& c : commands) out << c << '\n';
    }
    const std::string cmd = std::string(PAIRO_BINARY) + " --headless --seed 5 --prefs :memory: --scene play " +
                            script.string() + " 2>/dev/null";
    std::vector<Json> answers;
    std::istringstream lines(testing_child::run("the headless game on an upright board", cmd).output);
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line, nullptr, false));
    fs::remove(script);
    if (answers.size() >= consent.size()) answers.erase(answers.begin(), answers.begin() + consent.size());
    return answers;
}

struct Point {
    double x, y;
};

// Where a board's point lies in the board's own frame: from the centre of its bounds, in pitches, turned
// back a quarter turn clockwise when the board is turned, so both holds give the same numbers.
Point boardFrame(const Json& board, const Json& point) {
    const double cx = (board["minPoint"][0].get<double>() + board["maxPoint"][0].get<double>()) / 2;
    const double cy = (board["minPoint"][1].get<double>() + board["maxPoint"][1].get<double>()) / 2;
    const double pitch = board["distance2items"].get<double>();
    const double x = (point[0].get<double>() - cx) / pitch, y = (point[1].get<double>() - cy) / pitch;
    return board["turned"].get<bool>() ? Point{y, -x} : Point{x, y};
}
Point tileFrame(const Json& board, const Json& tile) { return boardFrame(board, Json::array({tile["x"], tile["y"]})); }

// The two answers describe the same board: the same tiles, kinds and places in the board's own frame.
void expectSameBoard(const Json& a, const Json& b, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(a["tiles"].size(), b["tiles"].size());
    for (size_t k = 0; k < a["tiles"].size(); ++k) {
        const Json &ta = a["tiles"][k], &tb = b["tiles"][k];
        EXPECT_EQ(ta["name"], tb["name"]);
        EXPECT_EQ(ta["ID"], tb["ID"]) << ta["name"];
        const Point pa = tileFrame(a, ta), pb = tileFrame(b, tb);
        EXPECT_NEAR(pa.x, pb.x, 1e-3) << ta["name"];
        EXPECT_NEAR(pa.y, pb.y, 1e-3) << ta["name"];
    }
    EXPECT_EQ(a["startItem"], b["startItem"]);
    EXPECT_EQ(a["hint1"], b["hint1"]);
    EXPECT_EQ(a["hint2"], b["hint2"]);
}

const char* const ready = "frames 90";
const char* const play = "click Canvas/StartPanel/Card/PlayButton";
// Tiles 0 and 5 end the top row and are the only pair of their kind: they link only round the ring.
// Tiles 22 and 23, neighbours on the bottom row, are a pair too.
const char* const ringLayout = "layout 0 1 2 3 4 0 / 5 6 7 8 9 10 / 10 1 2 3 4 5 / 6 7 8 9 11 11";

// Rows of 10 for 6 rows, each tile paired with its right-hand neighbour.
std::string neighbourPairs() {
    std::string layout = "layout";
    for (int r = 0; r < 6; ++r) {
        if (r) layout += " /";
        for (int c = 0; c < 10; ++c) layout += " " + std::to_string(((r * 10 + c) / 2) % 14);
    }
    return layout;
}

struct Hold {
    const char* size;
    bool turned;
};
const Hold holds[] = {
    {"1920 1080", false}, {"1080 1920", true}, {"1170 2532", true}, {"1000 1000", false}, {"844 390", false}};

}  // namespace

// The first ClassicEasy board (4 rows of 6) in each hold: the deal, the hint, a link round the ring and
// the path it draws are the same in the board's own frame; upright the board is turned and larger.
TEST(UprightBoard, AWideBoardTurnsAndKeepsItsRules) {
    std::vector<Json> dealt, hinted, linked;
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.size);
        const std::vector<std::string> c = {"resize " + std::string(hold.size),
                                            ready,
                                            play,
                                            "state",
                                            "click Canvas/HUD/HintButton",
                                            "state",
                                            ringLayout,
                                            "tile 0",
                                            "tile 5",
                                            "state",
                                            "quit"};
        const auto a = session(c);
        ASSERT_EQ(a.size(), c.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
        const Json& board = a[3]["board"];
        EXPECT_EQ(board["turned"], hold.turned);
        // Upright, the first tile (the top row's left end) is at the bottom-left and the top row runs up.
        const Json& first = board["tiles"][0];
        const Json& second = board["tiles"][1];
        if (hold.turned) {
            EXPECT_FLOAT_EQ(first["x"].get<float>(), second["x"].get<float>());
            EXPECT_LT(first["y"].get<float>(), second["y"].get<float>());
            EXPECT_GT(board["distance2items"].get<float>(), 200.0f) << "upright, the tiles grow to fill the width";
        } else {
            EXPECT_FLOAT_EQ(first["y"].get<float>(), second["y"].get<float>());
            EXPECT_LT(first["x"].get<float>(), second["x"].get<float>());
        }
        EXPECT_NE(a[5]["board"]["hint1"], nullptr);
        EXPECT_EQ(a[9]["board"]["tiles"].size(), 22u) << "the pair at the top row's ends links round the ring";
        EXPECT_EQ(a[9]["controller"]["Score"], 10);
        dealt.push_back(board);
        hinted.push_back(a[5]["board"]);
        linked.push_back(a[9]["board"]);
    }
    for (size_t h = 1; h < dealt.size(); ++h) {
        const std::string against = std::string(holds[h].size) + " against " + holds[0].size;
        expectSameBoard(dealt[0], dealt[h], "dealt, " + against);
        expectSameBoard(hinted[0], hinted[h], "hinted, " + against);
        expectSameBoard(linked[0], linked[h], "linked, " + against);
        const Json &pa = linked[0]["Points"], &pb = linked[h]["Points"];
        ASSERT_EQ(pa.size(), pb.size()) << against;
        EXPECT_EQ(pa.size(), 4u) << "up to the ring, along it, down: four corners";
        for (size_t k = 0; k < pa.size(); ++k) {
            const Point a = boardFrame(linked[0], pa[k]), b = boardFrame(linked[h], pb[k]);
            EXPECT_NEAR(a.x, b.x, 1e-3) << against << ", point " << k;
            EXPECT_NEAR(a.y, b.y, 1e-3) << against << ", point " << k;
        }
    }
}

// A sliding level (ClassicEasy 3, 6 x 10, sliding down): upright the board is turned and the tiles slide
// right, landing where the landscape board's tiles land, turned.
TEST(UprightBoard, SlidingFollowsTheTurn) {
    std::vector<Json> slid;
    for (const Hold& hold : {holds[0], holds[1]}) {
        SCOPED_TRACE(hold.size);
        const std::vector<std::string> c = {"prefs-set ClassicEasyReach int 3",
                                            "load play",
                                            "resize " + std::string(hold.size),
                                            "frames 200",
                                            play,
                                            "frames 10",
                                            neighbourPairs(),
                                            "state",
                                            "tile 50",
                                            "tile 51",
                                            "frames 90",
                                            "state",
                                            "quit"};
        const auto a = session(c);
        ASSERT_EQ(a.size(), c.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
        const Json &before = a[7]["board"], &after = a[11]["board"];
        EXPECT_EQ(after["tiles"].size(), 58u) << "the bottom row's first pair links";
        EXPECT_EQ(before["turned"], hold.turned);
        EXPECT_EQ(before["_ArcadeGravityDirection"], "Down");
        // Some tile moved, and only along the screen's axis the board's down became.
        int moved = 0;
        for (size_t k = 0; k < after["tiles"].size(); ++k) {
            const Json& t = after["tiles"][k];
            for (const Json& o : before["tiles"])
                if (o["name"] == t["name"]) {
                    const double dx = t["x"].get<double>() - o["x"].get<double>();
                    const double dy = t["y"].get<double>() - o["y"].get<double>();
                    if (std::fabs(dx) + std::fabs(dy) < 1e-3) continue;
                    ++moved;
                    if (hold.turned)
                        EXPECT_TRUE(dx > 0 && std::fabs(dy) < 1e-3) << t["name"] << " slid right";
                    else
                        EXPECT_TRUE(dy < 0 && std::fabs(dx) < 1e-3) << t["name"] << " slid down";
                }
        }
        EXPECT_GT(moved, 0);
        slid.push_back(after);
    }
    ASSERT_EQ(slid.size(), 2u);
    expectSameBoard(slid[0], slid[1], "after the slide");
}

// Turning the window in the middle of a level, a tile picked and a hint up, and back: nothing is lost,
// and a pair still links in both holds.
TEST(UprightBoard, TurningMidLevelKeepsTheLevel) {
    const std::vector<std::string> c = {ready,
                                        play,
                                        "frames 30",
                                        ringLayout,
                                        "click Canvas/HUD/HintButton",
                                        "tile 3",
                                        "state",
                                        "resize 1170 2532",
                                        "state",
                                        "tile 3",
                                        "tile 0",
                                        "tile 5",
                                        "state",
                                        "resize 1920 1080",
                                        "state",
                                        "tile 20",
                                        "tile 21",
                                        "state",
                                        "quit"};
    const auto a = session(c);
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
    const Json &flat = a[6], &turned = a[8], &linked = a[12], &back = a[14];
    EXPECT_EQ(flat["board"]["turned"], false);
    EXPECT_EQ(turned["board"]["turned"], true);
    EXPECT_EQ(flat["board"]["startItem"], "Tile 3");
    EXPECT_NE(flat["board"]["hint1"], nullptr);
    expectSameBoard(flat["board"], turned["board"], "turned");
    expectSameBoard(linked["board"], back["board"], "turned back");
    for (const auto& [before, after] : {std::pair{&flat, &turned}, std::pair{&linked, &back}}) {
        EXPECT_EQ((*after)["controller"]["Score"], (*before)["controller"]["Score"]);
        EXPECT_EQ((*after)["controller"]["State"], "Playing");
        // The clock runs on: no more than the frames between the answers (1/30 s each) went by.
        EXPECT_NEAR((*after)["controller"]["Timer"].get<double>(), (*before)["controller"]["Timer"].get<double>(), 0.5);
    }
    // Turned back, every tile is where it was, to the unit.
    for (const Json& t : back["board"]["tiles"])
        for (const Json& o : flat["board"]["tiles"])
            if (o["name"] == t["name"]) {
                EXPECT_NEAR(t["x"].get<double>(), o["x"].get<double>(), 1e-2) << t["name"];
                EXPECT_NEAR(t["y"].get<double>(), o["y"].get<double>(), 1e-2) << t["name"];
            }
    EXPECT_EQ(a[12]["board"]["tiles"].size(), 22u) << "upright, the ring pair links";
    EXPECT_EQ(a[17]["board"]["tiles"].size(), 20u) << "turned back, another pair links";
}

// The board keeps its size and place while it empties: half the tiles gone, the rest stay where they were.
TEST(UprightBoard, TheBoardKeepsItsSizeAsItEmpties) {
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.size);
        std::vector<std::string> c = {"resize " + std::string(hold.size), ready, play,
                                      "layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11", "state"};
        for (int k = 0; k < 6; ++k) c.insert(c.end(), {"tile 0", "tile 1"});
        c.insert(c.end(), {"frames 30", "state", "quit"});
        const auto a = session(c);
        ASSERT_EQ(a.size(), c.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i]["ok"]) << c[i] << " -> " << a[i].dump();
        const Json &full = a[4]["board"], &half = a[a.size() - 2]["board"];
        ASSERT_EQ(half["tiles"].size(), 12u);
        EXPECT_EQ(half["distance2items"], full["distance2items"]);
        for (const Json& t : half["tiles"])
            for (const Json& o : full["tiles"])
                if (o["name"] == t["name"]) {
                    EXPECT_EQ(t["x"], o["x"]) << t["name"];
                    EXPECT_EQ(t["y"], o["y"]) << t["name"];
                }
    }
}
