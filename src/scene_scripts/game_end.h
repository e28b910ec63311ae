// How the side scenes end. GameEnd destroys every active scene object and loads "GameOver" or "Win"
// asynchronously; DoorWin does the same towards "Win" when an object tagged "Player" enters its trigger
// volume; Collide, when an object tagged "DeadZone" enters, logs "Chetroi" and shows the try-again
// panel. Live with their objects; other tags are ignored; an unset panel or text is logged and skipped.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// Destroys every active top-level object (their children go with them) and loads scene asynchronously.
void endSceneTowards(const std::string& scene);

class GameEnd : public engine::Component {
public:
    void GameLose();
    void GameWin();
    template <class B> static void reflect(B& b) {
        b.operation("GameLose", &GameEnd::GameLose).operation("GameWin", &GameEnd::GameWin);
    }
};

class DoorWin : public engine::Component {
public:
    void onTriggerEnter(engine::TriggerBox& other) override;
    template <class B> static void reflect(B&) {}
};

class Collide : public engine::Component {
public:
    engine::Ref<engine::Button> restart;
    engine::Ref<engine::Text> gameover;
    engine::Ref<engine::GameObject> GameoverPanel;
    void onTriggerEnter(engine::TriggerBox& other) override;
    template <class B> static void reflect(B& b) {
        b.field("restart", &Collide::restart).field("gameover", &Collide::gameover).field("GameoverPanel", &Collide::GameoverPanel);
    }
};
