/*
 * Exercises the preference store through its public interface and checks each result against the
 * files left on disk, by comparing bytes, opening fresh stores or using a direct SQLite
 * connection. The fixture gives each test its own temporary folder and an emptied log, so counts
 * of Error lines and moved-aside files belong to that test. Tests that need a crash, a resource
 * limit or dropped privileges fork a child, which reports through its exit status or a pipe. A
 * store has to be closed before the same file is opened again, because a second opener gets one
 * that lives in memory.
 */
#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <stdexcept>

#include "engine/core/log.h"
#include "support/child_process.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that cannot be opened
// reads as an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream's destructor flushes and closes it, so the bytes are
// in the file by the time this returns and a store can be opened on it at once.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Deterministic noise that is not a SQLite header.
std::string garbage(size_t size, uint32_t seed) {
    // Size must be at least 1, because the first byte is set after the loop.
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // A linear congruential step: the unsigned product wraps modulo 2 to the 32nd, so one seed
        // gives the same bytes on each run. From seed 1 the first step gives 1015568748.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        c = static_cast<char>(seed >> 24);
    }
    // SQLite's magic text starts with S, so a leading G rules out an accidental match whatever the
    // seed gives.
    bytes[0] = 'G';
    return bytes;
}

// SQLite's header with the given application id, then noise: recognisably a database, and whose.
std::string headerThenGarbage(uint32_t applicationId, size_t size, uint32_t seed) {
    std::string bytes = garbage(size, seed);
    // The explicit length of 16 keeps the terminating NUL that belongs to the magic text. Sixteen
    // bytes replace sixteen, so the size stays as asked; size must reach 72 to take in the id
    // written next.
    bytes.replace(0, 16, std::string("SQLite format 3\0", 16));
    // SQLite stores the id big-endian at offset 68. For 0x50414952 the shifts 24, 16, 8 and 0 put
    // 0x50, 0x41, 0x49 and 0x52 at offsets 68 to 71.
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(68 + i)] = static_cast<char>(applicationId >> (24 - 8 * i));
    return bytes;
}
// In decimal this is 1346455890, the form the SQL in the corruption cases uses. It has to equal
// the id the store writes into its own files, or the damaged files built here would count as
// somebody else's and be left in place.
constexpr uint32_t ourApplicationId = 0x50414952;

// Overwrites a database file's last page (pages are 4096 bytes) with noise.
void damageLastPage(const std::string& path, uint32_t seed) {
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file and leave nothing but the noise.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // An 8192-byte file is overwritten from offset 4096. The file needs at least two pages,
    // otherwise the noise would hit the first page, with the header and the schema.
    file.seekp(static_cast<std::streamoff>(fs::file_size(path) - 4096));
    const std::string noise = garbage(4096, seed);
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

// Runs SQL against a file directly, to build databases the store itself would never write.
void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A fatal assertion in a helper leaves only the helper. The calling test is marked failed but
    // runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The text is copied before SQLite's buffer is freed, so the assertion at the end can still
    // print it.
    std::string message = error ? error : "";
    sqlite3_free(error);
    // The connection is closed before the result is checked, so a failing statement does not leave
    // the file open. Closing the last connection to a WAL database also folds its log into the
    // main file and removes the companions.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Plain equality would reject two NaNs and accept -0 as +0. Any NaN matches any other here,
// whatever its payload; everything else has to match bit for bit.
bool sameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0 from +0
}

// Counts since the last Log::clear, so a test that wants the errors of one step clears the log
// just before it.
size_t errorLines() {
    size_t n = 0;
    for (const auto& line : Log::lines()) n += line.level == LogLevel::Error;
    return n;
}

// All parts have to occur in the same Error line, in any order. Parts spread over two lines do not
// count.
bool errorLineWith(const std::vector<std::string>& parts) {
    for (const auto& line : Log::lines()) {
        if (line.level != LogLevel::Error) continue;
        bool all = true;
        for (const auto& part : parts) all = all && line.text.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Moved-aside database files (not their -wal/-shm companions) next to path.
std::vector<std::string> movedAside(const std::string& path) {
    // For prefs.sqlite the prefix is "prefs.sqlite.corrupt-". Only the folder that holds path is
    // searched, not its subfolders, so cases in numbered subfolders do not see each other's files.
    const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
    std::vector<std::string> found;
    for (const auto& item : fs::directory_iterator(fs::path(path).parent_path())) {
        std::string name = item.path().filename().string();
        bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with(prefix) && !companion) found.push_back(item.path().string());
    }
    return found;
}

// The log is reached through static calls and so is shared by all tests in the process. It is
// cleared on both sides of each test, and echo is switched back on afterwards.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/pairo-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        dbPath = (dir / "prefs.sqlite").string();
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown, so the
        // log is still reset.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Log::clear();
        Log::setEcho(true);
    }

    fs::path dir;
    std::string dbPath;
};

// A tagged value: type says which one of the three fields counts, and the helpers below leave the
// others at zero or empty.
struct Value {
    PrefType type;
    int32_t i = 0;
    float f = 0;
    std::string s;
};

struct TypedCase {
    std::string key;
    Value value;
};

Value ofInt(int32_t v) { return {PrefType::Int, v, 0, {}}; }
Value ofFloat(float v) { return {PrefType::Float, 0, v, {}}; }
Value ofString(std::string v) { return {PrefType::String, 0, 0, std::move(v)}; }

// Picks the setter by the value's tag, so a table of mixed cases can be written in one loop. The
// result is the setter's own.
bool write(PrefStore& store, const std::string& key, const Value& v) {
    switch (v.type) {
        case PrefType::Int: return store.setInt(key, v.i);
        case PrefType::Float: return store.setFloat(key, v.f);
        case PrefType::String: return store.setString(key, v.s);
    }
    // Reached only if type holds none of the three enumerators, which then counts as a failed
    // write.
    return false;
}

// The value reads back under its own type; the other getters give the caller's default.
void expectHolds(const PrefStore& store, const std::string& key, const Value& v) {
    // The defaults are values that no case stores, so a getter that returned a converted or
    // leftover value could not be mistaken for one that gave the default back. An entry holding
    // int 7 must answer -7.5 to getFloat, not 7.
    constexpr int32_t intDef = -777;
    constexpr float floatDef = -7.5f;
    const std::string stringDef = "<default>";
    EXPECT_TRUE(store.hasKey(key));
    EXPECT_EQ(store.getInt(key, intDef), v.type == PrefType::Int ? v.i : intDef);
    float f = store.getFloat(key, floatDef);
    // Equality would fail for the stored NaN and would let a lost minus sign on zero pass.
    EXPECT_TRUE(sameFloat(f, v.type == PrefType::Float ? v.f : floatDef)) << "got " << f;
    EXPECT_EQ(store.getString(key, stringDef), v.type == PrefType::String ? v.s : stringDef);
}

