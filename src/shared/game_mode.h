// The game modes and the one table that describes them. Each mode is one entry: its enumeration value and
// name (the driver's `mode`, a board's `Mode` in a scene file), its name for players, the play-scene
// branch that holds its levels, the prefix of its stored records, its rules and its start-panel picture
// and tip. The chosen mode lives in GlobalValue::gameMode; each board carries its own in Mode and asks
// the table for its rules. Adding a mode: a value below, an entry in builtInModes() (game_mode.cpp).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_codec.h"

namespace PairoGame {

enum class GameMode { ClassicEasy = 0, ClassicMedium = 1, ClassicHard = 2, Gravity = 3, Explosion = 4, TimeChallenge = 5, NoMistake = 6 };

// What a board of the mode does beyond linking pairs.
struct ModeRules {
    bool explosive = false;         // bombs are dealt: removing one clears its whole kind
    bool locked = false;            // locked couples are dealt: a locked tile needs two links
    bool sliding = false;           // tiles slide after a link, the way the board's direction says
    bool clockResetOnLink = false;  // every link starts the level's clock again
    bool noMistakes = false;        // one wrong pick ends the level
    bool undo = false;              // the last links can be taken back, a hint each
};

struct ModeEntry {
    GameMode mode = GameMode::ClassicEasy;
    std::string name;    // "ClassicEasy": the enumeration's member name
    std::string title;   // "Classic · Easy": for players
    std::string branch;  // the play scene's branch root ("_ClassicEasy")
    std::string record;  // prefix of the stored records ("ClassicEasy" + "Reach"), the branch's GameModeName
    ModeRules rules;
    std::string picture;  // emoji code point(s) of the start panel
    std::string tip;      // the start panel's line
};

class ModeTable {
public:
    // Values must be distinct; the first entry is what an unknown value plays (an empty table plays none).
    explicit ModeTable(std::vector<ModeEntry> entries);

    // The table in use: the built-in one unless a test installed another.
    static const ModeTable& current();
    // Installs a table (null: the built-in one again). The caller keeps it alive while installed.
    static void install(const ModeTable* table);

    const std::vector<ModeEntry>& entries() const { return entries_; }
    const ModeEntry* find(GameMode mode) const;
    const ModeEntry* find(std::string_view name) const;
    // The entry that keeps the records under this prefix: the preferred mode's when it does (modes may
    // share records), else the first; null when none does.
    const ModeEntry* findRecord(std::string_view record, GameMode preferred) const;
    // The entry a value plays: its own, or the first for a value outside the table.
    const ModeEntry& play(GameMode mode) const;
    // Member names by value (gaps hold "#value", which no scene names).
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<ModeEntry> entries_;
    std::vector<std::string> names_;
};

std::vector<ModeEntry> builtInModes();

// The rules of a mode; none for a value outside the table.
inline ModeRules rulesOf(GameMode mode) {
    const ModeEntry* entry = ModeTable::current().find(mode);
    return entry ? entry->rules : ModeRules{};
}

}  // namespace PairoGame

// Scene files and the driver name modes by the table's names.
template <>
struct engine::EnumNames<PairoGame::GameMode> {
    static const std::vector<std::string>& get() { return PairoGame::ModeTable::current().names(); }
};
