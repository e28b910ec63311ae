#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/engine_thread.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* memoryPath = ":memory:";
// Type codes as stored in users' files: never renumber.
constexpr int typeInt = 0;
constexpr int typeFloat = 1;
constexpr int typeString = 2;
// Another connection may hold the write lock for a moment.
constexpr int busyTimeoutMs = 2000;
// SQLite's application id that marks a database as a Pairo preference store ("PAIR").
constexpr int32_t pairoApplicationId = 0x50414952;

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Why an open attempt failed: a file of ours that opened and failed its checks is moved aside; another
// program's database is never touched; anything else (it could not be opened at all, no memory, an I/O
// error) leaves the file alone.
enum class Fault { None, Corrupt, Unavailable, Foreign };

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
            // Something kept SQLite from the file (a folder or dangling link named like its -wal or -shm,
            // no file descriptors left): the file itself may be perfectly sound.
            return Fault::Unavailable;
        case SQLITE_IOERR:
            // Only read failures mean the file itself is bad; lock and write errors are passing trouble.
            if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR_FSTAT)
                return isRegularFile(path) ? Fault::Corrupt : Fault::Unavailable;
            return Fault::Unavailable;
        default:
            return Fault::Unavailable;
    }
}

// A -wal or -shm name beside the store that holds something SQLite cannot use as its journal or index (a
// folder, a link to nowhere, a FIFO), in words for the player; empty when there is none.
std::string companionInTheWay(const std::string& path) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = path + suffix;
        std::error_code ec;
        const auto link = std::filesystem::symlink_status(name, ec);
        if (!std::filesystem::exists(link)) continue;
        const auto target = std::filesystem::status(name, ec);
        const std::string shown = std::filesystem::path(name).filename().string();
        if (!std::filesystem::exists(target)) return "a link to nowhere named " + shown + " is in the way";
        if (std::filesystem::is_directory(target)) return "a folder named " + shown + " is in the way";
        if (!std::filesystem::is_regular_file(target)) return "something that is not a file, " + shown + ", is in the way";
    }
    return {};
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

// Whose database this is. Ours carries our application id; a database without any id is ours only when it
// is empty (a new file) or holds nothing but a prefs table (written before the id existed).
enum class Owner { Ours, Fresh, Legacy, Foreign };

int checkOwner(sqlite3* db, Owner& owner, std::string& problem) {
    std::string answer;
    int rc = firstText(db, "PRAGMA application_id", answer);
    if (rc != SQLITE_OK) return rc;
    const long long id = std::strtoll(answer.c_str(), nullptr, 10);
    if (id == pairoApplicationId) {
        owner = Owner::Ours;
        return SQLITE_OK;
    }
    if (id != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "it is another program's database (application id 0x%08llX)",
                      static_cast<unsigned long long>(id) & 0xFFFFFFFFull);
        owner = Owner::Foreign;
        problem = text;
        return SQLITE_OK;
    }
    Stmt stmt;
    rc = prepare(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'", stmt);
    if (rc != SQLITE_OK) return rc;
    size_t count = 0;
    bool prefsTable = false;
    std::string other;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ++count;
        const std::string type = columnText(stmt.get(), 0), name = columnText(stmt.get(), 1);
        if (type == "table" && sqlite3_stricmp(name.c_str(), "prefs") == 0) prefsTable = true;
        else if (other.empty()) other = type + " '" + name + "'";
    }
    if (rc != SQLITE_DONE) return rc;
    if (count == 0) {
        owner = Owner::Fresh;
    } else if (prefsTable && count == 1) {
        owner = Owner::Legacy;
    } else {
        owner = Owner::Foreign;
        problem = "it is another program's database (it holds " + (other.empty() ? std::string("other tables") : other) +
                  " and no Pairo mark)";
    }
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