TEST_F(PrefStoreTest, TypedValuesRoundTripAndOtherTypesGiveTheDefault) {
    // The values sit at the edges of each type: the int32 limits, the non-finite and denormal
    // floats, a string with a NUL inside and one of 100000 characters. Keys must be distinct,
    // because the number of entries is later compared with the number of cases.
    const std::vector<TypedCase> cases = {
        {"int zero", ofInt(0)},
        {"int max", ofInt(std::numeric_limits<int32_t>::max())},
        {"int min", ofInt(std::numeric_limits<int32_t>::min())},
        {"int negative", ofInt(-42)},
        {"float pi", ofFloat(3.14159274f)},
        {"float max", ofFloat(std::numeric_limits<float>::max())},
        {"float denormal", ofFloat(std::numeric_limits<float>::denorm_min())},
        {"float negative zero", ofFloat(-0.0f)},
        {"float inf", ofFloat(std::numeric_limits<float>::infinity())},
        {"float minus inf", ofFloat(-std::numeric_limits<float>::infinity())},
        {"float nan", ofFloat(std::numeric_limits<float>::quiet_NaN())},
        {"string empty", ofString("")},
        {"string unicode", ofString("h\xc3\xa9llo \xf0\x9f\x8c\xb8 \xd0\xbc\xd0\xb8\xd1\x80")},
        {"string with nul", ofString(std::string("a\0b", 3))},
        {"string quotes", ofString("it's \"quoted\"")},
        {"string long", ofString(std::string(100000, 'x'))},
    };
    auto memory = PrefStore::open(":memory:");
    auto file = PrefStore::open(dbPath);
    for (const auto& c : cases) {
        ASSERT_TRUE(write(*memory, c.key, c.value)) << c.key;
        ASSERT_TRUE(write(*file, c.key, c.value)) << c.key;
    }
    // Closing first frees the file for its next owner and makes the reopened store load its values
    // from disk instead of from what the first one held.
    file.reset();
    auto reopened = PrefStore::open(dbPath);
    EXPECT_EQ(errorLines(), 0u);

    // Both stores face the same checks, so the in-memory kind cannot drift from the file-backed
    // one.
    for (const auto* store : {memory.get(), reopened.get()}) {
        SCOPED_TRACE(store->path());
        EXPECT_EQ(store->all().size(), cases.size());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            expectHolds(*store, c.key, c.value);
        }
        EXPECT_FALSE(store->hasKey("missing"));
        EXPECT_EQ(store->getInt("missing", 5), 5);
        EXPECT_EQ(store->getInt("missing"), 0);
        EXPECT_EQ(store->getFloat("missing", 2.5f), 2.5f);
        EXPECT_EQ(store->getString("missing", "def"), "def");
        EXPECT_EQ(store->getString("missing"), "");
    }
}

// A key has one value of one type. After setInt and then setString on "k", getInt must give its
// default instead of 7, both before and after a reopen, and three writes must leave a single
// entry.
TEST_F(PrefStoreTest, WritingAnotherTypeReplacesTheValue) {
    auto store = PrefStore::open(dbPath);
    ASSERT_TRUE(store->setInt("k", 7));
    ASSERT_TRUE(store->setString("k", "seven"));
    expectHolds(*store, "k", ofString("seven"));
    store.reset();
    store.reset();  // one owner at a time
    store = PrefStore::open(dbPath);
    expectHolds(*store, "k", ofString("seven"));
    ASSERT_TRUE(store->setFloat("k", 7.5f));
    expectHolds(*store, "k", ofFloat(7.5f));
    EXPECT_EQ(store->all().size(), 1u);
}

TEST_F(PrefStoreTest, HasDeleteAndDeleteAllPersist) {
    auto store = PrefStore::open(dbPath);
    ASSERT_TRUE(store->setInt("a", 1));
    ASSERT_TRUE(store->setFloat("b", 2));
    ASSERT_TRUE(store->setString("c", "3"));
    EXPECT_TRUE(store->deleteKey("b"));
    // Deleting a key that does not exist counts as success, so callers need not check hasKey
    // first.
    EXPECT_TRUE(store->deleteKey("never written"));
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_TRUE(store->hasKey("a"));
    EXPECT_EQ(store->getFloat("b", -1), -1);

    store.reset();
    store.reset();  // one owner at a time
    store = PrefStore::open(dbPath);
    EXPECT_TRUE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_TRUE(store->hasKey("c"));

    // The emptying is checked twice, on the live store and after a reopen, since rows left in the
    // file would come back on the next load.
    EXPECT_TRUE(store->deleteAll());
    EXPECT_TRUE(store->all().empty());
    EXPECT_FALSE(store->hasKey("a"));
    store.reset();
    store.reset();  // one owner at a time
    store = PrefStore::open(dbPath);
    EXPECT_TRUE(store->all().empty());
    // A store that has been emptied must still accept the same key again.
    ASSERT_TRUE(store->setInt("a", 9));
    EXPECT_EQ(store->getInt("a"), 9);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(PrefStoreTest, AllIsSortedByKeyAndPathNamesTheBackingStore) {
    auto store = PrefStore::open(dbPath);
    // Written out of order and with the empty string, which is a valid key and sorts first.
    for (const char* key : {"b", "a", "c", ""}) ASSERT_TRUE(store->setInt(key, 1));
    std::vector<std::string> keys;
    for (const auto& entry : store->all()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "a", "b", "c"}));
    EXPECT_EQ(store->path(), dbPath);
    EXPECT_EQ(PrefStore::open(":memory:")->path(), ":memory:");

    ASSERT_TRUE(store->setString("b", "bee"));
    const auto entries = store->all();
    ASSERT_EQ(entries.size(), 4u);
    // Index 2 is "b" in the sorted order "", "a", "b", "c". Its neighbour at index 1 is still an
    // int, so overwriting one entry with another type leaves the rest alone.
    EXPECT_EQ(entries[2].type, PrefType::String);
    EXPECT_EQ(entries[2].stringValue, "bee");
    EXPECT_EQ(entries[1].type, PrefType::Int);
    EXPECT_EQ(entries[1].intValue, 1);
}

// A write lands in SQLite's write-ahead log first, and save moves it into the main file. That
// matters to anyone who copies the main file alone.
TEST_F(PrefStoreTest, SaveCheckpointsTheLogIntoTheMainFile) {
    auto store = PrefStore::open(dbPath);
    ASSERT_TRUE(store->setInt("k", 11));
    const std::string before = (dir / "before.sqlite").string();
    const std::string after = (dir / "after.sqlite").string();
    // A copy of the main file alone shows what has reached it.
    fs::copy_file(dbPath, before);
    ASSERT_TRUE(store->save());
    fs::copy_file(dbPath, after);
    // The first copy lacks the key because the row was still in the log, which was not copied. If
    // this fails, writes reach the main file without save and the next check proves nothing.
    EXPECT_FALSE(PrefStore::open(before)->hasKey("k"));
    EXPECT_EQ(PrefStore::open(after)->getInt("k"), 11);
    // With no file behind the store there is nothing to checkpoint, and that counts as success.
    EXPECT_TRUE(PrefStore::open(":memory:")->save());
}

