// GameControl: the controller of a level scene. Stores the room's creature count under "KillLeft" at
// start, reads it back every frame and, once it reaches 0, runs the win reaction (GAMEWIN): an
// interstitial request, the win objects, three stars for this level, the play counter, a flush. The room
// stores the win with its last pair (recordWin), so the coins and the win are one record set. The
// reaction runs once per visit of the scene. Lives with its scene; unset objects are logged once and
// skipped.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

class GameControl : public engine::Component {
public:
    engine::Ref<engine::GameObject> GameVictory;
    engine::Ref<engine::GameObject> Win;
    // The ad controller's object: its first script with a ShowAds operation is asked for an interstitial.
    engine::Ref<engine::GameObject> admobs;
    int kill = 0;
    engine::Ref<engine::Text> Killtext;
    int playtime = 0;

    void start() override;
    void update() override;
    void GAMEWIN();
    // Stores the win (three stars, the play counted) once per visit; GAMEWIN does it unless the room did
    // already, inside the transaction of its last pair.
    void recordWin();

    int buildIndex() const { return levelIndex; }
    bool won() const { return won_; }

    template <class B> static void reflect(B& b) {
        b.field("GameVictory", &GameControl::GameVictory)
            .field("Win", &GameControl::Win)
            .field("admobs", &GameControl::admobs)
            .field("kill", &GameControl::kill)
            .field("Killtext", &GameControl::Killtext)
            .field("playtime", &GameControl::playtime)
            .operation("GAMEWIN", &GameControl::GAMEWIN);
    }

private:
    void showAds();
    int levelIndex = 0;
    bool won_ = false;  // the win reaction ran in this visit
    bool winRecorded_ = false;
};
