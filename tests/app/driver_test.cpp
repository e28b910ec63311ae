// The headless driver against a small fixture scene: every command answers one JSON line, bad input
// answers ok:false with a message and the session goes on.
#include "app/driver.h"
#include "app/options.h"
#include "app/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/runtime/engine_components.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "engine/services/services.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "support/child_process.h"

namespace {
using namespace engine;
using pairo::Driver;
using pairo::Json;

// Puts the driver through its commands in two ways: in process, on an engine with a fixture scene
// loaded, and as the real binary run as a child process. DriverCounter is the scene's probe:
// commands read and change its reflected members, so the effect of one line is read back with a
// later one. In process, ask sends a line and insists on one line of JSON. The process tests hand
// over a whole script, collect the answers and the exit status, and look at what is left on disk.
// One more test covers the bounds of the frame step option.
class DriverCounter : public Component {
public:
    int count = 0;
    std::string label;
    int updates = 0;
    int touchMoves = 0;
    float speed = 1;
    void update() override {
        ++updates;
        // Counts frames, not pointer events: a frame adds one when its first touch is in the Moved
        // phase, so the frame of a press or a release adds nothing. A drag over 5 frames therefore
        // gives 5.
        if (Input::touchCount() > 0 && Input::touch(0).phase == TouchPhase::Moved) ++touchMoves;
    }
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    // The strings given here are the names the driver's lines use: "get Root DriverCounter.count"
    // goes by the field name and "call Root Add 5" by the operation name. Renaming one means
    // changing the test lines too, and the fixture scene where it sets that field.
    template <class B> static void reflect(B& b) {
        b.field("count", &DriverCounter::count).field("label", &DriverCounter::label)
            .field("updates", &DriverCounter::updates).field("touchMoves", &DriverCounter::touchMoves)
            .field("speed", &DriverCounter::speed)
            .operation("Bump", &DriverCounter::Bump).operation("Add", &DriverCounter::Add);
    }
};

class DriverTest : public ::testing::Test {
protected:
    // The order matters: component types are registered before the scene that uses them is loaded,
    // and an in-memory store is installed before that scene starts, so no test reads or writes a
    // real save.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        registerEngineComponents();
        Registry::add<DriverCounter>("DriverCounter");
        EngineConfig config;
        config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/driver";
        engine_ = std::make_unique<Engine>(config);
        Prefs::install(PrefStore::open(":memory:"));
        ASSERT_TRUE(engine_->scenes().readBuildList());
        ASSERT_TRUE(engine_->scenes().loadNow("Main"));
        // At 30 frames a second the tests can turn seconds into frames by hand: "run 1" is 30
        // frames.
        driver_ = std::make_unique<Driver>(*engine_, 1.0 / 30);
    }
    // The driver was built on the engine, so it is destroyed first; the store is uninstalled last,
    // after the objects that may use it are gone.
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        Prefs::install(nullptr);
    }
    // Parsing runs with exceptions off, so a malformed answer fails the expectation and shows its
    // text instead of ending the test with a throw. Blank lines and comments answer an empty
    // string, which is not JSON; tests of those call handle directly.
    Json ask(const std::string& line) {
        std::string answer = driver_->handle(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << "one line per answer";
        Json j = Json::parse(answer, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << answer;
        return j;
    }
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Driver> driver_;
};

TEST_F(DriverTest, SessionLoadsRunsReadsSetsAndCalls) {
    EXPECT_EQ(ask("state")["scene"], "Main");
    Json frames = ask("frames 3");
    EXPECT_TRUE(frames["ok"]);
    EXPECT_EQ(frames["frame"], 3);
    EXPECT_EQ(ask("get Root DriverCounter.updates")["value"], 3);
    // The fixture gives Root a count of 2, and frames leave it alone because update touches other
    // fields. Bump and then Add 5 make it 2 + 1 + 5 = 8 below.
    EXPECT_EQ(ask("get Root DriverCounter.count")["value"], 2);
    EXPECT_TRUE(ask("set Root DriverCounter.label \"a b\"")["ok"]);
    EXPECT_EQ(ask("get Root DriverCounter.label")["value"], "a b");
    EXPECT_TRUE(ask("call Root Bump")["ok"]);
    EXPECT_TRUE(ask("call Root Add 5")["ok"]);
    EXPECT_EQ(ask("get Root DriverCounter.count")["value"], 8);
    // Names with blanks are quoted; @Type finds the first active carrier.
    EXPECT_EQ(ask("get \"Root/Tile 0\" DriverCounter.count")["value"], 7);
    EXPECT_EQ(ask("get @DriverCounter DriverCounter.count")["value"], 8);
    Json found = ask("find DriverCounter");
    EXPECT_EQ(found["paths"], Json::array({"Root", "Root/Tile 0"}));
    EXPECT_EQ(ask("active Root/Hidden")["active"], false);
    // run covers the seconds with whole frames.
    EXPECT_EQ(ask("run 1")["frame"], 33);
    // A number after load is a build index, so 1 picks the second entry of the build list, here
    // the scene named Second.
    EXPECT_EQ(ask("load 1")["scene"], "Second");
    EXPECT_EQ(ask("get Other DriverCounter.label")["value"], "second");
}

TEST_F(DriverTest, BadLinesAnswerErrorsAndTheSessionGoesOn) {
    // The lines cover unknown commands, missing or malformed arguments, unknown objects,
    // components, fields and scenes, values of the wrong type, and values too large for their
    // field: 1e300 does not fit a float, and 18446744073709551615 does not fit an int. "call Root
    // Add 1 2" has one argument too many, and "load Broken" names a scene that cannot be loaded.
    const char* bad[] = {
        "garbage", "frames", "frames -1", "frames x", "run nan", "get Nowhere DriverCounter.count",
        "get Root DriverCounter", "get Root Image.color", "get Root DriverCounter.nothing",
        "set Root DriverCounter.count \"seven\"", "set Root DriverCounter.count {", "call Root Missing",
        "call Root Add notanumber", "call Root Add 1 2", "click Root", "tap 1", "load Nowhere", "load 99",
        "find NoSuchType", "get @NoSuchType X.y", "prefs-set k bool 1", "prefs-set k int 3.5",
        "get \"unclosed", "\x01\x02\xff\xfe", "load Broken", "set Root DriverCounter.speed 1e300",
        "set Root DriverCounter.count 18446744073709551615", "click Canvas/Locked"};
    for (const char* line : bad) {
        Json j = ask(line);
        EXPECT_EQ(j["ok"], false) << line;
        EXPECT_TRUE(j["error"].is_string() && !j["error"].get<std::string>().empty()) << line;
    }
    // The broken scene loaded nothing: the old scene is still there and working.
    EXPECT_EQ(ask("state")["scene"], "Main");
    // Still the fixture's 2: the refused set and call lines did not change the field on their way
    // to an error.
    EXPECT_EQ(ask("get Root DriverCounter.count")["value"], 2);
    EXPECT_TRUE(ask("frames 1")["ok"]);
    // A comment or a blank line gets no answer at all, not an empty object, so a caller that
    // counts answers must leave such lines out. Vertical tab and form feed count as blanks.
    EXPECT_EQ(driver_->handle("# a comment"), "");
    EXPECT_EQ(driver_->handle("\v\f"), "");
    // Buttons bound to each other's Click stop with an error line instead of recursing forever.
    EXPECT_TRUE(ask("click Canvas/LoopA")["ok"]);
    EXPECT_TRUE(Log::contains("in a loop"));
    EXPECT_EQ(driver_->handle("   "), "");
}

// Numbers out of range, signs, blanks or junk around them, NUL bytes and overlong lines: each line is
// refused with a message, nothing it names is changed, and the driver goes on answering.
TEST_F(DriverTest, BadNumbersAndLinesAreRefusedAndChangeNothing) {
    // The length is passed because a string built from the bare literal would end at the NUL and
    // come out empty. Joined into a line, the byte sits in the middle: "frames 1", NUL, "000" must
    // not run as frames 1.
    const std::string nul("\0", 1);
    struct Case {
        std::string line;
        const char* error;  // part of the message
    };
    // The integer cases sit one past each end of the 32-bit range, 2147483648 and -2147483649, and
    // the accepted lines after the loop use the ends themselves. 4294967297 is 2^32 + 1, which
    // would turn into 1 if it were cut to 32 bits before the range check.
    const Case cases[] = {
        {"prefs-set k int 99999999999999999999", "32-bit whole number"},
        {"prefs-set k int 2147483648", "32-bit whole number"},
        {"prefs-set k int -2147483649", "32-bit whole number"},
        {"prefs-set k int 12abc", "32-bit whole number"},
        {"prefs-set k int +5", "32-bit whole number"},
        {"prefs-set k int \" 5\"", "32-bit whole number"},
        {"prefs-set k float 1e39", "must be a number"},
        {"prefs-set k int 5" + nul + "9", "NUL byte"},
        {"prefs-set k" + nul + "x int 5", "NUL byte"},
        {"frames 1" + nul + "000", "NUL byte"},
        {"frames 99999999999999999999", "whole number from 0"},
        {"frames -5", "whole number from 0"},
        {"frames 3x", "whole number from 0"},
        {"frames \" 3\"", "whole number from 0"},
        {"run -1e39", "run takes seconds"},
        {"tap \" 1\" 2", "two numbers"},
        {"tap 1 2junk", "two numbers"},
        {"drag 0 0 1 1 99999999999999999999", "frame count from 1 to 10000"},
        {"key Left 4294967297", "frame count from 1 to 10000"},
        {"load -1", "no scene with build index -1"},
        {"load 99999999999999999999", "no scene with build index"},
        {"prefs-set k string " + std::string(Driver::maxLineBytes, 'a'), "line too long"},
        {std::string(1400000, 'x'), "line too long"},
    };
    for (const Case& c : cases) {
        // The trace is cut because some lines are as long as the line cap or longer, and a failure
        // would print them whole.
        SCOPED_TRACE(c.line.substr(0, 60));
        Json j = ask(c.line);
        ASSERT_EQ(j["ok"], false) << j.dump().substr(0, 200);
        EXPECT_NE(j["error"].get<std::string>().find(c.error), std::string::npos) << j["error"];
    }
    EXPECT_EQ(ask("state")["scene"], "Main");
    EXPECT_EQ(ask("get Root DriverCounter.updates")["value"], 0) << "no frame ran";
    EXPECT_FALSE(ask("prefs")["prefs"].contains("k")) << "nothing was stored";
    // The edges of the ranges still pass.
    EXPECT_TRUE(ask("prefs-set k int -2147483648")["ok"]);
    EXPECT_TRUE(ask("prefs-set top int 2147483647")["ok"]);
    EXPECT_EQ(ask("prefs")["prefs"]["top"]["value"], 2147483647);
    // The command words before the value take 22 bytes, so with maxLineBytes - 30 letters the line
    // ends 8 bytes under the cap. The refused line above has a full maxLineBytes of letters after
    // its 19 bytes of command.
    EXPECT_TRUE(ask("prefs-set long string " + std::string(Driver::maxLineBytes - 30, 'a'))["ok"]);
}

TEST_F(DriverTest, AddedCommandsShareTheTableButNeverReplaceTheDriversOwn) {
    // The command is added after the fixture built its driver and still works, since the table
    // belongs to the class and not to one driver. A handler fills the reply and returns true, or
    // sets the error text and returns false. The word list starts with the command's own name.
    Driver::addCommand("echo-words", [](Driver& d, const std::vector<std::string>& w, Json& reply, std::string&) {
        reply["words"] = w;
        reply["rest"] = d.rest();
        return true;
    });
    const Json echoed = ask("echo-words a \"b c\" d  e f");
    EXPECT_EQ(echoed["words"], Json::array({"echo-words", "a", "b c", "d", "e", "f"}));
    // The words before the rest are echo-words, a and the quoted "b c". What follows keeps its
    // double blank, which the split words lose, so a command that takes free text should use rest.
    EXPECT_EQ(echoed["rest"], "d  e f") << "the raw text after the third word, as the driver's own commands get it";
    // Reusing a built-in name leaves the table as it was and logs a message. Had the handler been
    // taken, the state line below would answer with the error "replaced".
    Driver::addCommand("state", [](Driver&, const std::vector<std::string>&, Json&, std::string& error) {
        error = "replaced";
        return false;
    });
    EXPECT_TRUE(Log::contains("\"state\" is the driver's own command"));
    EXPECT_EQ(ask("state")["scene"], "Main");
    EXPECT_TRUE(ask("quit")["ok"]);
    EXPECT_TRUE(driver_->quitRequested());
}

// Every answer is one line a terminal shows as text: DEL and the line and paragraph separators are escaped
// like the other control characters, and the text reads back as it was.
TEST_F(DriverTest, AnswersEscapeDeleteAndTheUnicodeLineSeparators) {
    const std::string value = "a\x7f" "b\u2028" "c\u2029" "d\x01" "e";
    ASSERT_TRUE(ask("prefs-set Odd string " + value)["ok"]);
    engine::Log::info("log " + value);
    for (const char* command : {"prefs", "log"}) {
        SCOPED_TRACE(command);
        const std::string answer = driver_->handle(command);
        for (const char* raw : {"\x7f", "\u2028", "\u2029", "\x01"})
            EXPECT_EQ(answer.find(raw), std::string::npos) << "raw byte(s) in " << answer;
        EXPECT_NE(answer.find("\\u007f"), std::string::npos) << answer;
        EXPECT_NE(answer.find("\\u2028"), std::string::npos) << answer;
        EXPECT_NE(answer.find("\\u2029"), std::string::npos) << answer;
        const Json j = Json::parse(answer);
        if (std::string(command) == "prefs") {
            EXPECT_EQ(j["prefs"]["Odd"]["value"], value);
        } else {
            // The log answer may hold other lines from the scene and the fixture, so the logged
            // text is searched for instead of expected at a fixed place.
            bool found = false;
            for (const Json& line : j["lines"]) found = found || line["text"] == "log " + value;
            EXPECT_TRUE(found) << answer;
        }
    }
}

// The table accepts steps from 0.0001 to 1 and refuses 1e-9 and 2 outside them. NaN needs care in
// any range check, as each ordered comparison with it is false: a test for "too small or too
// large" would let it through.
TEST(DriverOptions, FrameStepIsBoundedToASaneRange) {
    const struct {
        const char* dt;
        bool accepted;
    } cases[] = {{"1e-300", false}, {"1e-9", false}, {"0", false}, {"-0.1", false}, {"nan", false},
                 {"inf", false},    {"2", false},    {"0.0001", true}, {"0.05", true}, {"1", true}};
    for (const auto& c : cases) {
        char program[] = "pairo", headless[] = "--headless", flag[] = "--dt";
        // argv holds pointers to writable characters, so the constant text is copied into a string
        // that outlives the parse.
        std::string value = c.dt;
        char* argv[] = {program, headless, flag, value.data()};
        std::string error;
        auto options = pairo::parseOptions(4, argv, error);
        EXPECT_EQ(options.has_value(), c.accepted) << c.dt;
        if (!c.accepted) {
            EXPECT_NE(error.find("--dt"), std::string::npos) << c.dt << ": " << error;
        }
    }
}

// The cap is on frames, not seconds: 36000 seconds at 30 frames each are 1,080,000 frames, over
// the 1,000,000 allowed. The whole run is refused up front instead of being cut short at the cap.
TEST_F(DriverTest, RunHasTheSameFrameCapAsFrames) {
    Json tooLong = ask("run 36000");
    EXPECT_EQ(tooLong["ok"], false);
    EXPECT_NE(tooLong["error"].get<std::string>().find("at most 1000000 frames"), std::string::npos) << tooLong;
    EXPECT_EQ(ask("state")["frame"], 0) << "a refused run runs nothing";
    // A fine step: the frames asked for are counted before they become an integer.
    Driver fine(*engine_, 1e-3);
    // At a step of 1e-3 one second is 1000 frames. The reported frame is exactly 1000 because the
    // engine is shared with the first driver, whose refused run left it at frame 0. 1001 seconds
    // would be 1,001,000 frames, just over the cap.
    Json one = Json::parse(fine.handle("run 1"));
    EXPECT_EQ(one["ok"], true);
    EXPECT_EQ(one["frame"], 1000);
    Json many = Json::parse(fine.handle("run 1001"));
    EXPECT_EQ(many["ok"], false);
    EXPECT_NE(many["error"].get<std::string>().find("1001000 frames"), std::string::npos) << many;
    // One second at this step is about 1e300 frames, far beyond any integer type, so the
    // comparison with the cap has to be made on the floating-point number. Zero seconds are still
    // zero frames and pass.
    Driver tiny(*engine_, 1e-300);  // below what the options accept: still no overflow, a clear refusal
    EXPECT_EQ(Json::parse(tiny.handle("run 1"))["ok"], false);
    EXPECT_EQ(Json::parse(tiny.handle("run 0"))["ok"], true);
}

TEST_F(DriverTest, PointerCommandsGoThroughThePointerPath) {
    EXPECT_TRUE(ask("click Canvas/Go")["ok"]);
    // The button adds one per press: the click takes the count from 2 to 3, and the two taps below
    // take it to 4, since one of them misses. A tap that hits nothing still answers ok; the count
    // is what tells hit from miss.
    EXPECT_EQ(ask("get Root DriverCounter.count")["value"], 3);
    // A tap at the button's world point reaches it; a tap beside it does not.
    EXPECT_TRUE(ask("tap 300 -200")["ok"]);
    EXPECT_TRUE(ask("tap -300 200")["ok"]);
    EXPECT_EQ(ask("get Root DriverCounter.count")["value"], 4);
    Json off = ask("click Canvas/Off");
    EXPECT_EQ(off["ok"], false);
    EXPECT_NE(off["error"].get<std::string>().find("no active button"), std::string::npos);
    EXPECT_TRUE(ask("drag 0 0 100 0 5")["ok"]);
    // A drag of 5 frames shows 5 frames with a moving touch, so the press and the release do not
    // use up any of the frames asked for.
    EXPECT_EQ(ask("get Root DriverCounter.touchMoves")["value"], 5);
}

TEST_F(DriverTest, PrefsCommandsDumpTypedValues) {
    EXPECT_TRUE(ask("prefs-set ClassicEasyReach int 3")["ok"]);
    EXPECT_TRUE(ask("prefs-set Volume float 0.5")["ok"]);
    // A string value is the rest of the line, so a blank inside it needs no quotes.
    EXPECT_TRUE(ask("prefs-set Name string hello world")["ok"]);
    Json p = ask("prefs")["prefs"];
    EXPECT_EQ(p["ClassicEasyReach"], (Json{{"type", "int"}, {"value", 3}}));
    EXPECT_EQ(p["Volume"]["type"], "float");
    EXPECT_FLOAT_EQ(p["Volume"]["value"].get<float>(), 0.5f);
    EXPECT_EQ(p["Name"], (Json{{"type", "string"}, {"value", "hello world"}}));
    EXPECT_TRUE(ask("prefs-delete Name")["ok"]);
    EXPECT_FALSE(ask("prefs")["prefs"].contains("Name"));
}

// The refused load leaves an error as the newest line. The first log call hands it out and moves
// on, so a second call right after it has nothing to return; a script that needs a line twice must
// keep it.
TEST_F(DriverTest, LogReturnsLinesSinceLastCall) {
    ask("load Nowhere");
    Json lines = ask("log")["lines"];
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["level"], "error");
    EXPECT_TRUE(ask("log")["lines"].empty());
}

