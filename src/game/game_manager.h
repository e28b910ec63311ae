// GameManager: the controller of one level in the play scene. Owns the game state, the play clock, the
// score, combo, hints and swaps, broadcasts the level's events to every IListener of the scene and writes
// the mode's record before the scene is left. The instance created last is GameManager::Instance (a
// handle: empty once its scene is gone), also the board's controller (IBoardEvents). Lives and dies with
// the play scene.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/template_asset.h"
#include "ads/reward_listener.h"
#include "board/board_events.h"
#include "game/level_snapshot.h"
#include "shared/listener.h"

class GUI_UI;

class GameManager : public engine::Component, public IRewardListener, public IBoardEvents {
public:
    enum class GameState { Menu = 0, Playing = 1, GameSuccess = 2, GameOver = 3, Pause = 4 };

    static inline engine::Ref<GameManager> Instance;

    GameState State = GameState::Menu;
    int targetFramRate = 30;
    float comboTime = 2;
    int Combo = 0;
    int BestCombo = 0;  // the longest combo of this level, for the end panels
    float unstoredPlay = 0;  // seconds played (not paused, not over) not yet added to the mode's statistics
    engine::Template FloatingText;
    engine::Ref<GUI_UI> menuManager;
    std::string GameMode;
    std::string Message;
    int CurrentLevel = 0;
    int TotalLevel = 0;
    int SwapLeft = 0;
    int HintLeft = 0;
    int BestScore = 0;
    int Score = 0;
    float Timer = 0;
    bool isPlaying = false;
    float time = 0;
    std::vector<engine::Ref<IListener>> listeners;

    void StartGame();
    void Success();
    void WrongLink();
    void CantLink();
    void OutOfTime();
    void Pause();
    void UnPause();
    void Restart();
    void Home();
    void Next();
    void DeleteAll();
    // A seen rewarded ad: 5 more hints, stored at once.
    void AddHints() override;
    // An empty text stands for "no text": the amount added is shown.
    void ShowFloatingText(std::string text, engine::Vec2 positon, engine::Color color);

    // The mode's stored best as it was before this level's records were written (the end panels mark a
    // new best against it; a won level's records are written as its panel comes up).
    int storedBestBefore() const;

    // What Home stores, without leaving the scene (the window closed during play), and the level in play
    // kept to come back to.
    void StoreOnClose();
    // Keeps the level in play in the store (LevelSnapshot) now, when one is in play and can be taken.
    void KeepLevel();
    // The board or the counts changed (a link, a hint, a swap): the level is kept once the board rests.
    void LevelChanged() { keepDue_ = true; }
    // The next level of this scene comes back from this snapshot, paused, instead of being dealt
    // (GameMode_Classic hands its board the cells before the board wakes).
    void ResumeFrom(LevelSnapshot snapshot) { resume_ = std::move(snapshot); }
    // The combo's window is over: it starts again at 0, and the mode's best combo is raised if beaten.
    void ComboEnded();

    // Undo (level_undo.cpp): the last link taken back, one a call, for a hint each, in a mode whose rules
    // offer it. Why it cannot be done now (empty: it can); Undo does it, or answers why not and changes
    // nothing. UndoLink is the HUD button's and the keys' way, refused as a hint with none left is.
    static bool undoOffered();
    std::string UndoRefusal() const;
    bool Undo(std::string& why);
    void UndoLink();
    // How many links can be taken back now (the hints left aside).
    size_t undoDepth() const { return undo_.size(); }

    // What the board reports.
    bool boardPlaying() const override { return State == GameState::Playing; }
    void boardTimeLimit(float seconds) override { Timer = seconds; }
    void boardShown() override;
    void boardLinking() override;
    void boardLinked() override;
    void boardWrongPick() override;
    void boardCannotLink() override { CantLink(); }
    void boardCleared() override { Success(); }
    void boardClockReset() override { time = 0; }
    void boardScored(engine::Vec2 position, engine::Color color) override { ShowFloatingText(std::string(), position, color); }
    void boardSound(BoardSound sound) override;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    // The clocks add up whatever the frame's length; a frame only for a best score to follow.
    double quietFor() const override;
    void onDisable() override;
    void onDestroy() override;

    template <class B> static void reflect(B& b);

private:
    // What a finished level's records hold (score, hints, swaps): the win writes them at once, and they
    // are written again only when one has changed since (the last tile scores after the win is told).
    struct LevelRecords {
        int score = 0, hints = 0, swaps = 0;
        bool operator==(const LevelRecords&) const = default;
    };
    LevelRecords heldRecords() const { return {Score, HintLeft, SwapLeft}; }
    bool recordsBehind() const { return levelWritten_ && !(*levelWritten_ == heldRecords()); }
    std::optional<LevelRecords> levelWritten_;
    int bestBeforeWrite_ = 0;
    bool winCounted_ = false;  // an explosion can announce one win twice; it counts once

    void SaveLevel();
    void writeLevelRecords();
    // The mode's hint and swap counts, stored together.
    void storeCounts();
    void storeStatistics();
    // A lost level joins the mode's statistics (once, however many ways it ends).
    void countLoss();
    bool lossCounted_ = false;
    // What leaving the level stores, whichever way it is left: a won level's records, the counts, the
    // statistics.
    void storeOnLeaving();
    // The level's start, fresh (Play) or given back (a resumed one skips the start panel).
    void begin();
    // The resumed level's session on its restored board, paused; a board that refused it starts afresh.
    void resumeLevel();
    std::optional<LevelSnapshot> resume_;
    // The level before each link of this level, the last link's on top, in a mode that offers undo.
    struct UndoStep {
        LevelSnapshot level;
        int bestScore = 0;
    };
    std::vector<UndoStep> undo_;
    bool resumeDue_ = false;
    bool keepDue_ = false;
    bool keepRefusedLogged_ = false;
    template <class F> void broadcast(F event);
};

ENGINE_ENUM_NAMES(GameManager::GameState, "Menu", "Playing", "GameSuccess", "GameOver", "Pause");

template <class B> void GameManager::reflect(B& b) {
    b.field("State", &GameManager::State)
        .field("targetFramRate", &GameManager::targetFramRate)
        .field("comboTime", &GameManager::comboTime)
        .field("Combo", &GameManager::Combo)
        .field("FloatingText", &GameManager::FloatingText)
        .field("GameMode", &GameManager::GameMode)
        .field("Message", &GameManager::Message)
        .field("CurrentLevel", &GameManager::CurrentLevel)
        .field("TotalLevel", &GameManager::TotalLevel)
        .field("SwapLeft", &GameManager::SwapLeft)
        .field("HintLeft", &GameManager::HintLeft)
        .field("BestScore", &GameManager::BestScore)
        .field("Score", &GameManager::Score)
        .field("Timer", &GameManager::Timer)
        .field("isPlaying", &GameManager::isPlaying)
        .field("time", &GameManager::time)
        .operation("StartGame", &GameManager::StartGame)
        .operation("Success", &GameManager::Success)
        .operation("WrongLink", &GameManager::WrongLink)
        .operation("CantLink", &GameManager::CantLink)
        .operation("OutOfTime", &GameManager::OutOfTime)
        .operation("Pause", &GameManager::Pause)
        .operation("UnPause", &GameManager::UnPause)
        .operation("Restart", &GameManager::Restart)
        .operation("Home", &GameManager::Home)
        .operation("Next", &GameManager::Next)
        .operation("DeleteAll", &GameManager::DeleteAll)
        .operation("AddHints", &GameManager::AddHints)
        .operation("UndoLink", &GameManager::UndoLink);
}