TEST_F(PrefStoreTest, WriteSurvivesAKillRightAfterItReturns) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::setEcho(false);
        auto store = PrefStore::open(dbPath);
        // The child leaves through _exit so that it runs neither the test framework's exit
        // handlers nor a second flush of output buffers inherited from the parent.
        if (!store->setInt("score", 4242) || !store->setString("name", "kept")) _exit(3);
        // SIGKILL cannot be caught, so no destructor runs and nothing is flushed on the way out.
        // What the parent then finds was in the file system when the setters returned.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    const int status = testing_child::waitFor(child, "the child process writing the store");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    auto store = PrefStore::open(dbPath);
    EXPECT_EQ(store->getInt("score"), 4242);
    EXPECT_EQ(store->getString("name"), "kept");
}

// One way to damage a store. make gets a path in an empty folder and has to leave the broken file
// there, closed.
struct CorruptCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // Name suffixes such as "-wal". The moved copy must carry the same suffix behind its new name,
    // so that the log stays paired with its database.
    std::vector<std::string> companions;  // files beside the database that must move with it
};

// In each case the file is recognisably the store's own, by its id or by the shape of its prefs
// table, yet unusable. Opening it must keep the old bytes under a new name, log both paths and go
// on with an empty, working file at the old path.
TEST_F(PrefStoreTest, CorruptDatabaseIsMovedAsideAndReplacedByAFreshOne) {
    const std::vector<CorruptCase> cases = {
        {"our header then garbage",
         [](const std::string& p) { writeBytes(p, headerThenGarbage(ourApplicationId, 8192, 1)); }, {}},
        {"our header then garbage, with a stale log",
         [](const std::string& p) {
             writeBytes(p, headerThenGarbage(ourApplicationId, 4096, 3));
             // A log left at the old path would sit beside the fresh database, so it has to move
             // together with the file it belonged to.
             writeBytes(p + "-wal", garbage(4096, 4));
         },
         {"-wal"}},
        {"an unmarked prefs table with a damaged page outside it",
         [](const std::string& p) {
             // 200 rows with 300 hex characters each make about 60000 characters, well over the
             // two pages the damage step needs to spare the schema.
             runSql(p,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO prefs SELECT 'key' || i, 2, hex(randomblob(150)) FROM n;");
             damageLastPage(p, 6);  // it holds prefs rows; the schema on the first page stays readable
         },
         {}},
        {"our mark with a foreign prefs table",
         [](const std::string& p) {
             // The id alone marks the file as the store's, so the wrong columns count as damage
             // here. The same table without the id is taken for another program's and stays where
             // it is.
             runSql(p, "PRAGMA application_id=1346455890; CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);");
         },
         {}},
        {"truncated database",
         [](const std::string& p) {
             {
                 // The inner scope closes the store before the file is cut, so closing it cannot
                 // write the missing half back.
                 auto store = PrefStore::open(p);
                 for (int i = 0; i < 200; ++i) store->setString("key" + std::to_string(i), std::string(300, 'v'));
             }
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         {}},
        {"damaged page outside the prefs table",
         [](const std::string& p) {
             PrefStore::open(p)->setInt("good", 1);
             runSql(p,
                    "CREATE TABLE other(x);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO other SELECT randomblob(300) FROM n;");
             damageLastPage(p, 5);  // it belongs to 'other', which loading never reads
         },
         {}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(index++);
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite").string();
        c.make(path);
        // Taken before the store opens the file, since this is what the moved copy is compared
        // with.
        const std::string original = readBytes(path);
        std::vector<std::string> companionBytes;
        for (const auto& suffix : c.companions) companionBytes.push_back(readBytes(path + suffix));
        Log::clear();

        auto store = PrefStore::open(path);
        EXPECT_EQ(store->path(), path);
        EXPECT_TRUE(store->all().empty());
        EXPECT_TRUE(store->setInt("after", 1));

        const auto moved = movedAside(path);
        ASSERT_EQ(moved.size(), 1u);
        // Eight digits, a dash and six digits, then optionally a dash and a counter.
        EXPECT_TRUE(std::regex_match(fs::path(moved[0]).filename().string(),
                                     std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6}(-\d+)?)")))
            << moved[0];
        // The moved copy must be byte for byte what was there, so that a player's data can still
        // be recovered from it by hand.
        EXPECT_EQ(readBytes(moved[0]), original);
        for (size_t i = 0; i < c.companions.size(); ++i)
            EXPECT_EQ(readBytes(moved[0] + c.companions[i]), companionBytes[i]) << c.companions[i];
        EXPECT_TRUE(errorLineWith({path, moved[0]}));

        // The fresh database is healthy: reopening keeps the write and moves nothing more.
        store.reset();
        // Cleared so that the error count at the end covers just the second opening, which has to
        // find a healthy file.
        Log::clear();
        store.reset();  // one owner at a time
        store = PrefStore::open(path);
        EXPECT_EQ(store->getInt("after"), 1);
        EXPECT_EQ(movedAside(path).size(), 1u);
        EXPECT_EQ(errorLines(), 0u);
    }
}

// Both openings can fall within the same second, so the moved names need more than the timestamp
// to differ. Comparing contents shows that the second move did not overwrite the first.
TEST_F(PrefStoreTest, RepeatedCorruptionKeepsEveryMovedCopy) {
    const std::string first = headerThenGarbage(ourApplicationId, 4096, 10);
    const std::string second = headerThenGarbage(ourApplicationId, 4096, 11);
    writeBytes(dbPath, first);
    PrefStore::open(dbPath).reset();
    writeBytes(dbPath, second);
    PrefStore::open(dbPath).reset();

    std::set<std::string> contents;
    for (const auto& path : movedAside(dbPath)) contents.insert(readBytes(path));
    // The two seeds give different bytes, so the set holds two elements only if both copies
    // survived.
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
}

TEST_F(PrefStoreTest, FolderInTheWayFallsBackToAnInMemoryStore) {
    // A folder takes the place of the database file. It is neither moved nor removed, and the
    // store still takes values for the run.
    fs::create_directory(dbPath);
    auto store = PrefStore::open(dbPath);
    EXPECT_EQ(store->path(), ":memory:");
    EXPECT_TRUE(store->setInt("k", 3));
    EXPECT_EQ(store->getInt("k"), 3);
    EXPECT_TRUE(errorLineWith({dbPath}));
    EXPECT_TRUE(fs::is_directory(dbPath));
    EXPECT_TRUE(movedAside(dbPath).empty());
}

// SQLite cannot open a healthy store when its journal's name holds a folder or a link to nowhere, or when
// no file descriptor is left: that is no damage, so the file is left as it is and the game runs in memory
// on what it holds.
TEST_F(PrefStoreTest, AStoreThatCannotBeOpenedIsLeftUntouchedNotCalledCorrupt) {
    struct Case {
        const char* name;
        // Puts the obstacle next to a healthy database that has already been closed.
        std::function<void(const std::string&)> block;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder named like its journal", [](const std::string& p) { fs::create_directory(p + "-wal"); },
         "a folder named prefs.sqlite-wal"},
        {"a link to nowhere named like its journal",
         [](const std::string& p) { fs::create_symlink(p + "-nowhere", p + "-wal"); }, "a link to nowhere named prefs.sqlite-wal"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(index++);
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite").string();
        // The temporary store is destroyed at the end of this statement, so the file is complete
        // and unowned when its bytes are read.
        ASSERT_TRUE(PrefStore::open(path)->setInt("Level", 4));
        const std::string original = readBytes(path);
        c.block(path);
        auto store = PrefStore::open(path);
        EXPECT_FALSE(store->durable());
        EXPECT_NE(store->unsavedReason().find(c.reason), std::string::npos) << store->unsavedReason();
        EXPECT_EQ(store->getInt("Level"), 4) << "what the file holds is shown";
        EXPECT_TRUE(store->setInt("Level", 5));
        store.reset();
        EXPECT_TRUE(movedAside(path).empty());
        // Level was set to 5 while the file was blocked. Closing the store must not carry that
        // into the file.
        EXPECT_EQ(readBytes(path), original);
    }

    // No file descriptor left for SQLite once the store's own lock has its one.
    ASSERT_TRUE(PrefStore::open(dbPath)->setInt("Level", 4));
    const std::string original = readBytes(dbPath);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::setEcho(false);
        // The lowest limit that leaves exactly one descriptor free.
        rlim_t limit = 0;
        // fcntl fails for a number that is not open, so the loop stops just past the first free
        // one. With 0, 1 and 2 open it counts 3 as free and ends with limit 4, and a limit of 4
        // allows descriptors 0 to 3.
        for (int free = 0; free < 1; ++limit) free += fcntl(static_cast<int>(limit), F_GETFD) == -1;
        rlimit r{};
        getrlimit(RLIMIT_NOFILE, &r);
        r.rlim_cur = limit;
        if (setrlimit(RLIMIT_NOFILE, &r) != 0) _exit(1);
        auto store = PrefStore::open(dbPath);
        int failures = 0;
        if (store->durable()) failures |= 2;
        if (store->unsavedReason().find("could not be opened") == std::string::npos) failures |= 4;
        // _exit runs no destructors, so the store is closed by hand to include its closing in what
        // the parent checks.
        store.reset();
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits: 1 setup, 2 durable, 4 reason";
    EXPECT_TRUE(movedAside(dbPath).empty());
    EXPECT_EQ(readBytes(dbPath), original);
}

TEST_F(PrefStoreTest, OddKeysRoundTripAndLeaveOtherKeysAlone) {
    // Keys that would change a statement if pasted into its SQL, that act as patterns in LIKE or
    // GLOB, or that are long or multi-byte. "a" next to "a", NUL, "b" shows that a key is not cut
    // at the NUL.
    const std::vector<std::string> keys = {
        "",
        " ",
        "'",
        "\"",
        "x'); DROP TABLE prefs;--",
        "' OR '1'='1",
        "%",
        "_",
        "*",
        "\\",
        ";",
        "\n\t",
        "NULL",
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
        "\xf0\x9f\x8e\xae",
        "a",
        std::string("a\0b", 3),
        std::string(5000, 'k'),
    };
    auto store = PrefStore::open(dbPath);
    // An ordinary key that no later step touches. If an odd key deleted or overwrote more than
    // itself, this value would show it.
    ASSERT_TRUE(store->setInt("guard", 99));
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store->setString(keys[i], "value-" + std::to_string(i)));

    // Checks the whole content: 18 odd keys plus the guard make 19 entries, or 16 once three are
    // gone. Every entry of gone has to be one of the keys, or the count is off.
    auto expectAll = [&](const PrefStore& s, const std::set<std::string>& gone) {
        EXPECT_EQ(s.getInt("guard"), 99);
        EXPECT_EQ(s.all().size(), keys.size() + 1 - gone.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(i);
            if (gone.count(keys[i]))
                EXPECT_FALSE(s.hasKey(keys[i]));
            else
                EXPECT_EQ(s.getString(keys[i]), "value-" + std::to_string(i));
        }
    };
    expectAll(*store, {});
    store.reset();
    store.reset();  // one owner at a time
    store = PrefStore::open(dbPath);
    expectAll(*store, {});

    // Wildcard-looking keys delete only themselves.
    const std::set<std::string> gone = {"' OR '1'='1", "%", "*"};
    for (const auto& key : gone) ASSERT_TRUE(store->deleteKey(key));
    expectAll(*store, gone);
    store.reset();
    store.reset();  // one owner at a time
    store = PrefStore::open(dbPath);
    expectAll(*store, gone);
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(PrefStoreTest, RowsItCannotReadAreIgnoredWithAnError) {
    PrefStore::open(dbPath)->setInt("good", 5);
    // The store is closed by now, so these rows go in behind its back: a type number it does not
    // know, an int above the int32 maximum of 2147483647, and text where an int belongs.
    runSql(dbPath,
           "INSERT INTO prefs VALUES('unknown type', 9, 'x');"
           "INSERT INTO prefs VALUES('int too big', 0, 10000000000);"
           "INSERT INTO prefs VALUES('int as text', 0, 'abc');");
    auto store = PrefStore::open(dbPath);
    EXPECT_EQ(store->getInt("good"), 5);
    EXPECT_FALSE(store->hasKey("unknown type"));
    EXPECT_FALSE(store->hasKey("int too big"));
    EXPECT_FALSE(store->hasKey("int as text"));
    // The three skipped rows share one Error line. Rows like these do not make the file corrupt,
    // so it stays in place.
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_TRUE(movedAside(dbPath).empty());

    // The skipped row is still in the table under this key, so the write has to replace it and not
    // fail on the primary key.
    ASSERT_TRUE(store->setInt("unknown type", 1));
    store.reset();
    store.reset();  // one owner at a time
    store = PrefStore::open(dbPath);
    EXPECT_EQ(store->getInt("unknown type"), 1);
}

// What the file itself holds under key, read through a connection of its own (the store's mirror aside);
// nullopt when the key is not there.
std::optional<int> fileInt(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    // Read-only, so that looking at a missing file does not create one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            // The length of -1 reads key up to its NUL. SQLITE_STATIC makes no copy, which is fine
            // because key outlives the statement.
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        // Finalizing a null statement does nothing, so this also serves when the prepare failed. A
        // failed open or prepare answers nullopt, the same as a key that is absent.
        sqlite3_finalize(stmt);
    }
    // SQLite hands out a connection even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return value;
}

// Sets the process's file-size limit (writes past it fail, as on a full disk); SIGXFSZ is ignored so the
// write fails rather than the process.
bool limitFileSize(rlim_t limit) {
    // This lasts for the rest of the process, and so does the limit, which is why the tests call
    // it in forked children.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    // Only the soft limit changes. Lowering the hard one could not be undone without privileges,
    // and the tests need to raise the limit again.
    r.rlim_cur = limit;
    return setrlimit(RLIMIT_FSIZE, &r) == 0;
}

// The child lowers its file-size limit to zero, so the kernel refuses every write to the database, as a
// full disk would: the store goes on in memory, says so, and once the limit is raised the next write takes
// everything held meanwhile to the file.
TEST_F(PrefStoreTest, AFileThatStopsTakingWritesHoldsThemInMemoryUntilItTakesWritesAgain) {
    // One bit per failure, so a single exit status can report several at once. The eight bits add
    // up to 255, the most an exit status can carry.
    enum Failure {
        setupFailed = 1,
        writeRefused = 2,
        stillDurable = 4,
        notHeld = 8,
        fileChanged = 16,
        notToldOnce = 32,
        noRecovery = 64,
        notToldOfRecovery = 128,
    };
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::setEcho(false);
        auto store = PrefStore::open(dbPath);
        if (!store->setInt("k", 1) || !store->setString("s", "a") || !store->setInt("kept", 7)) _exit(setupFailed);
        int changes = 0;
        // The callback marks changes of state, not writes: one call when the store starts holding
        // writes in memory and one when it has caught up.
        store->onUnsavedChange([&] { ++changes; });
        // The original soft limit is read before it is lowered, so that it can be put back later.
        const rlim_t unlimited = [] {
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            return r.rlim_cur;
        }();
        if (!limitFileSize(0)) _exit(setupFailed);
        Log::clear();
        int failures = 0;
        // A refused file does not make a write fail. Each call still returns true because the
        // value is kept in memory, and durable and unsavedReason tell the difference.
        if (!store->setInt("k", 2) || !store->setString("new", "x") || !store->deleteKey("s") ||
            !store->transaction([&] { store->setInt("t1", 1); store->setInt("t2", 2); }))
            failures |= writeRefused;
        if (store->durable() || store->unsavedReason().empty()) failures |= stillDurable;
        if (store->getInt("k") != 2 || store->getString("new") != "x" || store->hasKey("s") || store->getInt("t2") != 2)
            failures |= notHeld;
        // Reads past the store into the file: k must still be 1 from before the limit, and t1 must
        // be absent.
        if (fileInt(dbPath, "k") != 1 || fileInt(dbPath, "t1")) failures |= fileChanged;
        // Several writes were refused, yet the listener is called once, so the player would not be
        // told again for each of them.
        if (changes != 1 || !errorLineWith({dbPath, "held in memory"})) failures |= notToldOnce;
        limitFileSize(unlimited);
        // Writing one new key must also carry over everything held so far, after which the store
        // calls itself durable again and has no reason left to give.
        if (!store->setInt("after", 3) || !store->durable() || !store->unsavedReason().empty()) failures |= noRecovery;
        if (changes != 2) failures |= notToldOfRecovery;
        // An erase while the file refuses: the file is erased too once it takes writes.
        limitFileSize(0);
        if (!store->deleteAll() || !store->setInt("fresh", 1) || store->durable()) failures |= writeRefused;
        limitFileSize(unlimited);
        if (!store->setInt("z", 1) || !store->durable()) failures |= noRecovery;
        // A save (what the game does on its way out) tries what is held too.
        limitFileSize(0);
        // save is the call that reports the truth here: setInt accepts the value, while save
        // returns false as long as the file refuses it.
        if (!store->setInt("saved", 1) || store->save()) failures |= writeRefused;
        limitFileSize(unlimited);
        if (!store->save() || !store->durable()) failures |= noRecovery;
        // Leaves without closing the store, so the content the parent finds was written by the
        // calls above and not by a destructor.
        _exit(failures);
    }
    const int status = testing_child::waitFor(child, "the child process writing the store");
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failure bits (see enum Failure)";

    auto store = PrefStore::open(dbPath);
    std::vector<std::string> keys;
    for (const auto& e : store->all()) keys.push_back(e.key);
    // deleteAll came after k, new, t1, t2, kept and after, so only the three keys written later
    // remain. An erase lost while the file refused writes would show up as extra keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"fresh", "saved", "z"}));
}

TEST_F(PrefStoreTest, ClosingTheStoreSavesWhatItHeldInMemory) {
    // The child's file refuses the writes of a set, then takes writes again, but nothing more is written:
    // closing the store saves what it held, whole.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::setEcho(false);
        auto store = PrefStore::open(dbPath);
        store->setInt("a", 1);
        const rlim_t unlimited = [] {
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            return r.rlim_cur;
        }();
        limitFileSize(0);
        // Both values change in one set. In the file, a is still 1 and b does not exist until the
        // store closes.
        store->transaction([&] { store->setInt("a", 2); store->setInt("b", 2); });
        limitFileSize(unlimited);
        const int failures = store->durable() ? 1 : 0;  // it holds writes the file lacks
        // The step under test. It has to be explicit because _exit would skip the destructor.
        store.reset();
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the store said it was durable with writes held in memory";
    auto store = PrefStore::open(dbPath);
    EXPECT_EQ(store->getInt("a"), 2);
    EXPECT_EQ(store->getInt("b"), 2);
}

// Sets or unsets an environment variable for one scope.
class EnvOverride {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable changes. An empty optional unsets the variable, which is not the same as
    // setting it to an empty string.
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Restores the earlier state exactly, including a variable that was not set at all.
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of some other scope.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object. The callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(PrefStoreTest, DefaultPathFollowsTheXdgRules) {
    const std::string xdg = (dir / "xdg").string();
    const std::string home = (dir / "home").string();
    const std::string fromXdg = xdg + "/pairo/prefs.sqlite";
    const std::string fromHome = home + "/.local/share/pairo/prefs.sqlite";
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"xdg set", xdg, fromXdg},
        {"xdg unset", std::nullopt, fromHome},
        {"xdg empty", std::string(), fromHome},
        {"xdg relative", std::string("relative/data"), fromHome},
    };
    // A relative folder, if wrongly taken, lands in the temp dir rather than wherever the tests run.
    struct InFolder {
        // Default member initialisers run before the constructor's body, so this records the
        // folder the tests started in and not the new one.
        fs::path old = fs::current_path();
        explicit InFolder(const fs::path& to) { fs::current_path(to); }
        // Runs when the test body ends, before TearDown removes the temporary folder, so the
        // process does not stay in a deleted directory.
        ~InFolder() { fs::current_path(old); }
    } inTemp(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Both trees are wiped before each case, so the folder found afterwards was created by
        // defaultPath in this case and not left by an earlier one.
        fs::remove_all(xdg, ec);
        fs::remove_all(home, ec);
        EnvOverride homeVar("HOME", home);
        // An unset, empty or relative XDG_DATA_HOME leads to the same fallback below HOME.
        EnvOverride xdgVar("XDG_DATA_HOME", c.xdgDataHome);
        const std::string path = PrefStore::defaultPath();
        EXPECT_EQ(path, c.expected);
        EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path()));
        EXPECT_EQ(PrefStore::open(path)->path(), c.expected);
    }
}