// SQLite URI for a file name: every byte outside the unreserved set is percent-encoded.
std::string fileUri(const std::string& path) {
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// What an existing file's first bytes say about whose it is, read before SQLite or the lock touch it: only
// a file that is recognisably ours may ever be written, moved aside or get a lock file beside it.
enum class Kind { Empty, Ours, Unmarked, Foreign, NotDatabase, Unreadable };

struct Recognised {
    Kind kind = Kind::Empty;
    std::string why;
};

Recognised recognise(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {Kind::Unreadable, std::strerror(errno)};
    // SQLite's file header: a 16-byte magic string; the application id is big-endian at byte 68.
    unsigned char header[100];
    size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return {Kind::Unreadable, std::strerror(err)};
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got == 0) return {Kind::Empty, {}};
    static constexpr char magic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (got < sizeof magic || std::memcmp(header, magic, sizeof magic) != 0)
        return {Kind::NotDatabase, "it is not a Pairo save file (not a database)"};
    if (got < sizeof header) return {Kind::Unmarked, {}};
    const uint32_t id = (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) | (uint32_t{header[70]} << 8) |
                        uint32_t{header[71]};
    if (id == static_cast<uint32_t>(pairoApplicationId)) return {Kind::Ours, {}};
    if (id == 0) return {Kind::Unmarked, {}};
    char text[96];
    std::snprintf(text, sizeof text, "it is another program's database (application id 0x%08X)", id);
    return {Kind::Foreign, text};
}

// Opens the database. With readOnly the file is only read (immutable: no lock, no -wal or -shm made) and
// the connection is closed again; the entries (unless only the owner is checked) are what counts.
Attempt tryOpen(const std::string& path, bool readOnly = false, bool ownerOnly = false) {
    Attempt a;
    const bool inMemory = path == memoryPath;
    int rc = readOnly ? sqlite3_open_v2((fileUri(path) + "?mode=ro&immutable=1").c_str(), &a.db,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr)
                      : sqlite3_open_v2(path.c_str(), &a.db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) return failRc(a, rc, path, "open");
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, busyTimeoutMs);

    // Read-only checks come first so that a bad file has not been written to when it is moved aside, and a
    // database that is not ours is never written at all.
    // Only the owner asked: whose it is can be told without the whole file being sound.
    std::string answer;
    if (!ownerOnly) {
        if ((rc = firstText(a.db, "PRAGMA quick_check", answer)) != SQLITE_OK) return failRc(a, rc, path, "check");
        if (answer != "ok") return fail(a, Fault::Corrupt, "integrity check: " + answer);
    }
    Owner owner = Owner::Fresh;
    std::string problem;
    if ((rc = checkOwner(a.db, owner, problem)) != SQLITE_OK) return failRc(a, rc, path, "owner");
    if (owner == Owner::Foreign) return fail(a, Fault::Foreign, problem);
    if ((rc = checkSchema(a.db, problem)) != SQLITE_OK) return failRc(a, rc, path, "schema");
    if (!problem.empty()) {
        // A marked database of ours is damaged; an unmarked one may well be someone else's.
        if (owner == Owner::Legacy) return fail(a, Fault::Foreign, "it is another program's database (" + problem + ")");
        return fail(a, Fault::Corrupt, problem);
    }
    if (readOnly) {
        int skipped = 0;
        if (!ownerOnly && owner != Owner::Fresh && (rc = loadEntries(a.db, a.entries, skipped)) != SQLITE_OK)
            return failRc(a, rc, path, "load");
        if (skipped > 0)
            Log::error("prefs: ignored " + std::to_string(skipped) + " stored entries of unknown type in " + path);
        closeUntouched(a.db);
        a.db = nullptr;
        return a;
    }
    if (!inMemory && sqlite3_db_readonly(a.db, "main") == 1)
        return fail(a, Fault::Unavailable, "the file can only be opened read-only");

    if (owner != Owner::Ours) {
        const std::string mark = "PRAGMA application_id=" + std::to_string(pairoApplicationId);
        if ((rc = sqlite3_exec(a.db, mark.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return failRc(a, rc, path, "mark");
    }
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
#ifdef RENAME_NOREPLACE  // a C library without it (the browser's) goes straight to the check below
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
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

// Whether a failed step means the file stopped taking writes (a full disk, an I/O error, a journal it can
// no longer reach), so the write is held in memory and tried again, rather than a value SQLite will never take.
bool isStorageFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PERM:
        case SQLITE_NOLFS: return true;
        default: return false;
    }
}

// Why the file stopped taking writes, in words for the player.
std::string writeFaultReason(int rc, const std::string& path) {
    if (std::string inTheWay = companionInTheWay(path); !inTheWay.empty()) return inTheWay;
    switch (rc & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "the save file can no longer be written";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the save file is busy";
        default: return "the save file cannot be written (the disk may be full or failing)";
    }
}

}  // namespace