TEST(DriverProcess, BinaryAnswersEveryLineAndSurvivesGarbage) {
    const std::string dir = std::string(PAIRO_TEST_FIXTURES) + "/driver";
    const std::string script = testing::TempDir() + "/pairo_driver_script_" + std::to_string(::getpid()) + ".txt";
    {
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Nine lines give six answers: the comment and the blank line are silent, and the state
        // after quit is never read. Counting from 0, answer 1 is the refused "not a command", 2 is
        // frames, 4 is prefs and 5 is quit.
        std::fputs("state\n# comment\n\nnot a command\nframes 2\nprefs-set Seen int 1\nprefs\nquit\nstate\n", f);
        std::fclose(f);
    }
    // The real binary has no DriverCounter, so the fixture scene is refused; the driver still runs.
    const std::string cmd = std::string(PAIRO_BINARY) + " --headless --prefs :memory: --assets " + dir + " " +
                            script + " 2>/dev/null";
    const testing_child::Result run = testing_child::run("the headless driver on garbage", cmd);
    std::vector<Json> answers;
    std::istringstream out(run.output);
    for (std::string line; std::getline(out, line);) answers.push_back(Json::parse(line, nullptr, false));
    // Neither a refused start scene nor an unknown command changes the exit status; errors are
    // reported in the answers.
    EXPECT_EQ(run.status, 0);
    // An assertion and not an expectation, because the lines below index into the answers.
    ASSERT_EQ(answers.size(), 6u) << "one answer per command up to and including quit";
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_EQ(answers[2]["frame"], 2);
    EXPECT_EQ(answers[4]["prefs"]["Seen"]["value"], 1);
}