TEST_F(PrefStoreTest, FacadeForwardsToTheInstalledStore) {
    // Installing null gives the facade an in-memory store, so its calls work even when no file has
    // been opened.
    Prefs::install(nullptr);
    EXPECT_EQ(Prefs::path(), ":memory:");
    EXPECT_TRUE(Prefs::setInt("scratch", 1));
    EXPECT_EQ(Prefs::store().getInt("scratch"), 1);

    Prefs::install(PrefStore::open(dbPath));
    EXPECT_EQ(Prefs::path(), dbPath);
    // Installing another store replaces the previous one and carries nothing over.
    EXPECT_FALSE(Prefs::hasKey("scratch"));
    EXPECT_TRUE(Prefs::setInt("i", 4));
    EXPECT_TRUE(Prefs::setFloat("f", 0.25f));
    EXPECT_TRUE(Prefs::setString("s", "text"));
    EXPECT_TRUE(Prefs::setInt("gone", 1));
    EXPECT_TRUE(Prefs::deleteKey("gone"));
    EXPECT_EQ(Prefs::getInt("i"), 4);
    EXPECT_EQ(Prefs::getFloat("f"), 0.25f);
    EXPECT_EQ(Prefs::getString("s"), "text");
    EXPECT_EQ(Prefs::getInt("s", -1), -1);
    EXPECT_FALSE(Prefs::hasKey("gone"));
    // Only i, f and s remain, because "gone" was written and deleted again.
    EXPECT_EQ(Prefs::all().size(), 3u);
    EXPECT_TRUE(Prefs::save());
    Prefs::install(nullptr);  // closes the file

    auto store = PrefStore::open(dbPath);
    EXPECT_EQ(store->getInt("i"), 4);
    EXPECT_EQ(store->getFloat("f"), 0.25f);
    EXPECT_EQ(store->getString("s"), "text");
    EXPECT_FALSE(store->hasKey("gone"));
    // Ownership of the store passes to the facade, so the local pointer is empty from here on.
    Prefs::install(std::move(store));
    EXPECT_TRUE(Prefs::deleteAll());
    EXPECT_TRUE(Prefs::all().empty());
    Prefs::install(nullptr);
    EXPECT_TRUE(PrefStore::open(dbPath)->all().empty());
}

}  // namespace

