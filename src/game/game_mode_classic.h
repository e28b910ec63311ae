// GameMode_Classic: one mode branch's configuration. Before its first frame it loads the mode's stored
// record into the controller and switches on the board of the level the record names; a level handed back
// (LevelSnapshot::pending) of that mode and level gives its board the stored cells and its controller
// the session, and one of another is dropped with a log line.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/scene/field_codec.h"
#include "shared/listener.h"

class HandleGameplay;
namespace board {
struct BoardSnapshot;
}

class GameMode_Classic : public engine::Component, public IListener {
public:
    std::string GameModeName = "Game Mode";
    std::string Message = "Message of the game mode";
    std::vector<engine::Ref<HandleGameplay>> Levels;
    int Hint = 9;
    int Swap = 15;

    void start() override;

    template <class B> static void reflect(B& b) {
        b.field("GameModeName", &GameMode_Classic::GameModeName)
            .field("Message", &GameMode_Classic::Message)
            .field("Levels", &GameMode_Classic::Levels)
            .field("Hint", &GameMode_Classic::Hint)
            .field("Swap", &GameMode_Classic::Swap);
    }

private:
    // Switches the level's board on, built from `restore` when given.
    void CheckLevel(const board::BoardSnapshot* restore);
};
