/*
 * Supplies the table of game modes and the lookups by value, name and record prefix. Callers reach
 * it through current(), which hands out the installed table or else the built-in one. The finders
 * scan the entries in order and return null on a miss, while play() always yields an entry.
 */
#include "shared/game_mode.h"

#include <algorithm>

namespace PairoGame {

namespace {
const ModeTable* installed = nullptr;
}  // namespace

// Order matters: play() falls back to the first entry, and findRecord() to the earliest with the
// prefix.
std::vector<ModeEntry> builtInModes() {
    using M = GameMode;
    // Every mode's boards may slide; the board's own direction says whether and where.
    return {
        {M::ClassicEasy, "ClassicEasy", "Classic \xC2\xB7 Easy", "_ClassicEasy", "ClassicEasy", {.sliding = true, .undo = true},
         "1F331", "Join pairs with up to three straight lines"},
        {M::ClassicMedium, "ClassicMedium", "Classic \xC2\xB7 Medium", "_ClassicMedium", "ClassicMedium",
         {.sliding = true, .undo = true}, "1F33F", "Bigger boards and more kinds of tiles"},
        {M::ClassicHard, "ClassicHard", "Classic \xC2\xB7 Hard", "_ClassicHard", "ClassicHard", {.sliding = true, .undo = true},
         "1F333", "Many kinds, tight clocks: look twice"},
        // No branch of its own: it plays the first mode's levels and records.
        {M::Gravity, "Gravity", "Classic \xC2\xB7 Easy", "_ClassicEasy", "ClassicEasy", {.sliding = true}, "1F331",
         "Join pairs with up to three straight lines"},
        {M::Explosion, "Explosion", "Arcade \xC2\xB7 Explosion", "ArcadeExplosion", "Explosion",
         {.explosive = true, .locked = true, .sliding = true}, "1F4A3",
         "A bomb clears its whole kind; locks need two links"},
        {M::TimeChallenge, "TimeChallenge", "Arcade \xC2\xB7 Time Challenge", "ArcadeTimeChallenge", "TimeChallenge",
         {.explosive = true, .sliding = true, .clockResetOnLink = true}, "23F1",
         "Every link resets the clock: keep linking"},
        {M::NoMistake, "NoMistake", "Arcade \xC2\xB7 No Mistake", "ArcadeNoMistake", "NoMistake",
         {.sliding = true, .noMistakes = true}, "1F3AF", "One wrong pair and the game is over"},
    };
}

// Names are indexed by mode value, so the list runs to the largest value, not the number of
// entries. Modes 0 and 3 alone give four names, with "#1" and "#2" filling the gap.
ModeTable::ModeTable(std::vector<ModeEntry> entries) : entries_(std::move(entries)) {
    size_t count = 0;
    for (const ModeEntry& e : entries_) count = std::max(count, static_cast<size_t>(e.mode) + 1);
    names_.resize(count);
    for (size_t v = 0; v < count; ++v) names_[v] = "#" + std::to_string(v);
    for (const ModeEntry& e : entries_) names_[static_cast<size_t>(e.mode)] = e.name;
}

const ModeTable& ModeTable::current() {
    static const ModeTable builtIn(builtInModes());
    return installed ? *installed : builtIn;
}

// Only the pointer changes hands; references taken from current() earlier still point at the
// former table.
void ModeTable::install(const ModeTable* table) { installed = table; }

const ModeEntry* ModeTable::find(GameMode mode) const {
    for (const ModeEntry& e : entries_)
        if (e.mode == mode) return &e;
    return nullptr;
}

const ModeEntry* ModeTable::find(std::string_view name) const {
    for (const ModeEntry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

// Trying the preferred mode first settles shared prefixes: "ClassicEasy" with Gravity preferred
// gives the Gravity entry, though ClassicEasy stands earlier in the built-in table.
const ModeEntry* ModeTable::findRecord(std::string_view record, GameMode preferred) const {
    if (const ModeEntry* e = find(preferred); e && e->record == record) return e;
    for (const ModeEntry& e : entries_)
        if (e.record == record) return &e;
    return nullptr;
}

// The blank entry is static, so the reference returned for an empty table stays valid after the
// call.
const ModeEntry& ModeTable::play(GameMode mode) const {
    static const ModeEntry none;
    const ModeEntry* e = find(mode);
    return e ? *e : entries_.empty() ? none : entries_.front();
}

}  // namespace PairoGame
