// The preference store: integers, floats and strings under string keys, kept in a SQLite database (or
// in memory for ":memory:") with an in-memory mirror so reads never touch the disk. A store owns its
// database connection for its whole lifetime and is the file's one owner: it holds an advisory lock on
// the database file itself (dropped by the kernel when the process ends, even by a crash), so a second
// process on the same file, under whatever name, is told the store is in use. Every write is committed
// and synced before it returns; transaction() makes several writes one commit, so a crash leaves all of
// them or none. The database carries SQLite's application id
// for Pairo; another program's database, and any file that is not recognisably ours, is never modified.
// Errors never throw: a write that the database refuses (a value it will never take) returns false and
// logs an error line, reads of a missing or differently typed key give the caller's default. A database of
// ours that opens and fails its checks is moved aside at open. A file that cannot be used (read-only, in
// use, another program's, not ours, not a file, one SQLite cannot open) is left untouched and gives a
// not-durable store: it runs in memory (seeded with what a readable file holds), logs one error line, and
// says why through unsavedReason(), so the game can tell the player that progress is not saved. A file
// that stops taking writes after it opened (a full disk) makes the store not durable from that write on:
// the writes are held in memory and tried again with the next write, and once one gets through everything
// held is saved in its transaction and the store is durable again.
// Not thread-safe: use from the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class PrefStore {
public:
    // Opens or creates the database at path; ":memory:" gives a throw-away store. A file of ours (SQLite's
    // header with our application id, or an unmarked database holding our table) that fails its checks is
    // renamed to "<path>.corrupt-<YYYYmmdd-HHMMSS>" (its -wal/-shm along with it) and a fresh database
    // takes its place; an empty file becomes a store. Never returns null.
    static std::unique_ptr<PrefStore> open(const std::string& path);
    // $XDG_DATA_HOME/pairo/prefs.sqlite, else $HOME/.local/share/pairo/prefs.sqlite; creates the folder.
    // ":memory:" (with an error line) when no home folder can be found.
    static std::string defaultPath();

    // Each returns whether the store took the write; on false the old value stays. A write the file does not
    // take for now (see above) is taken: it holds in memory and durable() is false until it reaches the file.
    bool setInt(const std::string& key, int32_t value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);

    // A missing key, or one holding another type, gives def.
    int32_t getInt(const std::string& key, int32_t def = 0) const;
    float getFloat(const std::string& key, float def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    bool hasKey(const std::string& key) const;
    // True when the database accepted the delete, whether or not the key was there.
    bool deleteKey(const std::string& key);
    bool deleteAll();
    // Runs writes (this store's set and delete calls) as one transaction: all of them are kept, or, when
    // any is refused, none (the mirror is put back too). When the file does not take the set (a full disk)
    // the mirror keeps all of it and the next set that gets through writes it whole. Reads inside see the
    // new values. A transaction inside another joins it. Returns whether the whole set was taken.
    bool transaction(const std::function<void()>& writes);
    // Cheap checkpoint of the write-ahead log into the main file; writes are durable without it. Writes
    // held while the file refused them are tried first; false while the file still refuses them.
    bool save();

    // Every entry, sorted by key.
    std::vector<PrefEntry> all() const;
    // The database file in use, or ":memory:" for an in-memory store (including a fallback one).
    std::string path() const;
    // Whether what is written outlives the process: false in memory (asked for or fallen back to), and
    // while the file is not taking writes.
    bool durable() const;
    // Rows the database has written since it opened (rolled-back ones too); grows with every write, so a
    // caller mirroring the file elsewhere knows when to copy it again. 0 with no database.
    int64_t writeCount() const;
    // Why a store that was asked for a file is not durable, in words for the player ("the save file is
    // read-only", "the disk is full"); empty for a durable store and for ":memory:" asked for on purpose.
    const std::string& unsavedReason() const;
    // Called whenever durable() and unsavedReason() change after the store opened (the file stopped taking
    // writes, or takes them again).
    void onUnsavedChange(std::function<void()> listener);
    // Called after each set of writes is committed (a write on its own, or a whole transaction), with the
    // mirror holding what was committed.
    void onCommit(std::function<void()> listener);

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    ~PrefStore();

private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The process-wide store the game scripts use. The engine installs one at start; until then (or after
// install(nullptr)) the first use installs a throw-away in-memory store.
class Prefs {
public:
    static void install(std::unique_ptr<PrefStore> store);
    static PrefStore& store();

    static bool setInt(const std::string& key, int32_t value);
    static bool setFloat(const std::string& key, float value);
    static bool setString(const std::string& key, const std::string& value);
    static int32_t getInt(const std::string& key, int32_t def = 0);
    static float getFloat(const std::string& key, float def = 0);
    static std::string getString(const std::string& key, const std::string& def = "");
    static bool hasKey(const std::string& key);
    static bool deleteKey(const std::string& key);
    static bool deleteAll();
    static bool transaction(const std::function<void()>& writes);
    static bool save();
    static std::vector<PrefEntry> all();
    static std::string path();
    // False also while copyRefused is set, whatever the store says.
    static bool durable();
    static int64_t writeCount();
    // The store's own reason first, else copyRefused's.
    static std::string unsavedReason();
    // Where the store's file is only a working copy that the platform keeps elsewhere (the page copies it
    // into the browser's storage), why that copy is not being kept: refused, or owned by another tab.
    // Empty when it is kept again. Outlives install(), as the copy belongs to the platform, not the store.
    static void setCopyRefused(std::string why);
};

}  // namespace engine