struct PrefStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    Stmt upsert, removeOne, removeAll;
    std::map<std::string, PrefEntry, std::less<>> entries;
    int lockFd = -1;      // the advisory lock that makes this process the file's one owner
    std::string unsaved;  // why a file store runs in memory; empty otherwise
    int transactionDepth = 0;
    bool transactionFailed = false;  // a write inside the open transaction was refused
    // Writes that stopped reaching the file: the mirror holds them, and the next write that gets through
    // carries them along in its transaction, so nothing the store took is lost.
    std::string failing;  // why the file stopped taking writes; empty while it takes them
    std::set<std::string, std::less<>> pending;  // keys whose mirror value (or absence) the file lacks
    bool pendingClear = false;                   // an erase of every key the file lacks
    bool memoryOnly = false;  // the open transaction goes to the mirror alone
    std::set<std::string, std::less<>> touched;  // keys written in the open transaction
    bool touchedClear = false;
    std::function<void()> onUnsavedChange;
    std::function<void()> onCommit;

    ~Impl() {
        // Held writes get a last chance on the way out.
        if (db && (pendingClear || !pending.empty()) && transactionDepth == 0) {
            transaction([] {});
            if (!failing.empty())
                Log::error("prefs: changes held in memory (" + std::to_string(pending.size()) +
                           " keys) could not be saved to " + path + " (" + failing + ")");
        }
        upsert.reset();
        removeOne.reset();
        removeAll.reset();
        if (db) sqlite3_close_v2(db);
        if (lockFd >= 0) ::close(lockFd);  // closing releases the lock, after the last write
    }

    bool durable() const { return db && path != memoryPath && failing.empty(); }

    void setFailing(int rc) {
        std::string why = writeFaultReason(rc, path);
        if (why == failing) return;
        failing = std::move(why);
        Log::error("prefs: " + path + " stopped taking writes (" + failing +
                   "); progress is held in memory and written as soon as the file takes writes again");
        if (onUnsavedChange) onUnsavedChange();
    }

    void setWorking() {
        pending.clear();
        pendingClear = false;
        if (failing.empty()) return;
        failing.clear();
        Log::info("prefs: " + path + " takes writes again; everything held in memory is saved");
        if (onUnsavedChange) onUnsavedChange();
    }

    // The file stopped taking writes inside the open transaction: it is rolled back, and the rest of the
    // transaction goes to the mirror alone.
    void stopWriting(int rc, const std::string& what, const std::string& message) {
        Log::error("prefs: could not " + what + " in " + path + ": " + message);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        memoryOnly = true;
        setFailing(rc);
    }

    // Steps a bound write statement once; the statement is left reset and unbound either way. Inside a
    // transaction a storage fault is not a refusal: the write stays in the mirror (see stopWriting).
    bool run(sqlite3_stmt* stmt, int bindRc, const std::string& what, int* storageFault = nullptr) {
        if (!stmt) {
            Log::error("prefs: could not " + what + ": no database");
            if (transactionDepth > 0) transactionFailed = true;
            return false;
        }
        if (memoryOnly) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return true;
        }
        int rc = bindRc == SQLITE_OK ? sqlite3_step(stmt) : bindRc;
        std::string message = rc == SQLITE_DONE ? "" : (bindRc == SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc == SQLITE_DONE) return true;
        if (bindRc == SQLITE_OK && isStorageFault(rc)) {
            if (transactionDepth > 0) {
                stopWriting(rc, what, message);
                return true;
            }
            if (storageFault) {
                Log::error("prefs: could not " + what + " in " + path + ": " + message);
                *storageFault = rc;
                return true;
            }
        }
        Log::error("prefs: could not " + what + " in " + path + ": " + message);
        if (transactionDepth > 0) transactionFailed = true;
        return false;
    }

    int exec(const char* sql) {
        if (!db) return SQLITE_MISUSE;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Log::error(std::string("prefs: ") + sql + " failed in " + path + ": " + sqlite3_errmsg(db));
        return rc;
    }

    int bindEntry(sqlite3_stmt* stmt, const PrefEntry& entry) {
        int rc = bindText(stmt, 1, entry.key);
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
        return rc;
    }

    // One write on its own: stepped straight away while the file takes writes; otherwise (or when it
    // stops) a transaction that carries every held write along with it.
    bool write(const std::string& key, bool clearAll, const std::function<bool(int*)>& step,
               const std::function<void()>& apply) {
        auto note = [&] {
            if (clearAll) touchedClear = true;
            else touched.insert(key);
        };
        if (transactionDepth > 0) {
            if (!step(nullptr)) return false;
            apply();
            note();
            return true;
        }
        if (!failing.empty()) return transaction([&] {
            if (step(nullptr)) {
                apply();
                note();
            }
        });
        int fault = SQLITE_OK;
        if (!step(&fault)) return false;
        apply();
        if (fault == SQLITE_OK && onCommit) onCommit();
        if (fault != SQLITE_OK) {
            if (clearAll) {
                pendingClear = true;
                pending.clear();
            } else {
                pending.insert(key);
            }
            setFailing(fault);
        }
        return true;
    }

    bool put(PrefEntry entry) {
        sqlite3_stmt* stmt = upsert.get();
        const std::string key = entry.key;
        return write(
            key, false,
            [&](int* fault) { return run(stmt, stmt ? bindEntry(stmt, entry) : SQLITE_OK, "write key " + shownKey(key), fault); },
            [&] { entries.insert_or_assign(key, entry); });
    }

    bool erase(const std::string& key) {
        sqlite3_stmt* stmt = removeOne.get();
        return write(
            key, false,
            [&](int* fault) { return run(stmt, stmt ? bindText(stmt, 1, key) : SQLITE_OK, "delete key " + shownKey(key), fault); },
            [&] { entries.erase(key); });
    }

    bool eraseAll() {
        return write(
            {}, true, [&](int* fault) { return run(removeAll.get(), SQLITE_OK, "delete all keys", fault); },
            [&] { entries.clear(); });
    }

    // Inside the open transaction: what the file lacks, from the mirror.
    void replayPending() {
        if (pendingClear) run(removeAll.get(), SQLITE_OK, "delete all keys");
        for (const std::string& key : pending) {
            if (memoryOnly || transactionFailed) return;
            if (auto it = entries.find(key); it != entries.end()) {
                sqlite3_stmt* stmt = upsert.get();
                run(stmt, bindEntry(stmt, it->second), "write key " + shownKey(key));
            } else {
                sqlite3_stmt* stmt = removeOne.get();
                run(stmt, bindText(stmt, 1, key), "delete key " + shownKey(key));
            }
        }
    }

    bool transaction(const std::function<void()>& writes);

    const PrefEntry* find(const std::string& key, PrefType type) const {
        auto it = entries.find(key);
        return it != entries.end() && it->second.type == type ? &it->second : nullptr;
    }
};