// Runs the real binary with a script on stdin; returns its answers and exit status.
struct ProcessRun {
    std::vector<Json> answers;
    // Stays -1 until a child has run, so an unfilled result cannot pass for a clean exit.
    int status = -1;
};
// The script goes through a file because some scripts hold more than a megabyte, too much to place
// on a command line. The inner block closes the stream, so everything is on disk before the child
// opens it. A line that is not JSON is kept as a discarded value, which keeps the answers in step
// with the output lines.
ProcessRun runBinary(const std::string& args, const std::string& script) {
    const std::string scriptFile = testing::TempDir() + "/pairo_driver_in_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(scriptFile);
        out << script;
    }
    ProcessRun run;
    const std::string cmd = std::string(PAIRO_BINARY) + " --headless " + args + " < " + scriptFile + " 2>/dev/null";
    const testing_child::Result child = testing_child::run("pairo --headless " + args, cmd);
    std::istringstream out(child.output);
    for (std::string line; std::getline(out, line);) run.answers.push_back(Json::parse(line, nullptr, false));
    run.status = child.status;
    std::remove(scriptFile.c_str());
    return run;
}

// A line far past the cap on standard input is refused unread, and the next line is answered.
TEST(DriverProcess, AnOverlongLineOnTheInputIsRefusedAndTheNextAnswered) {
    const ProcessRun run = runBinary("--prefs :memory: --assets " + std::string(PAIRO_TEST_FIXTURES) + "/driver",
                                     "prefs-set Long string " + std::string(1400000, 'a') + "\nprefs\nquit\n");
    // Three answers show that the overlong line was taken as one line: had its tail been read as
    // further input, there would be extra errors before the answer to prefs.
    ASSERT_EQ(run.answers.size(), 3u) << "one answer per line, quit included";
    EXPECT_EQ(run.answers[0]["ok"], false);
    EXPECT_NE(run.answers[0]["error"].get<std::string>().find("line too long"), std::string::npos);
    EXPECT_EQ(run.answers[1]["ok"], true);
    EXPECT_FALSE(run.answers[1]["prefs"].contains("Long"));
    EXPECT_EQ(run.status, 0);
}