// Runs check in a child process that cannot override file permissions (root drops to nobody), so read-only
// files are read-only for it; answers the child's exit status (0 = every check held).
int asUnprivileged(const std::function<int()>& check) {
    // The check runs in a copy of the process, so changes it makes to captured variables are not
    // seen by the parent. Its result must fit in 8 bits and keep clear of 200 and 255, which stand
    // for failures of the helper itself.
    pid_t child = fork();
    if (child == 0) {
        // The order matters: groups go first and the user id last, because a process that is no
        // longer root may not change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(200);
        Log::setEcho(false);
        _exit(check());
    }
    if (child < 0) return 255;
    const int status = testing_child::waitFor(child, "the child process checking the store");
    // A child that did not exit normally is reported as 255, so a crash cannot pass for success.
    if (status == -1 || !WIFEXITED(status)) return 255;
    return WEXITSTATUS(status);
}

// Covers the write-ahead log, its shared-memory file and the rollback journal, whichever mode the
// database was in.
bool hasCompanions(const std::string& path) {
    return fs::exists(path + "-wal") || fs::exists(path + "-shm") || fs::exists(path + "-journal");
}

TEST_F(PrefStoreTest, UnusablePathsGiveAnHonestNotDurableStore) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path& folder)> make;  // answers the store path
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "prefs.sqlite"); return (f / "prefs.sqlite").string(); },
         "folder"},
        {"a FIFO",
         [](const fs::path& f) {
             // Mode 0600 gives the owner full access, so it is the kind of file that makes the
             // path unusable and not its permissions.
             mkfifo((f / "prefs.sqlite").c_str(), 0600);
             return (f / "prefs.sqlite").string();
         },
         "not a regular file"},
        {"a missing folder", [](const fs::path& f) { return (f / "nowhere" / "prefs.sqlite").string(); },
         "folder does not exist"},
        {"a dangling link",
         [](const fs::path& f) {
             // The link's target lies in a folder that does not exist either. The check for "gone"
             // at the end of the loop shows that the store did not create it while following the
             // link.
             fs::create_symlink(f / "gone" / "target.sqlite", f / "prefs.sqlite");
             return (f / "prefs.sqlite").string();
         },
         "link to a missing file"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(index++);
        fs::create_directory(folder);
        const std::string path = c.make(folder);
        Log::clear();
        auto store = PrefStore::open(path);
        EXPECT_FALSE(store->durable());
        EXPECT_NE(store->unsavedReason().find(c.reason), std::string::npos) << store->unsavedReason();
        // Exactly one Error line per opening, so the player is told once, with the path and the
        // consequence.
        ASSERT_EQ(errorLines(), 1u);
        EXPECT_TRUE(errorLineWith({path, "will not be saved"}));
        // Playable: the values hold for the run.
        EXPECT_TRUE(store->setInt("k", 3));
        EXPECT_EQ(store->getInt("k"), 3);
        store.reset();
        EXPECT_FALSE(hasCompanions(path));
        EXPECT_FALSE(fs::exists(folder / "gone"));
    }
    // ":memory:" asked for on purpose is not durable, and says nothing is wrong.
    auto memory = PrefStore::open(":memory:");
    // durable is false for both a chosen in-memory store and a failed one. The empty reason is
    // what tells them apart.
    EXPECT_FALSE(memory->durable());
    EXPECT_EQ(memory->unsavedReason(), "");
    EXPECT_TRUE(PrefStore::open(dbPath)->durable());
}