bool PrefStore::Impl::transaction(const std::function<void()>& writes) {
    if (transactionDepth > 0) {
        ++transactionDepth;
        try {
            writes();
        } catch (...) {
            --transactionDepth;
            transactionFailed = true;
            throw;
        }
        --transactionDepth;
        return !transactionFailed;
    }
    if (!db) {
        Log::error("prefs: could not start a transaction: no database; none of its writes is kept");
        return false;
    }
    // IMMEDIATE takes the write lock at once, so the commit cannot fail for a reader's sake halfway.
    const int began = exec("BEGIN IMMEDIATE");
    if (began != SQLITE_OK && !isStorageFault(began)) {
        Log::error("prefs: could not start a transaction in " + path + "; none of its writes is kept");
        return false;
    }
    auto before = entries;
    transactionDepth = 1;
    transactionFailed = false;
    touched.clear();
    touchedClear = false;
    memoryOnly = false;
    auto finish = [&] {
        transactionDepth = 0;
        transactionFailed = false;
        memoryOnly = false;
        touched.clear();
        touchedClear = false;
    };
    auto undo = [&] {
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
        entries = std::move(before);
        finish();
    };
    if (began != SQLITE_OK) {
        memoryOnly = true;
        setFailing(began);
    } else if (pendingClear || !pending.empty()) {
        replayPending();
    }
    try {
        writes();
    } catch (...) {
        undo();
        throw;
    }
    if (transactionFailed) {
        Log::error("prefs: a set of writes to " + path + " was refused; none of them is kept");
        undo();
        return false;
    }
    if (!memoryOnly) {
        const int committed = exec("COMMIT");
        if (committed == SQLITE_OK) {
            setWorking();
            finish();
            if (onCommit) onCommit();
            return true;
        }
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
        setFailing(committed);
    }
    // The file did not take the set: the mirror keeps all of it, and it is written whole with the next set.
    if (touchedClear) {
        pendingClear = true;
        pending.clear();
    }
    pending.insert(touched.begin(), touched.end());
    finish();
    return true;
}

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

