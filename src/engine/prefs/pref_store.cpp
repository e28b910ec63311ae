#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* memoryPath = ":memory:";
// Type codes as stored in users' files: never renumber.
constexpr int typeInt = 0;
constexpr int typeFloat = 1;
constexpr int typeString = 2;
// Another instance of the game may hold the write lock for a moment.
constexpr int busyTimeoutMs = 2000;

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Why an open attempt failed: a corrupt or unreadable file is moved aside, anything else (a lock held
// elsewhere, no memory, a read-only file) leaves the file alone.
enum class Fault { None, Corrupt, Unavailable };

struct Attempt {
    sqlite3* db = nullptr;
    Fault fault = Fault::None;
    std::string why;
    Stmt upsert, removeOne, removeAll;
    std::map<std::string, PrefEntry, std::less<>> entries;
};

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

Fault classify(int rc, const std::string& path) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Fault::Corrupt;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return isRegularFile(path) ? Fault::Corrupt : Fault::Unavailable;
        case SQLITE_IOERR:
            // Only read failures mean the file itself is bad; lock and write errors are passing trouble.
            if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR_FSTAT)
                return isRegularFile(path) ? Fault::Corrupt : Fault::Unavailable;
            return Fault::Unavailable;
        default:
            return Fault::Unavailable;
    }
}