TEST_F(PrefStoreTest, ReadableReadOnlyStoreIsReadNotReplaced) {
    struct Case {
        const char* name;
        fs::perms folder, file;
        // Each case blocks one thing only: a 0444 file in a folder open to everyone, then a 0666
        // file in a 0555 folder where no lock or journal can be created.
        const char* reason;
    } cases[] = {{"read-only file", fs::perms::all, fs::perms(0444), "save file is read-only"},
                 {"read-only folder", fs::perms(0555), fs::perms(0666), "save folder is read-only"}};
    // mkdtemp creates the folder for its owner alone. The unprivileged child has to be able to
    // pass through it to reach the cases.
    fs::permissions(dir, fs::perms(0755));
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(index++);
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite").string();
        {
            auto store = PrefStore::open(path);
            for (int i = 0; i < 50; ++i) ASSERT_TRUE(store->setInt("key" + std::to_string(i), i));
        }
        // Removed so that a lock file found after the child has run must have been created by the
        // child.
        fs::remove(path + ".lock");
        ASSERT_FALSE(hasCompanions(path));
        const std::string before = readBytes(path);
        fs::permissions(path, c.file);
        fs::permissions(folder, c.folder);
        const int status = asUnprivileged([&]() {
            Log::clear();
            auto store = PrefStore::open(path);
            int failures = 0;
            // The existing 50 entries must be loaded even though the file cannot be written; an
            // empty store would look to the player like lost progress.
            if (store->all().size() != 50 || store->getInt("key49") != 49) failures |= 1;
            if (store->durable()) failures |= 2;
            if (store->unsavedReason().find(c.reason) == std::string::npos) failures |= 4;
            if (!store->setInt("key0", 100) || store->getInt("key0") != 100) failures |= 8;
            if (errorLines() != 1 || !errorLineWith({"read 50 entries"})) failures |= 16;
            store.reset();
            if (hasCompanions(path) || fs::exists(path + ".lock")) failures |= 32;
            return failures;
        });
        // Write access comes back before any assertion, since the last check reopens the file for
        // writing and the teardown has to delete it.
        fs::permissions(folder, fs::perms::all);
        fs::permissions(path, fs::perms(0644));
        EXPECT_EQ(status, 0) << "failure bits: 1 keys, 2 durable, 4 reason, 8 playable, 16 log, 32 files left";
        EXPECT_EQ(readBytes(path), before);
        EXPECT_TRUE(PrefStore::open(path)->durable());
    }
}

