// IBoardEvents: what the board tells the level's controller (a pick that went wrong, a link, a board
// that cannot link or is cleared, a removed tile's score, the sounds to play) and the little it asks of
// it (whether the level is being played). The board sees only this interface; the controller above it
// implements it and registers itself in `board_events::controller`. Without one (a board tested alone) every
// report logs one line naming what was skipped and the board goes on.
#pragma once
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

enum class BoardSound { Pick, Wrong, Correct, Swap, Unlock };

class IBoardEvents {
public:
    virtual ~IBoardEvents() = default;
    // The level runs (not in a menu, paused or over): the board's own clocks and rules move only then.
    virtual bool boardPlaying() const = 0;
    // The level starts: the board's time limit.
    virtual void boardTimeLimit(float seconds) = 0;
    // Every tile has appeared.
    virtual void boardShown() = 0;
    // A pair is about to be linked: the board still holds both tiles, as before the link.
    virtual void boardLinking() = 0;
    // A pair was linked (both tiles removed).
    virtual void boardLinked() = 0;
    // A pick that breaks the combo: the same tile twice, two kinds, or a pair that cannot be joined.
    virtual void boardWrongPick() = 0;
    // No pair on the board can be linked.
    virtual void boardCannotLink() = 0;
    // The last tile left the board.
    virtual void boardCleared() = 0;
    // A link in a mode whose clock starts again at each link.
    virtual void boardClockReset() = 0;
    // A removed tile's score, shown where it stood.
    virtual void boardScored(engine::Vec2 position, engine::Color color) = 0;
    virtual void boardSound(BoardSound sound) = 0;
};

namespace board_events {

// The controller of the level being played (set by the controller when it wakes; empty once it is gone).
inline engine::Ref<IBoardEvents> controller;

// The controller, or null with a log line saying what could not be done.
inline IBoardEvents* events(const char* what) {
    IBoardEvents* c = controller.get();
    if (!c) engine::Log::info(std::string("no level controller: ") + what + " skipped");
    return c;
}

inline const char* soundName(BoardSound sound) {
    switch (sound) {
        case BoardSound::Pick: return "pick";
        case BoardSound::Wrong: return "wrong";
        case BoardSound::Correct: return "correct";
        case BoardSound::Swap: return "swap";
        case BoardSound::Unlock: return "unlock";
    }
    return "?";
}

inline void play(BoardSound sound) {
    if (IBoardEvents* c = controller.get()) c->boardSound(sound);
    else engine::Log::info(std::string("no level controller: sound \"") + soundName(sound) + "\" not played");
}

}  // namespace board_events
