/*
 * Turns the running level into one JSON text and back again. Capturing gathers the session from
 * the live objects, encoding and keeping put it under one stored key, and reading it back passes
 * through decoding and then a check against the mode table and the records. Decoding and capturing
 * fill a local snapshot and move it to the caller's only at the end, so a false return leaves that
 * one untouched and the reason in `why`. The pending snapshot is separate, held in memory, and
 * nothing here fills or clears it.
 */
#include "game/level_snapshot.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "board/handle_gameplay.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/best_scores.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/ui_stars_manager.h"
#include "shared/game_mode.h"
#include "shared/stored_keys.h"

namespace {
using nlohmann::json;

// Every count the game keeps stays below this; a larger one was never written by it.
constexpr int64_t kMost = stored::mostCounted;
// The board's own cap on tiles (and so on orders, cells and kinds).
constexpr int64_t kMostTiles = 4096;

// A whole number within the range, or false.
bool wholeValue(const json& value, int64_t lowest, int64_t highest, int& out) {
    // The parser's own type decides: 3 passes, while 3.0 (a float) and "3" (a string) are refused.
    if (!value.is_number_integer()) return false;
    // An unsigned value too big for int64_t would wrap in the next step: 18446744073709551615
    // would become -1 and pass wherever -1 is allowed. The cast needs `highest` to be zero or
    // more.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(highest)) return false;
    const int64_t v = value.get<int64_t>();
    if (v < lowest || v > highest) return false;
    // Nothing checks this narrowing, so callers must pass bounds that fit an int.
    out = static_cast<int>(v);
    return true;
}

// A missing key and a bad value give the same message. `why` is written only on failure, so in a
// chain of calls joined by || it names the first key that failed.
bool whole(const json& from, const char* key, int64_t lowest, int64_t highest, int& out, std::string& why) {
    const auto it = from.find(key);
    if (it != from.end() && wholeValue(*it, lowest, highest, out)) return true;
    why = std::string("\"") + key + "\" is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
    return false;
}

bool real(const json& from, const char* key, float& out, std::string& why) {
    const auto it = from.find(key);
    // -1 stands for a missing key or a value that is no number, so the single range test below
    // refuses both. Whole numbers are accepted here as well as fractions.
    const double value = it != from.end() && it->is_number() ? it->get<double>() : -1;
    // Written as a negated range so that a NaN, for which both comparisons are false, would be
    // refused too.
    if (!(value >= 0 && value <= static_cast<double>(kMost))) {
        why = std::string("\"") + key + "\" is not a number the game keeps";
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool flag(const json& from, const char* key, bool& out, std::string& why) {
    const auto it = from.find(key);
    if (it == from.end() || !it->is_boolean()) {
        why = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

}  // namespace

std::string LevelSnapshot::encode() const {
    json tiles = json::array();
    // Each tile becomes five numbers in a fixed order that decode reads by position. The last
    // packs two marks: 1 for locked, 2 for explosive, so a tile with both stores 3.
    for (const board::TileRecord& t : board.tiles)
        tiles.push_back({t.order, t.cell, t.kind, t.picture, (t.locked ? 1 : 0) | (t.explosive ? 2 : 0)});
    // The JSON object sorts its keys, so equal snapshots give identical text, which keep relies on
    // when it compares. Floats are widened to double, which is exact, so they read back unchanged.
    const json out = {{"format", kFormat},
                      {"mode", mode},
                      {"level", level},
                      {"score", score},
                      {"combo", combo},
                      {"bestCombo", bestCombo},
                      {"time", static_cast<double>(time)},
                      {"played", static_cast<double>(played)},
                      {"hints", hints},
                      {"swaps", swaps},
                      {"stars",
                       {{"offset", stars.offset},
                        {"maxPoint", stars.maxPoint},
                        {"number", stars.number},
                        {"percent", static_cast<double>(stars.percent)},
                        {"three", stars.three}}},
                      {"tiles", tiles},
                      {"picked", board.picked},
                      {"hint", {board.hint1, board.hint2}}};
    return out.dump();
}

bool LevelSnapshot::decode(const std::string& text, LevelSnapshot& out, std::string& why) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const json in = json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) {
        why = "it is not a JSON object";
        return false;
    }
    int format = 0;
    // Read before everything else and over the full int range, so a text of another format is
    // refused by its number and not by some field it lacks.
    if (!whole(in, "format", INT32_MIN, INT32_MAX, format, why)) return false;
    if (format != kFormat) {
        why = "it is of format " + std::to_string(format) + ", this build reads format " + std::to_string(kFormat);
        return false;
    }
    LevelSnapshot s;
    const auto mode = in.find("mode");
    if (mode == in.end() || !mode->is_string() || mode->get<std::string>().empty()) {
        why = "\"mode\" is not a name";
        return false;
    }
    s.mode = mode->get<std::string>();
    // Must be settled before the chain below, which dereferences `stars`.
    const auto stars = in.find("stars");
    if (stars == in.end() || !stars->is_object()) {
        why = "\"stars\" is not an object";
        return false;
    }
    if (!whole(in, "level", 1, kMost, s.level, why) || !whole(in, "score", 0, kMost, s.score, why) ||
        !whole(in, "combo", 0, kMost, s.combo, why) || !whole(in, "bestCombo", 0, kMost, s.bestCombo, why) ||
        !real(in, "time", s.time, why) || !real(in, "played", s.played, why) || !whole(in, "hints", 0, kMost, s.hints, why) ||
        !whole(in, "swaps", 0, kMost, s.swaps, why) || !whole(*stars, "offset", 0, kMost, s.stars.offset, why) ||
        !whole(*stars, "maxPoint", INT32_MIN, INT32_MAX, s.stars.maxPoint, why) ||
        !whole(*stars, "number", 0, 3, s.stars.number, why) || !real(*stars, "percent", s.stars.percent, why) ||
        !flag(*stars, "three", s.stars.three, why) || !whole(in, "picked", -1, kMostTiles, s.board.picked, why))
        return false;
    const auto hint = in.find("hint");
    // The size is tested first because indexing past the end of a const JSON array is undefined.
    if (hint == in.end() || !hint->is_array() || hint->size() != 2 ||
        !wholeValue((*hint)[0], -1, kMostTiles, s.board.hint1) || !wholeValue((*hint)[1], -1, kMostTiles, s.board.hint2)) {
        why = "\"hint\" is not two tile numbers";
        return false;
    }
    const auto tiles = in.find("tiles");
    if (tiles == in.end() || !tiles->is_array() || tiles->size() > static_cast<size_t>(kMostTiles)) {
        why = "\"tiles\" is not a list of tiles";
        return false;
    }
    for (size_t n = 0; n < tiles->size(); ++n) {
        const json& t = (*tiles)[n];
        board::TileRecord r;
        int marks = 0;
        // Shape before contents: the && chain stops at a wrong type or length before any element
        // is indexed.
        const bool read = t.is_array() && t.size() == 5 && wholeValue(t[0], 0, kMostTiles, r.order) &&
                          wholeValue(t[1], 0, kMostTiles, r.cell) && wholeValue(t[2], 0, kMostTiles, r.kind) &&
                          wholeValue(t[3], 0, kMostTiles, r.picture) && wholeValue(t[4], 0, 3, marks);
        if (!read) {
            // Entries count from 0, so a bad third tile is reported as entry 2.
            why = "tile entry " + std::to_string(n) + " is not [order, cell, kind, picture, marks]";
            return false;
        }
        r.locked = (marks & 1) != 0;
        r.explosive = (marks & 2) != 0;
        s.board.tiles.push_back(r);
    }
    out = std::move(s);
    return true;
}

bool LevelSnapshot::capture(LevelSnapshot& out, std::string& why) {
    const GameManager* gm = GameManager::Instance.get();
    const HandleGameplay* board = HandleGameplay::Instance.get();
    if (!gm || !board || !board->gameObject().activeInHierarchy() ||
        (gm->State != GameManager::GameState::Playing && gm->State != GameManager::GameState::Pause)) {
        why = "no level in play";
        return false;
    }
    // The running game knows its mode by record prefix, the snapshot by table name; kept later
    // goes from that name back to the record.
    const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().findRecord(gm->GameMode, GlobalValue::gameMode);
    if (!entry) {
        why = "no mode keeps its records under \"" + gm->GameMode + "\"";
        return false;
    }
    LevelSnapshot s;
    s.mode = entry->name;
    s.level = gm->CurrentLevel;
    s.score = gm->Score;
    s.combo = gm->Combo;
    s.bestCombo = gm->BestCombo;
    s.time = gm->time;
    s.hints = gm->HintLeft;
    s.swaps = gm->SwapLeft;
    // The recorder and the stars bar are optional: without them `played` stays 0 and the stars
    // keep their defaults.
    if (const BestScoreRecorder* recorder = engine::findFirst<BestScoreRecorder>())
        s.played = static_cast<float>(recorder->played());
    // Filled by position, so this order must follow the fields of Stars.
    if (const UI_StarsManager* bar = engine::findFirst<UI_StarsManager>())
        s.stars = {bar->scoreAtPlay(), bar->maxPointValue(), bar->numberStar, bar->percent, bar->is3Stars};
    // The board writes its own reason into `why` when it refuses.
    if (!board->CaptureBoard(s.board, why)) return false;
    out = std::move(s);
    return true;
}

std::optional<LevelSnapshot> LevelSnapshot::kept() {
    // Nothing stored is the normal case and returns without a log line.
    if (!stored::levelInPlay.has()) return std::nullopt;
    LevelSnapshot s;
    std::string why;
    if (decode(stored::levelInPlay.get(), s, why)) {
        const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().find(s.mode);
        if (!entry) {
            // `why` is reused for the two checks after decoding, so every refusal reaches the same
            // log line and drop below.
            why = "it names no mode of this build (\"" + s.mode + "\")";
        } else if (const int reach = GlobalValue::Reach(entry->record); reach != s.level) {
            // A snapshot of level 7 whose record has moved on to 8 ends here, since resuming it
            // would replay a level already passed.
            why = "it is level " + std::to_string(s.level) + " of " + s.mode + ", whose record is at level " +
                  std::to_string(reach);
        } else {
            return s;
        }
    }
    engine::Log::error("The level left in play is dropped: " + why);
    // Deleting the text means the next call finds nothing and does not log the same error again.
    drop();
    return std::nullopt;
}

void LevelSnapshot::keep(const LevelSnapshot& snapshot) {
    const std::string text = snapshot.encode();
    if (stored::levelInPlay.has() && stored::levelInPlay.get() == text) return;
    stored::levelInPlay.set(text);
}

std::optional<LevelSnapshot>& LevelSnapshot::pending() {
    // One slot for the whole run, so it outlives a scene change. It stays filled until a caller
    // resets it through the reference.
    static std::optional<LevelSnapshot> handedBack;
    return handedBack;
}

void LevelSnapshot::drop() {
    // Clears the stored text only; a snapshot already handed to pending stays there.
    if (stored::levelInPlay.has()) engine::Prefs::deleteKey(stored::levelInPlay.name());
}