TEST_F(PrefStoreTest, AnotherProgramsDatabaseIsNeverModified) {
    struct Case {
        const char* name;
        const char* sql;
    } cases[] = {
        {"another application id", "PRAGMA application_id=42; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                   "type INTEGER NOT NULL, value);"},
        {"no prefs table", "CREATE TABLE notes(x); INSERT INTO notes VALUES('hello');"},
        {"a prefs table of another shape", "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);"},
        {"prefs is a view", "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t;"},
        {"in WAL mode", "PRAGMA journal_mode=WAL; CREATE TABLE music(title); INSERT INTO music VALUES('a');"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(index++);
        fs::create_directory(folder);
        const std::string path = (folder / "prefs.sqlite").string();
        runSql(path, c.sql);
        ASSERT_FALSE(hasCompanions(path));
        const std::string before = readBytes(path);
        Log::clear();
        auto store = PrefStore::open(path);
        EXPECT_FALSE(store->durable());
        // All five cases are readable databases, so they are called another program's and not
        // corrupt, and nothing is moved aside.
        EXPECT_NE(store->unsavedReason().find("another program"), std::string::npos) << store->unsavedReason();
        EXPECT_TRUE(errorLineWith({path, "another program"}));
        EXPECT_EQ(errorLines(), 1u);
        EXPECT_TRUE(store->setInt("k", 1));
        store.reset();
        EXPECT_EQ(readBytes(path), before);
        EXPECT_FALSE(hasCompanions(path));
        EXPECT_TRUE(movedAside(path).empty());
    }
}

// The counterpart of the corruption test: without the store's id or its table, unreadable content
// is not taken for a damaged save. The file keeps its name and its bytes, and no lock file stays
// beside it.
TEST_F(PrefStoreTest, AFileThatIsNotRecognisablyOursIsLeftUntouched) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a text file", "shopping: milk, bread\nnotes for later\n", "not a Pairo save file"},
        {"one byte", "x", "not a Pairo save file"},
        {"a truncated SQLite header", std::string("SQLite format 3\0", 16) + "abc", "not a Pairo save file"},
        {"SQLite's header with another id, then garbage", headerThenGarbage(0x01020304, 4096, 7), "another program"},
        {"SQLite's header without an id, then garbage", headerThenGarbage(0, 4096, 8), "not a Pairo save file"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / std::to_string(index++);
        fs::create_directory(folder);
        const std::string path = (folder / "notes.txt").string();
        writeBytes(path, c.bytes);
        Log::clear();
        auto store = PrefStore::open(path);
        EXPECT_FALSE(store->durable());
        EXPECT_NE(store->unsavedReason().find(c.reason), std::string::npos) << store->unsavedReason();
        EXPECT_EQ(errorLines(), 1u);
        EXPECT_TRUE(errorLineWith({path, "left untouched"}));
        EXPECT_TRUE(store->setInt("k", 1));
        // Transactions work in memory as well, so calling code need not care whether there is a
        // file.
        EXPECT_TRUE(store->transaction([&] { store->setInt("k", 2); }));
        EXPECT_EQ(store->getInt("k"), 2);
        store.reset();
        EXPECT_EQ(readBytes(path), c.bytes);
        EXPECT_FALSE(hasCompanions(path));
        EXPECT_FALSE(fs::exists(path + ".lock"));
        EXPECT_TRUE(movedAside(path).empty());
    }
    // An empty file holds nothing to lose: it becomes the store.
    writeBytes(dbPath, "");
    {
        // An empty file is the exception to leaving unknown files alone, and it must come out as a
        // normal durable store.
        auto store = PrefStore::open(dbPath);
        EXPECT_TRUE(store->durable());
        EXPECT_TRUE(store->setInt("k", 9));
    }
    EXPECT_EQ(PrefStore::open(dbPath)->getInt("k"), 9);
}

// A browser copies the store file elsewhere after each write: an overwrite that keeps the file's size must
// still show as a write.
TEST_F(PrefStoreTest, EveryWriteRaisesTheWriteCount) {
    auto store = PrefStore::open(dbPath);
    ASSERT_TRUE(store->durable());
    store->setInt("k", 1);
    const int64_t afterFirst = store->writeCount();
    EXPECT_GT(afterFirst, 0);
    store->setInt("k", 2);
    const int64_t afterSecond = store->writeCount();
    EXPECT_GT(afterSecond, afterFirst);
    // A set that only deletes counts as a write too, since it changes the file.
    store->transaction([&] { store->deleteKey("k"); });
    EXPECT_GT(store->writeCount(), afterSecond);
}

TEST_F(PrefStoreTest, ATransactionKeepsAllItsWritesOrNone) {
    {
        auto store = PrefStore::open(dbPath);
        ASSERT_TRUE(store->setInt("a", 1) && store->setInt("b", 1) && store->setString("gone", "x"));
        // Committed together; a nested transaction joins the outer one; reads inside see the new values.
        int seen = 0;
        EXPECT_TRUE(store->transaction([&] {
            store->setInt("a", 2);
            store->deleteKey("gone");
            // The nested call reads a as 2, written moments earlier by the outer set, and so
            // stores 3 in b. It must not commit on its own, because the outer set could still be
            // rolled back.
            EXPECT_TRUE(store->transaction([&] { store->setInt("b", store->getInt("a") + 1); }));
            seen = store->getInt("b");
        }));
        EXPECT_EQ(seen, 3);
        // A throw inside takes every write back and passes on.
        EXPECT_THROW(store->transaction([&] {
            store->setInt("a", 50);
            // Even the erase of all keys has to be undone by the throw, in memory as well as in
            // the file.
            store->deleteAll();
            throw std::runtime_error("script fault");
        }),
                     std::runtime_error);
        // Back to the values of the last committed set, not 50 and not missing.
        EXPECT_EQ(store->getInt("a"), 2);
        EXPECT_EQ(store->getInt("b"), 3);
        EXPECT_TRUE(store->setInt("c", 4)) << "the store writes on after a rolled-back transaction";
    }
    auto reopened = PrefStore::open(dbPath);
    EXPECT_EQ(reopened->getInt("a"), 2);
    EXPECT_EQ(reopened->getInt("b"), 3);
    EXPECT_EQ(reopened->getInt("c"), 4);
    EXPECT_FALSE(reopened->hasKey("gone"));
    // Closed before the fork, because the child has to become the owner of the file and an SQLite
    // connection must not be carried across a fork.
    reopened.reset();

    // A commit the disk refuses keeps nothing of the set on disk; the mirror keeps all of it, and the next
    // set that gets through writes it whole.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::setEcho(false);
        auto store = PrefStore::open(dbPath);
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Starts as a copy so that the hard limit stays as it was, which allows the soft one to be
        // raised again further down.
        rlimit none = old;
        none.rlim_cur = 0;
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(100);
        Log::clear();
        int failures = 0;
        const bool taken = store->transaction([&] {
            store->setInt("a", 70);
            store->setInt("b", 71);
            // 100 strings of 500 characters are about 50000 bytes, so the set covers many pages
            // and a partial write would have room to show.
            for (int i = 0; i < 100; ++i) store->setString("bulk" + std::to_string(i), std::string(500, 'z'));
        });
        if (!taken || store->durable()) failures |= 1;
        if (store->getInt("a") != 70 || store->getInt("b") != 71 || !store->hasKey("bulk99")) failures |= 2;
        if (!errorLineWith({"held in memory"})) failures |= 4;
        // The file must still show 2 and 3 from the last committed set. A mix of old and new
        // values would mean that half a set got through.
        if (fileInt(dbPath, "a") != 2 || fileInt(dbPath, "b") != 3) failures |= 16;
        setrlimit(RLIMIT_FSIZE, &old);
        if (!store->transaction([&] { store->setInt("c", 5); }) || !store->durable()) failures |= 8;
        _exit(failures);
    }
    const int status = testing_child::waitFor(child, "the child process writing the store");
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "failure bits: 1 not taken, 2 mirror lost the set, 4 not logged, 8 no recovery, 16 half on disk";
    auto after = PrefStore::open(dbPath);
    EXPECT_EQ(after->getInt("a"), 70);
    EXPECT_EQ(after->getInt("b"), 71);
    EXPECT_TRUE(after->hasKey("bulk99"));
    EXPECT_EQ(after->getInt("c"), 5);
}