// A damaged store of ours is moved aside and replaced; a file that is not ours (the player's notes given
// by mistake) keeps its bytes, and the game plays on a store in memory that says so.
TEST(DriverProcess, DamagedStoreOfOursIsReplacedAndAnyOtherFileIsLeftAlone) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool ours;
    };
    std::string damaged(4096, '\x5a');
    // The SQLite magic is 15 characters and a closing NUL. The explicit length of 16 keeps that
    // NUL, which a string built from the bare literal would drop.
    damaged.replace(0, 16, std::string("SQLite format 3\0", 16));
    damaged.replace(68, 4, "PAIR");  // our application id, big-endian
    const std::vector<Case> cases = {
        {"our header over garbage", "prefs.sqlite", damaged, true},
        {"plain text", "notes.txt", "this is not a database, just the player's notes\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(testing::TempDir()) / ("pairo_corrupt_store_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path db = dir / c.file;
        {
            std::ofstream out(db, std::ios::binary);
            out << c.bytes;
        }
        const ProcessRun run = runBinary("--prefs " + db.string(), "prefs\nprefs-set After int 5\nframes 3\nquit\n");
        EXPECT_EQ(run.status, 0);
        const std::vector<Json>& answers = run.answers;
        ASSERT_EQ(answers.size(), 4u);
        const Json& first = answers[0];
        EXPECT_EQ(first["ok"], true);
        // Fresh: nothing but the first-run play counter that the start scene's Statistic stores.
        Json fresh = first["prefs"];
        // Erased from a copy, so the value can still be checked in the original answer below. A
        // store that had kept anything from the damaged file would leave further keys here.
        fresh.erase("PlayTime");
        EXPECT_TRUE(fresh.empty()) << first["prefs"].dump();
        EXPECT_EQ(first["prefs"]["PlayTime"]["value"], 1);
        // The replaced store is a real file again and durable; the one standing in for the foreign
        // file lives in memory and is not.
        EXPECT_EQ(first["durable"], c.ours);
        EXPECT_EQ(answers[2]["ok"], true) << "the game plays on";
        std::vector<std::string> moved;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It skips the store itself and files beside it such as a lock.
            if (name.rfind(std::string(c.file) + ".corrupt-", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            moved.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        std::ifstream in(db, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.ours) {
            // Comparing with a list of one checks two things at once: exactly one file was moved
            // aside, and its bytes are the damaged ones unchanged.
            EXPECT_EQ(moved, std::vector<std::string>{c.bytes}) << "the damaged file is kept under a new name";
            EXPECT_EQ(answers[1]["ok"], true);
            // The child has exited by now, so opening the file here reads what it really saved,
            // not what it held in memory.
            EXPECT_EQ(PrefStore::open(db.string())->getInt("After", 0), 5);
        } else {
            EXPECT_TRUE(moved.empty());
            EXPECT_EQ(now, c.bytes) << "not ours: not a byte changed";
            // Opening a foreign file must leave no traces beside it either: no lock file and no
            // SQLite write-ahead log.
            EXPECT_FALSE(fs::exists(db.string() + ".lock"));
            EXPECT_FALSE(fs::exists(db.string() + "-wal"));
            EXPECT_NE(first.value("unsaved", std::string()).find("not a Pairo save file"), std::string::npos)
                << first.dump();
            EXPECT_EQ(answers[1]["ok"], false) << "a change that cannot be saved now is an error";
        }
        fs::remove_all(dir);
    }
}

}  // namespace

namespace fs = std::filesystem;

TEST(DriverProcess, StartSceneWithANameOfTheWrongKindIsRefusedNotAborted) {
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_bad_start_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete when the binary starts. The object's name is the number 5 where a string is
    // expected.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Start"]})";
    std::ofstream(dir / "scenes" / "Start.json") << R"({"objects": [{"name": 5}]})";
    ProcessRun run = runBinary("--prefs :memory: --assets " + dir.string(), "state\nload Start\nlog\nquit\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), 4u);
    // The start scene is refused, yet the driver comes up and answers. Loading the same scene by
    // hand then gives an ordinary error, and "internal" must not appear in it, as that would mean
    // the bad type got past the scene's own checks.
    EXPECT_EQ(run.answers[0]["ok"], true);
    EXPECT_EQ(run.answers[1]["ok"], false);
    EXPECT_EQ(run.answers[1]["error"].get<std::string>().find("internal"), std::string::npos) << run.answers[1];
    // The log has to name the file, the object and the field, so that whoever wrote the scene can
    // find the mistake. The object shows as "(unnamed)" because its name is the very value that
    // could not be read.
    bool named = false;
    for (const auto& line : run.answers[2]["lines"])
        named = named || line["text"].get<std::string>().find("Start.json: object \"(unnamed)\": field name") !=
                             std::string::npos;
    EXPECT_TRUE(named) << run.answers[2];
    fs::remove_all(dir);
}

namespace {
// Keeps the text of every drawn string.
class TextRecorder : public engine::Renderer {
public:
    std::vector<std::string> texts;
    // A fixed size stands in for a window, and measureText below gives a fixed nonzero size, so
    // text can be laid out without fonts. The other drawing calls do nothing.
    engine::Vec2 outputSize() const override { return {1280, 720}; }
    void beginFrame(engine::Color) override {}
    void endFrame() override {}
    void drawPicture(const engine::Picture&, const engine::PictureDraw&) override {}
    void drawText(const std::string& text, const engine::TextDraw&) override { texts.push_back(text); }
    void drawPolyline(const std::vector<engine::Vec2>&, float, float, engine::Color) override {}
    void drawGradientRect(engine::Vec2, engine::Vec2, engine::Color, engine::Color) override {}
    engine::Vec2 measureText(const std::string&, float, engine::FontFace) override { return {100, 30}; }
    bool savePng(const std::string&) override { return false; }
    engine::RenderStats stats() const override { return {}; }
};
}  // namespace

TEST_F(DriverTest, AStoreThatCannotKeepAnythingSaysSoAndTheWindowShowsIt) {
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_unsaved_store_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "prefs.sqlite");  // a folder where the file should be
    pairo::Options options;
    options.prefsPath = (dir / "prefs.sqlite").string();
    // Replaces the in-memory store from SetUp. The folder at the path makes the file impossible to
    // open, so the store falls back to memory, and the engine's services get the notice to show.
    pairo::openStore(options, *engine_);
    EXPECT_FALSE(Prefs::durable());
    Json set = ask("prefs-set Level int 3");
    // The answer is an error although the value is set: ok means saved, not merely changed. The
    // prefs line below still reads 3.
    EXPECT_EQ(set["ok"], false);
    EXPECT_NE(set["error"].get<std::string>().find("is not saved"), std::string::npos) << set;
    EXPECT_NE(set["error"].get<std::string>().find("folder"), std::string::npos) << set;
    EXPECT_EQ(ask("prefs")["prefs"]["Level"]["value"], 3) << "the game goes on with it for this run";
    EXPECT_EQ(ask("prefs")["durable"], false);
    EXPECT_EQ(ask("prefs-delete Level")["ok"], false);
    // The notice is drawn over every scene, frame after frame, scene switch or not.
    auto recorder = std::make_unique<TextRecorder>();
    // The plain pointer is taken before the move hands ownership to the engine. It stays valid for
    // as long as the engine keeps this renderer, so no other renderer may be set before the count
    // is read.
    TextRecorder* texts = recorder.get();
    engine_->setRenderer(std::move(recorder));
    const std::string notice = engine_->services().lastingNotice();
    EXPECT_NE(notice.find("Progress cannot be saved"), std::string::npos) << notice;
    ask("frames 2");
    ask("load 1");
    ask("frames 100");
    // One notice for each frame: 2 before the scene switch and 100 after it, with none drawn by
    // the load itself. The match is on the whole string, so the notice has to be drawn in a single
    // text call.
    EXPECT_EQ(std::count(texts->texts.begin(), texts->texts.end(), notice), 102);
    // A store that works shows no notice.
    options.prefsPath = ":memory:";
    pairo::openStore(options, *engine_);
    EXPECT_TRUE(engine_->services().lastingNotice().empty());
    EXPECT_EQ(ask("prefs-set Level int 3")["ok"], true);
    fs::remove_all(dir);
}

// A store whose file is kept elsewhere by the platform (the page's copy in the browser's storage): while
// that copy is refused, the store is not durable and says why, changes are errors that say they will not
// be kept, and once the copy is kept again the store is what it was; a store's own reason comes first.
TEST_F(DriverTest, ARefusedCopyOfTheStoreIsNotDurableUntilItIsKeptAgain) {
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_copy_refused_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.sqlite");  // a folder where the file should be
    // The first path can be opened, so the refused copy is its only trouble and the browser's
    // reason is reported. The second is a folder, so its own reason wins, and it stays undurable
    // after the copy is kept again.
    const struct {
        std::string path;
        bool durableOnItsOwn;
        const char* reason;
    } cases[] = {{(dir / "prefs.sqlite").string(), true, "refused the save"},
                 {(dir / "folder.sqlite").string(), false, "folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Prefs::install(PrefStore::open(c.path));
        Prefs::setCopyRefused("the browser refused the save");
        Json prefs = ask("prefs");
        EXPECT_EQ(prefs["durable"], false);
        EXPECT_NE(prefs.value("unsaved", std::string()).find(c.reason), std::string::npos) << prefs;
        for (const char* change : {"prefs-set Level int 3", "prefs-delete Level"}) {
            Json answer = ask(change);
            EXPECT_EQ(answer["ok"], false) << change;
            EXPECT_NE(answer.value("error", std::string()).find("is not saved"), std::string::npos) << answer;
        }
        // An empty reason ends the refusal. It must be cleared before the next round, because the
        // state is kept outside the store that round installs.
        Prefs::setCopyRefused("");
        prefs = ask("prefs");
        EXPECT_EQ(prefs["durable"], c.durableOnItsOwn);
        // The "unsaved" key is there just when the store is not durable, so its presence alone
        // tells a caller whether there is a reason to show.
        EXPECT_EQ(prefs.contains("unsaved"), !c.durableOnItsOwn);
        EXPECT_EQ(ask("prefs-set Level int 3")["ok"], c.durableOnItsOwn);
    }
    // Lets go of the store before its folder is deleted from under it.
    Prefs::install(nullptr);
    fs::remove_all(dir);
}

TEST(DriverProcess, ASecondProcessOnTheStoreIsToldItIsInUse) {
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_store_in_use_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "prefs.sqlite").string();
    {
        // The inner block sets how long the store is owned: the owner holds it through the whole
        // first child run and gives it up at the closing brace.
        auto owner = PrefStore::open(db);  // this test process owns the store
        ASSERT_TRUE(owner->durable());
        ASSERT_TRUE(owner->setInt("Level", 4));
        ProcessRun run = runBinary("--prefs " + db, "prefs\nprefs-set Level int 9\nquit\n");
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.answers.size(), 3u);
        // The second process is not stopped; it runs on a store that is not durable and gives "in
        // use" as the reason, both in the prefs answer and in the refused change.
        EXPECT_EQ(run.answers[0]["durable"], false);
        EXPECT_NE(run.answers[0]["unsaved"].get<std::string>().find("in use"), std::string::npos) << run.answers[0];
        EXPECT_EQ(run.answers[1]["ok"], false);
        EXPECT_NE(run.answers[1]["error"].get<std::string>().find("in use"), std::string::npos) << run.answers[1];
    }
    // Once the owner is gone the next process owns it, and nothing was overwritten.
    ProcessRun run = runBinary("--prefs " + db, "prefs\nquit\n");
    ASSERT_EQ(run.answers.size(), 2u);
    EXPECT_EQ(run.answers[0]["durable"], true);
    // Reads 4, the owner's value, so the 9 the other process tried to set never reached the file.
    EXPECT_EQ(run.answers[0]["prefs"]["Level"]["value"], 4);
    fs::remove_all(dir);
}