namespace {

// The owner's lock, on the database file itself: every name of the file (a hard link, symbolic links, another
// spelling of the path) reaches the same lock. It is an flock, which Linux keeps apart from SQLite's own
// fcntl locks on the file. The kernel drops it when the process ends, however it ends, so a crash never
// leaves the store locked. Creates an empty file (which becomes a store) when there is none.
enum class LockResult { Held, InUse, NoFolderWrite, Failed };

LockResult takeLock(const std::string& path, int& fd, std::string& why) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return (errno == EACCES || errno == EROFS || errno == EPERM) ? LockResult::NoFolderWrite : LockResult::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = path + ": not a regular file";
        ::close(fd);
        fd = -1;
        return LockResult::Failed;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        fd = -1;
        why = path + ": " + std::strerror(err);
        return err == EWOULDBLOCK ? LockResult::InUse : LockResult::Failed;
    }
    return LockResult::Held;
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    int lockFd = -1;
    auto adopt = [&lockFd](const std::string& where, Attempt& a, std::string unsaved) {
        auto impl = std::make_unique<Impl>();
        impl->db = a.db;
        impl->path = where;
        impl->upsert = std::move(a.upsert);
        impl->removeOne = std::move(a.removeOne);
        impl->removeAll = std::move(a.removeAll);
        impl->entries = std::move(a.entries);
        impl->unsaved = std::move(unsaved);
        a.db = nullptr;
        if (where != memoryPath) {
            impl->lockFd = lockFd;
            lockFd = -1;
        }
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    };
    // The not-durable store: in memory, seeded with what could be read, and honest about it.
    auto inMemory = [&](std::string unsaved, std::map<std::string, PrefEntry, std::less<>> seed = {}) {
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
        Attempt a = tryOpen(memoryPath);
        if (a.fault != Fault::None)
            Log::error("prefs: even an in-memory store failed (" + a.why + "); writes will fail");
        auto store = adopt(memoryPath, a, std::move(unsaved));
        for (auto& [key, entry] : seed) store->impl_->put(entry);
        return store;
    };
    auto fallBack = [&](const std::string& reason, const std::string& detail,
                        std::map<std::string, PrefEntry, std::less<>> seed = {}) {
        Log::error("prefs: " + detail + "; progress will not be saved (" + reason +
                   "): using a throw-away in-memory store");
        return inMemory(reason, std::move(seed));
    };

    if (path == memoryPath) return inMemory("");
    if (path.empty()) return fallBack("no save file was given", "no database path given");

    // What is at the path decides before SQLite sees it: SQLite would block on a FIFO, follow a dangling
    // link or take a folder for a file.
    std::error_code ec;
    const std::filesystem::path file(path);
    const auto linkStatus = std::filesystem::symlink_status(file, ec);
    const bool exists = std::filesystem::exists(linkStatus);
    if (exists) {
        const auto status = std::filesystem::status(file, ec);
        if (!std::filesystem::exists(status))
            return fallBack("the save file is a link to a missing file", path + " is a link to a missing file");
        if (std::filesystem::is_directory(status))
            return fallBack("the save file is a folder", path + " is a folder, not a database");
        if (!std::filesystem::is_regular_file(status))
            return fallBack("the save file is not a regular file", path + " is not a regular file");
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, ec))
        return fallBack("the save folder does not exist", "the folder of " + path + " does not exist");

    // Whose file this is decides before anything is written beside it.
    if (exists) {
        const Recognised found = recognise(path);
        switch (found.kind) {
            case Kind::Empty:
            case Kind::Ours: break;
            case Kind::Unreadable:
                return fallBack("the save file cannot be read", "could not read " + path + " (" + found.why + ")");
            case Kind::NotDatabase:
                return fallBack("the save file is not a Pairo save file", path + " is left untouched: " + found.why);
            case Kind::Foreign:
                return fallBack("the save file belongs to another program", path + " is left untouched: " + found.why);
            case Kind::Unmarked: {
                // Unmarked: ours only when it holds our table (or nothing); a read-only look tells, and
                // makes not even a -wal or -shm file beside it.
                Attempt peek = tryOpen(path, true, true);
                if (peek.fault == Fault::Foreign)
                    return fallBack("the save file belongs to another program",
                                    path + " is left untouched: " + peek.why);
                if (peek.fault != Fault::None)
                    return fallBack("the save file is not a Pairo save file",
                                    path + " is left untouched: it is a damaged database that is not recognisably "
                                           "Pairo's (" + peek.why + ")");
                break;
            }
        }
    }

    const bool fileReadOnly = exists && ::access(path.c_str(), W_OK) != 0;
    const bool folderReadOnly = ::access(folder.c_str(), W_OK | X_OK) != 0;
    std::string lockWhy;
    if (!fileReadOnly && !folderReadOnly) {
        switch (takeLock(path, lockFd, lockWhy)) {
            case LockResult::Held: break;
            case LockResult::InUse:
                return fallBack("the save file is in use by another Pairo window",
                                path + " is in use by another process (it holds the file's lock)");
            case LockResult::NoFolderWrite:
            case LockResult::Failed:
                return fallBack("the save file cannot be locked", "could not lock " + lockWhy);
        }
    }
    if (fileReadOnly || folderReadOnly) {
        const std::string reason = fileReadOnly ? "the save file is read-only" : "the save folder is read-only";
        if (!exists) return fallBack(reason, "cannot create " + path + " (" + reason + ")");
        // A readable read-only store is read, not replaced: the player sees their progress.
        Attempt snapshot = tryOpen(path, true);
        switch (snapshot.fault) {
            case Fault::None: {
                // Counted before the entries move into the store (argument order is unspecified).
                const std::string detail = "read " + std::to_string(snapshot.entries.size()) + " entries from " +
                                           path + ", which cannot be written";
                return fallBack(reason, detail, std::move(snapshot.entries));
            }
            case Fault::Foreign:
                return fallBack("the save file belongs to another program", path + ": " + snapshot.why);
            case Fault::Corrupt:
                return fallBack("the save file is damaged and read-only",
                                path + " is unusable (" + snapshot.why + ") and cannot be moved aside");
            default: return fallBack(reason, "could not read " + path + " (" + snapshot.why + ")");
        }
    }

    Attempt first = tryOpen(path);
    if (first.fault == Fault::None) return adopt(path, first, "");
    if (first.fault == Fault::Foreign)
        return fallBack("the save file belongs to another program",
                        path + " is left untouched: " + first.why);
    if (first.fault == Fault::Unavailable) {
        // Not damage: the file stays as it is, and what it holds is shown when it can be read.
        const std::string inTheWay = companionInTheWay(path);
        const std::string reason = inTheWay.empty() ? "the save file could not be opened" : inTheWay;
        Attempt snapshot = tryOpen(path, true);
        const std::string detail = "could not open " + path + " (" + first.why + "); left it untouched" +
                                   (snapshot.fault == Fault::None
                                        ? " and read " + std::to_string(snapshot.entries.size()) + " entries"
                                        : std::string());
        return fallBack(reason, detail, std::move(snapshot.entries));
    }

    Moved moved = moveAside(path);
    if (moved.target.empty())
        return fallBack("the save file is damaged", path + " is unusable (" + first.why +
                                                        ") and could not be moved aside (" + moved.why + ")");
    if (!moved.why.empty())
        return fallBack("the save file is damaged", path + " is unusable (" + first.why + "); moved it to " +
                                                        moved.target + " but " + moved.why);
    Log::error("prefs: " + path + " is unusable (" + first.why + "); moved it to " + moved.target +
               " and started a fresh database");
    // The lock went with the old file; the fresh one is locked before SQLite opens it.
    ::close(lockFd);
    lockFd = -1;
    switch (takeLock(path, lockFd, lockWhy)) {
        case LockResult::Held: break;
        case LockResult::InUse:
            return fallBack("the save file is in use by another Pairo window",
                            "the fresh database " + path + " is in use by another process");
        case LockResult::NoFolderWrite:
        case LockResult::Failed: return fallBack("the save file cannot be locked", "could not lock " + lockWhy);
    }
    Attempt fresh = tryOpen(path);
    if (fresh.fault == Fault::None) return adopt(path, fresh, "");
    return fallBack("the save file could not be opened", "the fresh database " + path + " failed too (" + fresh.why + ")");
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

