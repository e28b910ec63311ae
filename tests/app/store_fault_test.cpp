// A store file that cannot be used, or stops taking writes, as the player meets it: the driver's answers
// and the lasting notice, in the headless game in this process and in the real binary.
#include <gtest/gtest.h>

#include <sstream>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/engine_components.h"
#include "engine/services/services.h"
#include "support/child_process.h"

namespace {
namespace fs = std::filesystem;
using engine::Prefs;
using pairo::Json;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of this test alone, emptied.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_store_fault_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the headless binary on a script; one answer per line.
std::vector<Json> runBinary(const std::string& args, const std::string& script) {
    const std::string scriptFile = testing::TempDir() + "/pairo_store_fault_in_" + std::to_string(getpid()) + ".txt";
    std::ofstream(scriptFile) << script;
    std::vector<Json> answers;
    const std::string cmd = std::string(PAIRO_BINARY) + " --headless " + args + " < " + scriptFile + " 2>/dev/null";
    std::istringstream lines(testing_child::run("the headless game " + args, cmd).output);
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line, nullptr, false));
    std::remove(scriptFile.c_str());
    return answers;
}

std::string text(const Json& answer, const char* field) {
    return answer.contains(field) && answer[field].is_string() ? answer[field].get<std::string>() : std::string();
}

// Writes a healthy store holding Level 4, closed (its log folded into the file).
void healthyStore(const fs::path& path) {
    ASSERT_TRUE(engine::PrefStore::open(path.string())->setInt("Level", 4));
    ASSERT_FALSE(fs::exists(path.string() + "-wal"));
}

TEST(StoreFaults, AHealthyStoreSQLiteCannotOpenIsLeftUntouchedAndTheGameRunsInMemory) {
    const fs::path dir = scratch("cannot_open");
    const fs::path db = dir / "prefs.sqlite";
    healthyStore(db);
    const std::string original = readBytes(db);
    fs::create_directory(db.string() + "-wal");
    const auto answers = runBinary("--prefs " + db.string(), "prefs\nprefs-set Level int 5\nquit\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["durable"], false) << answers[0];
    EXPECT_NE(text(answers[0], "unsaved").find("prefs.sqlite-wal"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[0]["prefs"]["Level"]["value"], 4) << "the player's records show";
    EXPECT_EQ(answers[1]["ok"], false);
    EXPECT_NE(text(answers[1], "error").find("is not saved"), std::string::npos) << answers[1];
    EXPECT_EQ(readBytes(db), original);
    for (const auto& item : fs::directory_iterator(dir))
        EXPECT_EQ(item.path().filename().string().find(".corrupt-"), std::string::npos) << item.path();
    fs::remove_all(dir);
}

// The store opens, but SQLite cannot use the -shm name for writing: from the first write on, the game
// says so.
TEST(StoreFaults, AStoreThatStopsTakingWritesSaysSoFromTheFirstRefusedWrite) {
    const fs::path dir = scratch("stops_writing");
    const fs::path db = dir / "prefs.sqlite";
    healthyStore(db);
    fs::create_directory(db.string() + "-shm");
    const auto answers = runBinary("--prefs " + db.string(), "prefs-set Level int 5\nprefs\nquit\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["ok"], false) << answers[0];
    EXPECT_NE(text(answers[0], "error").find("is not saved"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1]["durable"], false) << answers[1];
    EXPECT_NE(text(answers[1], "unsaved").find("prefs.sqlite-shm"), std::string::npos) << answers[1];
    EXPECT_EQ(answers[1]["prefs"]["Level"]["value"], 5) << "play goes on with what is in memory";
    fs::remove_all(dir);
}

TEST(StoreFaults, ASecondNameOfTheOwnedStoreRunsInMemory) {
    const fs::path dir = scratch("two_names");
    const fs::path db = dir / "prefs.sqlite", other = dir / "other-name.sqlite";
    healthyStore(db);
    fs::create_hard_link(db, other);
    auto owner = engine::PrefStore::open(db.string());
    ASSERT_TRUE(owner->durable());
    const auto answers = runBinary("--prefs " + other.string(), "prefs\nprefs-set Level int 9\nquit\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["durable"], false) << answers[0];
    EXPECT_NE(text(answers[0], "unsaved").find("in use"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1]["ok"], false) << answers[1];
    owner.reset();
    EXPECT_EQ(engine::PrefStore::open(db.string())->getInt("Level"), 4) << "the second name wrote nothing";
    fs::remove_all(dir);
}

// A disk that fills during play, played by this process's file-size limit (writes past it fail as on a
// full disk): the notice comes with the first refused write, play goes on, and the first write that gets
// through once there is room again takes the notice away and saves what was held.
TEST(StoreFaults, ADiskThatFillsDuringPlayShowsTheNoticeUntilAWriteGetsThrough) {
    engine::Log::setEcho(false);
    engine::registerEngineComponents();
    engine::EngineConfig config;
    config.assetsDir = std::string(PAIRO_TEST_FIXTURES) + "/driver";
    auto game = std::make_unique<engine::Engine>(config);
    pairo::Driver driver(*game, 1.0 / 30);
    auto ask = [&](const std::string& line) { return Json::parse(driver.handle(line)); };
    const fs::path dir = scratch("disk_fills");
    pairo::Options options;
    options.prefsPath = (dir / "prefs.sqlite").string();
    pairo::openStore(options, *game);
    ASSERT_EQ(ask("prefs-set Level int 1")["ok"], true);
    ASSERT_TRUE(game->services().lastingNotice().empty());

    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    full.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const Json refused = ask("prefs-set Level int 2");
    const Json during = ask("prefs");
    const std::string notice = game->services().lastingNotice();
    const Json second = ask("prefs-set Coins int 30");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(text(refused, "error").find("is not saved"), std::string::npos) << refused;
    EXPECT_EQ(during["durable"], false) << during;
    EXPECT_FALSE(text(during, "unsaved").empty()) << during;
    EXPECT_EQ(during["prefs"]["Level"]["value"], 2) << "play goes on with what is in memory";
    EXPECT_NE(notice.find("Progress cannot be saved: "), std::string::npos) << notice;
    EXPECT_EQ(second["ok"], false);

    const Json through = ask("prefs-set Sound int 50");
    EXPECT_EQ(through["ok"], true) << through;
    EXPECT_EQ(ask("prefs")["durable"], true);
    EXPECT_FALSE(ask("prefs").contains("unsaved"));
    EXPECT_TRUE(game->services().lastingNotice().empty()) << game->services().lastingNotice();
    Prefs::install(nullptr);
    auto reopened = engine::PrefStore::open(options.prefsPath);
    EXPECT_EQ(reopened->getInt("Level"), 2);
    EXPECT_EQ(reopened->getInt("Coins"), 30);
    EXPECT_EQ(reopened->getInt("Sound"), 50);
    reopened.reset();
    fs::remove_all(dir);
}

}  // namespace