TEST_F(PrefStoreTest, AKillDuringTransactionsLeavesEachSetWholeOnDisk) {
    // The child commits sets of three keys that always hold one number, as fast as it can; killed at
    // some moment between 0 and 15 ms after its first commit, the file holds one whole set.
    std::minstd_rand random(17);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log::setEcho(false);
            close(ready[0]);
            auto store = PrefStore::open(dbPath);
            // Continues from the number the previous round left in the file. The first round finds
            // no key, gets 0 and starts at 1. The loop has no exit, so the child cannot run on
            // into the parent's code.
            for (int32_t n = store->getInt("a") + 1;; ++n) {
                store->transaction([&] {
                    store->setInt("a", n);
                    store->setString("b", std::to_string(n));
                    store->setInt("c", n);
                });
                // Reports only the first commit. The descriptor is set to -1 afterwards, so later
                // turns skip this and spend their time committing.
                if (ready[1] >= 0) {
                    const char go = 'y';
                    if (::write(ready[1], &go, 1) != 1) _exit(1);
                    close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        // The parent gives up its own write end; otherwise the read below would wait forever if
        // the child died before reporting.
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        close(ready[0]);
        // The remainder by 15001 gives 0 to 15000 microseconds, both ends included.
        usleep(static_cast<useconds_t>(random() % 15001));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone makes sure that it no longer holds the store when the
        // parent opens it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        auto store = PrefStore::open(dbPath);
        const int32_t a = store->getInt("a");
        EXPECT_GT(a, 0);
        // All three keys have to agree on one number. Which number it is does not matter, since
        // that depends on when the kill landed.
        EXPECT_EQ(store->getString("b"), std::to_string(a));
        EXPECT_EQ(store->getInt("c"), a);
    }
}

TEST_F(PrefStoreTest, OurDatabaseIsMarkedAndAnUnmarkedOneFromBeforeIsAdopted) {
    // The right table with one row but no application id, created without the store.
    runSql(dbPath,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
           "INSERT INTO prefs VALUES('Level', 0, 7);");
    {
        auto store = PrefStore::open(dbPath);
        EXPECT_TRUE(store->durable());
        EXPECT_EQ(store->getInt("Level"), 7);
    }
    sqlite3* db = nullptr;
    // Opened only after the store is closed, and directly through SQLite, because the id is not
    // visible through the store's interface.
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0x50414952);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The lock is the file's, not its name's: a hard link, two symbolic links or a roundabout spelling of the
// path reach the same owner.
TEST_F(PrefStoreTest, EveryNameOfTheFileHasTheSameOneOwner) {
    ASSERT_TRUE(PrefStore::open(dbPath)->setInt("Level", 1));
    const std::string hard = (dir / "hard.sqlite").string(), linkA = (dir / "a.sqlite").string(),
                      linkB = (dir / "b.sqlite").string(), roundabout = (dir / "." / "prefs.sqlite").string();
    fs::create_hard_link(dbPath, hard);
    fs::create_symlink(dbPath, linkA);
    fs::create_symlink(dbPath, linkB);
    // The hard link comes both first and second, since it has no link back to the other name. The
    // two symbolic links test a pair in which neither name is the real one.
    const std::vector<std::pair<std::string, std::string>> names = {
        {dbPath, hard}, {hard, dbPath}, {linkA, linkB}, {dbPath, roundabout}};
    for (const auto& [first, second] : names) {
        SCOPED_TRACE(first + " then " + second);
        auto owner = PrefStore::open(first);
        ASSERT_TRUE(owner->durable());
        auto other = PrefStore::open(second);
        EXPECT_FALSE(other->durable());
        EXPECT_NE(other->unsavedReason().find("in use"), std::string::npos) << other->unsavedReason();
        // The refused opener accepts the value in memory. If 99 reached the file, the final count
        // would be wrong.
        EXPECT_TRUE(other->setInt("Level", 99));
        other.reset();
        // Level starts at 1 and each of the four pairs adds 1, which gives the 5 expected at the
        // end. Each new owner reads what the previous one saved.
        EXPECT_TRUE(owner->setInt("Level", owner->getInt("Level") + 1));
    }
    EXPECT_EQ(PrefStore::open(hard)->getInt("Level"), 5) << "only the owners' writes reached the file";
}

TEST_F(PrefStoreTest, OneOwnerAtATimeAndACrashFreesTheStore) {
    auto first = PrefStore::open(dbPath);
    ASSERT_TRUE(first->durable());
    ASSERT_TRUE(first->setInt("mine", 1));
    Log::clear();
    // Both stores live in one process here, so ownership has to be refused between two openings
    // and not only between two processes.
    auto second = PrefStore::open(dbPath);
    EXPECT_FALSE(second->durable());
    EXPECT_NE(second->unsavedReason().find("in use"), std::string::npos) << second->unsavedReason();
    EXPECT_TRUE(errorLineWith({dbPath, "in use"}));
    EXPECT_TRUE(second->setInt("theirs", 2));
    second.reset();
    first.reset();
    EXPECT_FALSE(PrefStore::open(dbPath)->hasKey("theirs")) << "the second process overwrote nothing";

    // Another process holds the store; killed, it leaves it free.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::setEcho(false);
        auto store = PrefStore::open(dbPath);
        // Says y only if the child owns the file and its write was accepted, so the parent does
        // not go on to test against a child that was refused.
        const char ok = store->durable() && store->setInt("child", 5) ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) _exit(1);
        // Keeps the store open without closing it, so that the kill is what ends the ownership.
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    // Blocks until the child has the store. Without this the parent could open the file first and
    // become the owner itself.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_NE(PrefStore::open(dbPath)->unsavedReason().find("in use"), std::string::npos);
    kill(child, SIGKILL);
    int status = 0;
    // The kernel drops a killed process's locks when the process ends, so the parent waits for
    // that before opening the store.
    waitpid(child, &status, 0);
    auto after = PrefStore::open(dbPath);
    EXPECT_TRUE(after->durable());
    EXPECT_EQ(after->getInt("child"), 5);
}

}  // namespace engine