// Closes without checkpointing so a bad file is moved aside exactly as it was found.
void closeUntouched(sqlite3* db) {
    if (!db) return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

Attempt fail(Attempt& a, Fault fault, std::string why) {
    a.fault = fault;
    a.why = std::move(why);
    a.upsert.reset();
    a.removeOne.reset();
    a.removeAll.reset();
    a.entries.clear();
    closeUntouched(a.db);
    a.db = nullptr;
    return std::move(a);
}

Attempt failRc(Attempt& a, int rc, const std::string& path, const char* step) {
    std::string why = std::string(step) + ": " + (a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    return fail(a, classify(rc, path), std::move(why));
}

int prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Runs a statement that yields one text value (a pragma's answer).
int firstText(sqlite3* db, const char* sql, std::string& out) {
    Stmt stmt;
    int rc = prepare(db, sql, stmt);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        out = columnText(stmt.get(), 0);
        return SQLITE_OK;
    }
    out.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Sets problem to a description when a "prefs" object exists but is not the table this code writes.
int checkSchema(sqlite3* db, std::string& problem) {
    Stmt stmt;
    int rc = prepare(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", stmt);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;  // new database: the table gets created
    if (rc != SQLITE_ROW) return rc;
    std::string kind = columnText(stmt.get(), 0);
    if (kind != "table") {
        problem = "'prefs' is a " + kind + ", not a table";
        return SQLITE_OK;
    }

    struct Column {
        const char* name;
        const char* declType;
        int pk;
    };
    static constexpr Column expected[] = {{"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"value", "", 0}};
    rc = prepare(db, "PRAGMA table_info(prefs)", stmt);
    if (rc != SQLITE_OK) return rc;
    size_t count = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string name = columnText(stmt.get(), 1);
        std::string declType = columnText(stmt.get(), 2);
        int pk = sqlite3_column_int(stmt.get(), 5);
        if (count >= std::size(expected) || sqlite3_stricmp(name.c_str(), expected[count].name) != 0 ||
            sqlite3_stricmp(declType.c_str(), expected[count].declType) != 0 || pk != expected[count].pk) {
            problem = "table 'prefs' has an unexpected column '" + name + "'";
            return SQLITE_OK;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return rc;
    if (count != std::size(expected)) problem = "table 'prefs' lacks columns";
    return SQLITE_OK;
}

// Reads every row into entries; rows this code cannot have written are counted in skipped.
int loadEntries(sqlite3* db, std::map<std::string, PrefEntry, std::less<>>& entries, int& skipped) {
    Stmt stmt;
    int rc = prepare(db, "SELECT key, type, value FROM prefs", stmt);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        PrefEntry entry;
        entry.key = columnText(stmt.get(), 0);
        int storage = sqlite3_column_type(stmt.get(), 2);
        bool ok = false;
        switch (sqlite3_column_int(stmt.get(), 1)) {
            case typeInt: {
                sqlite3_int64 v = sqlite3_column_int64(stmt.get(), 2);
                ok = storage == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                     v <= std::numeric_limits<int32_t>::max();
                entry.type = PrefType::Int;
                entry.intValue = static_cast<int32_t>(v);
                break;
            }
            case typeFloat:
                // SQLite keeps NaN as NULL.
                ok = storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL;
                entry.type = PrefType::Float;
                entry.floatValue = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                          : static_cast<float>(sqlite3_column_double(stmt.get(), 2));
                break;
            case typeString:
                ok = storage == SQLITE_TEXT;
                entry.type = PrefType::String;
                entry.stringValue = columnText(stmt.get(), 2);
                break;
            default:
                break;
        }
        if (!ok) {
            ++skipped;
            continue;
        }
        std::string key = entry.key;
        entries.insert_or_assign(std::move(key), std::move(entry));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Attempt tryOpen(const std::string& path) {
    Attempt a;
    const bool inMemory = path == memoryPath;
    int rc = sqlite3_open_v2(path.c_str(), &a.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) return failRc(a, rc, path, "open");
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, busyTimeoutMs);

    // Read-only checks come first so that a bad file has not been written to when it is moved aside.
    std::string answer;
    if ((rc = firstText(a.db, "PRAGMA quick_check", answer)) != SQLITE_OK) return failRc(a, rc, path, "check");
    if (answer != "ok") return fail(a, Fault::Corrupt, "integrity check: " + answer);
    std::string problem;
    if ((rc = checkSchema(a.db, problem)) != SQLITE_OK) return failRc(a, rc, path, "schema");
    if (!problem.empty()) return fail(a, Fault::Corrupt, problem);
    if (!inMemory && sqlite3_db_readonly(a.db, "main") == 1)
        return fail(a, Fault::Unavailable, "the file can only be opened read-only");

    if (!inMemory) {
        if ((rc = firstText(a.db, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK)
            return failRc(a, rc, path, "journal");
        if (answer != "wal") Log::info("prefs: " + path + " uses journal mode '" + answer + "', not 'wal'");
    }
    if ((rc = sqlite3_exec(a.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failRc(a, rc, path, "synchronous");
    rc = sqlite3_exec(a.db,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failRc(a, rc, path, "create");

    if ((rc = prepare(a.db,
                      "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                      a.upsert)) != SQLITE_OK ||
        (rc = prepare(a.db, "DELETE FROM prefs WHERE key = ?1", a.removeOne)) != SQLITE_OK ||
        (rc = prepare(a.db, "DELETE FROM prefs", a.removeAll)) != SQLITE_OK)
        return failRc(a, rc, path, "prepare");

    int skipped = 0;
    if ((rc = loadEntries(a.db, a.entries, skipped)) != SQLITE_OK) return failRc(a, rc, path, "load");
    if (skipped > 0)
        Log::error("prefs: ignored " + std::to_string(skipped) + " stored entries of unknown type in " + path);
    return a;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing an existing file, so an earlier moved-aside copy is never lost.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system lacks the flag: check, then rename.
    if (pathExists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

struct Moved {
    std::string target;  // empty when the main file could not be moved
    std::string why;     // set when anything failed
};

Moved moveAside(const std::string& path) {
    Moved moved;
    const std::string base = path + ".corrupt-" + timeStamp();
    for (int n = 1; n < 1000 && moved.target.empty(); ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (pathExists(name) || pathExists(name + "-wal") || pathExists(name + "-shm")) continue;
        int err = renameNoReplace(path, name);
        if (err == 0) {
            moved.target = name;
        } else if (err != EEXIST) {
            moved.why = std::strerror(err);
            return moved;
        }
    }
    if (moved.target.empty()) {
        moved.why = "no free name";
        return moved;
    }
    // A stale write-ahead log left at the old name would be replayed into the fresh database.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (!pathExists(from)) continue;
        if (int err = renameNoReplace(from, moved.target + suffix); err != 0)
            moved.why = "could not move " + from + ": " + std::strerror(err);
    }
    return moved;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Keys come from scripts and may be long or unprintable; the log only needs enough to recognise them.
std::string shownKey(const std::string& key) {
    constexpr size_t shown = 64;
    return "'" + (key.size() > shown ? key.substr(0, shown) + "..." : key) + "'";
}

}  // namespace

struct PrefStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    Stmt upsert, removeOne, removeAll;
    std::map<std::string, PrefEntry, std::less<>> entries;

    ~Impl() {
        upsert.reset();
        removeOne.reset();
        removeAll.reset();
        if (db) sqlite3_close_v2(db);
    }

    // Steps a bound write statement once; the statement is left reset and unbound either way.
    bool run(sqlite3_stmt* stmt, int bindRc, const std::string& what) {
        if (!stmt) {
            Log::error("prefs: could not " + what + ": no database");
            return false;
        }
        int rc = bindRc == SQLITE_OK ? sqlite3_step(stmt) : bindRc;
        std::string message = rc == SQLITE_DONE ? "" : (bindRc == SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) return true;
        Log::error("prefs: could not " + what + " in " + path + ": " + message);
        return false;
    }

    bool put(PrefEntry entry) {
        sqlite3_stmt* stmt = upsert.get();
        int rc = SQLITE_OK;
        if (stmt) {
            rc = bindText(stmt, 1, entry.key);
            switch (entry.type) {
                case PrefType::Int:
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, typeInt);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, entry.intValue);
                    break;
                case PrefType::Float:
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, typeFloat);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_double(stmt, 3, static_cast<double>(entry.floatValue));
                    break;
                case PrefType::String:
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, typeString);
                    if (rc == SQLITE_OK) rc = bindText(stmt, 3, entry.stringValue);
                    break;
            }
        }
        if (!run(stmt, rc, "write key " + shownKey(entry.key))) return false;
        std::string key = entry.key;
        entries.insert_or_assign(std::move(key), std::move(entry));
        return true;
    }

    const PrefEntry* find(const std::string& key, PrefType type) const {
        auto it = entries.find(key);
        return it != entries.end() && it->second.type == type ? &it->second : nullptr;
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    auto adopt = [](const std::string& where, Attempt& a) {
        auto impl = std::make_unique<Impl>();
        impl->db = a.db;
        impl->path = where;
        impl->upsert = std::move(a.upsert);
        impl->removeOne = std::move(a.removeOne);
        impl->removeAll = std::move(a.removeAll);
        impl->entries = std::move(a.entries);
        a.db = nullptr;
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    };
    auto inMemory = [&adopt]() {
        Attempt a = tryOpen(memoryPath);
        if (a.fault != Fault::None)
            Log::error("prefs: even an in-memory store failed (" + a.why + "); writes will fail");
        return adopt(memoryPath, a);
    };

    if (path == memoryPath) return inMemory();
    if (path.empty()) {
        Log::error("prefs: no database path given; using a throw-away in-memory store");
        return inMemory();
    }
    Attempt first = tryOpen(path);
    if (first.fault == Fault::None) return adopt(path, first);
    if (first.fault == Fault::Unavailable) {
        Log::error("prefs: could not open " + path + " (" + first.why + "); using a throw-away in-memory store");
        return inMemory();
    }

    Moved moved = moveAside(path);
    if (moved.target.empty()) {
        Log::error("prefs: " + path + " is unusable (" + first.why + ") and could not be moved aside (" + moved.why +
                   "); using a throw-away in-memory store");
        return inMemory();
    }
    if (!moved.why.empty()) {
        Log::error("prefs: " + path + " is unusable (" + first.why + "); moved it to " + moved.target + " but " +
                   moved.why + "; using a throw-away in-memory store");
        return inMemory();
    }
    Log::error("prefs: " + path + " is unusable (" + first.why + "); moved it to " + moved.target +
               " and started a fresh database");
    Attempt fresh = tryOpen(path);
    if (fresh.fault == Fault::None) return adopt(path, fresh);
    Log::error("prefs: the fresh database " + path + " failed too (" + fresh.why +
               "); using a throw-away in-memory store");
    return inMemory();
}

std::string PrefStore::defaultPath() {
    std::filesystem::path base;
    // Relative values are to be ignored under the XDG rules.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (std::string home = homeFolder(); !home.empty()) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        Log::error("prefs: no home folder found; using a throw-away in-memory store");
        return memoryPath;
    }
    std::filesystem::path folder = base / "pairo";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::error("prefs: could not create " + folder.string() + ": " + ec.message());
    return (folder / "prefs.sqlite").string();
}

bool PrefStore::setInt(const std::string& key, int32_t value) {
    return impl_->put({key, PrefType::Int, value, 0, {}});
}

bool PrefStore::setFloat(const std::string& key, float value) {
    return impl_->put({key, PrefType::Float, 0, value, {}});
}

bool PrefStore::setString(const std::string& key, const std::string& value) {
    return impl_->put({key, PrefType::String, 0, 0, value});
}

int32_t PrefStore::getInt(const std::string& key, int32_t def) const {
    const PrefEntry* entry = impl_->find(key, PrefType::Int);
    return entry ? entry->intValue : def;
}

float PrefStore::getFloat(const std::string& key, float def) const {
    const PrefEntry* entry = impl_->find(key, PrefType::Float);
    return entry ? entry->floatValue : def;
}

std::string PrefStore::getString(const std::string& key, const std::string& def) const {
    const PrefEntry* entry = impl_->find(key, PrefType::String);
    return entry ? entry->stringValue : def;
}

bool PrefStore::hasKey(const std::string& key) const { return impl_->entries.count(key) > 0; }

bool PrefStore::deleteKey(const std::string& key) {
    sqlite3_stmt* stmt = impl_->removeOne.get();
    int rc = stmt ? bindText(stmt, 1, key) : SQLITE_OK;
    if (!impl_->run(stmt, rc, "delete key " + shownKey(key))) return false;
    impl_->entries.erase(key);
    return true;
}

bool PrefStore::deleteAll() {
    if (!impl_->run(impl_->removeAll.get(), SQLITE_OK, "delete all keys")) return false;
    impl_->entries.clear();
    return true;
}

bool PrefStore::save() {
    if (!impl_->db) {
        Log::error("prefs: could not save: no database");
        return false;
    }
    // A database that is not in WAL mode (the in-memory one) answers OK with nothing to do.
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Log::error("prefs: could not checkpoint " + impl_->path + ": " + sqlite3_errmsg(impl_->db));
    return false;
}

std::vector<PrefEntry> PrefStore::all() const {
    std::vector<PrefEntry> out;
    out.reserve(impl_->entries.size());
    for (const auto& [key, entry] : impl_->entries) out.push_back(entry);
    return out;
}

std::string PrefStore::path() const { return impl_->path; }

namespace {
std::unique_ptr<PrefStore>& installed() {
    static std::unique_ptr<PrefStore> store;
    return store;
}
}  // namespace

void Prefs::install(std::unique_ptr<PrefStore> store) { installed() = std::move(store); }

PrefStore& Prefs::store() {
    auto& current = installed();
    if (!current) current = PrefStore::open(memoryPath);
    return *current;
}

bool Prefs::setInt(const std::string& key, int32_t value) { return store().setInt(key, value); }
bool Prefs::setFloat(const std::string& key, float value) { return store().setFloat(key, value); }
bool Prefs::setString(const std::string& key, const std::string& value) { return store().setString(key, value); }
int32_t Prefs::getInt(const std::string& key, int32_t def) { return store().getInt(key, def); }
float Prefs::getFloat(const std::string& key, float def) { return store().getFloat(key, def); }
std::string Prefs::getString(const std::string& key, const std::string& def) { return store().getString(key, def); }
bool Prefs::hasKey(const std::string& key) { return store().hasKey(key); }
bool Prefs::deleteKey(const std::string& key) { return store().deleteKey(key); }
bool Prefs::deleteAll() { return store().deleteAll(); }
bool Prefs::save() { return store().save(); }
std::vector<PrefEntry> Prefs::all() { return store().all(); }
std::string Prefs::path() { return store().path(); }

}  // namespace engine