bool PrefStore::deleteKey(const std::string& key) { return impl_->erase(key); }

bool PrefStore::deleteAll() { return impl_->eraseAll(); }

bool PrefStore::transaction(const std::function<void()>& writes) { return impl_->transaction(writes); }

bool PrefStore::save() {
    if (!impl_->db) {
        Log::error("prefs: could not save: no database");
        return false;
    }
    // Writes held while the file refused them get another try.
    if ((impl_->pendingClear || !impl_->pending.empty()) && impl_->transactionDepth == 0) impl_->transaction([] {});
    if (!impl_->failing.empty()) return false;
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
bool PrefStore::durable() const { return impl_->durable(); }
int64_t PrefStore::writeCount() const { return impl_->db ? sqlite3_total_changes64(impl_->db) : 0; }
const std::string& PrefStore::unsavedReason() const {
    return impl_->unsaved.empty() ? impl_->failing : impl_->unsaved;
}
void PrefStore::onUnsavedChange(std::function<void()> listener) { impl_->onUnsavedChange = std::move(listener); }
void PrefStore::onCommit(std::function<void()> listener) { impl_->onCommit = std::move(listener); }

namespace {
std::unique_ptr<PrefStore>& installed() {
    // Statics end in reverse order: the log, made first, outlives the store, whose last save may report.
    [[maybe_unused]] static const bool logFirst = (Log::lines(), true);
    static std::unique_ptr<PrefStore> store;
    return store;
}
std::string& copyRefused() {
    static std::string why;
    return why;
}
}  // namespace

void Prefs::install(std::unique_ptr<PrefStore> store) {
    assertEngineAccess();
    installed() = std::move(store);
}

PrefStore& Prefs::store() {
    assertEngineAccess();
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
bool Prefs::transaction(const std::function<void()>& writes) { return store().transaction(writes); }
bool Prefs::save() { return store().save(); }
std::vector<PrefEntry> Prefs::all() { return store().all(); }
std::string Prefs::path() { return store().path(); }
bool Prefs::durable() { return store().durable() && copyRefused().empty(); }
int64_t Prefs::writeCount() { return store().writeCount(); }
std::string Prefs::unsavedReason() {
    const std::string& own = store().unsavedReason();
    return own.empty() ? copyRefused() : own;
}
void Prefs::setCopyRefused(std::string why) { copyRefused() = std::move(why); }

}  // namespace engine
