// LevelSnapshot: the level in play as the store keeps it ("LevelInPlay"), so that a reload, a discarded
// tab or a closed window mid-level comes back to the same level: the board's cells (board::BoardSnapshot)
// and the session around them (mode, level, score, combo, clock, hint and swap counts, the stars bar).
// One JSON text of a numbered format; a text that does not read as this format is refused with why, and a
// kept one that does not fit the records is dropped with a log line. `pending` is the one piece that puts
// a level back: the play scene's next level is built from it (GameMode_Classic, GameManager), whichever
// snapshot it is; the one kept in the store is what Home hands it at start.
#pragma once
#include <optional>
#include <string>

#include "board/board_snapshot.h"

struct LevelSnapshot {
    // Raised whenever what a snapshot holds changes meaning: an older text is dropped, never misread.
    static constexpr int kFormat = 1;

    std::string mode;  // the mode's name in the mode table ("ClassicEasy")
    int level = 1;
    int score = 0, combo = 0, bestCombo = 0;
    float time = 0;    // seconds of the level's clock gone
    float played = 0;  // seconds played (the best scores' time; the clock may start again at each link)
    int hints = 0, swaps = 0;
    struct Stars {
        int offset = 0, maxPoint = 0, number = 0;
        float percent = 0;
        bool three = false;
        bool operator==(const Stars&) const = default;
    } stars;
    board::BoardSnapshot board;
    bool operator==(const LevelSnapshot&) const = default;

    std::string encode() const;
    static bool decode(const std::string& text, LevelSnapshot& out, std::string& why);

    // The level in play now, from its controller, board and stars bar; false with why when it cannot be
    // taken (no level in play, the board not laid out, a tile between cells).
    static bool capture(LevelSnapshot& out, std::string& why);

    // The snapshot kept in the store, when there is one that reads and names a mode whose record is still
    // at its level; any other is dropped with an error line saying why.
    static std::optional<LevelSnapshot> kept();
    // Writes it (nothing when the store already holds the same text).
    static void keep(const LevelSnapshot& snapshot);
    static void drop();

    // What the next play scene builds its level from (taken there, whether it fits or not).
    static std::optional<LevelSnapshot>& pending();
};
