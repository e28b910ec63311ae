// Undo: the level as it stood before each link, kept in the level's controller, and a link taken back
// from it: the board to its cells (HandleGameplay::TakeBack), the score and the stars bar as they were,
// the combo over, one hint spent. The clock and the swaps go on as they are.
#include "board/handle_gameplay.h"
#include "engine/core/find.h"
#include "engine/core/log.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/ui_stars_manager.h"
#include "shared/game_mode.h"

bool GameManager::undoOffered() {
    // The mode chosen and the board's own: Gravity plays the first Classic mode's boards.
    const HandleGameplay* board = HandleGameplay::Instance.get();
    return board && PairoGame::rulesOf(board->Mode).undo && PairoGame::rulesOf(GlobalValue::gameMode).undo;
}

void GameManager::boardLinking() {
    if (!undoOffered() || State != GameState::Playing) return;
    UndoStep step;
    std::string why;
    if (!LevelSnapshot::capture(step.level, why)) {
        // A link not kept cannot be stepped over: nothing before it can be taken back either.
        engine::Log::info("This link cannot be undone: " + why);
        undo_.clear();
        return;
    }
    step.level.board.picked = -1;  // the link's first pick is taken back with it
    step.bestScore = BestScore;
    undo_.push_back(std::move(step));
}

std::string GameManager::UndoRefusal() const {
    const HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board || State != GameState::Playing || !isPlaying) return "no level in play";
    if (!undoOffered()) return std::string(engine::enumName(GlobalValue::gameMode)) + " does not offer undo";
    if (undo_.empty()) return "nothing to undo";
    if (HintLeft <= 0) return "no hint left (an undo costs one)";
    return {};
}

bool GameManager::Undo(std::string& why) {
    why = UndoRefusal();
    if (!why.empty()) return false;
    HandleGameplay* board = HandleGameplay::Instance.get();
    const UndoStep& step = undo_.back();
    if (!board->TakeBack(step.level.board, why)) {
        engine::Log::error("Undo refused: " + why);
        undo_.clear();
        return false;
    }
    Score = step.level.score;
    BestScore = step.bestScore;
    Combo = 0;
    HintLeft -= 1;
    if (UI_StarsManager* stars = engine::findFirst<UI_StarsManager>()) {
        const LevelSnapshot::Stars& s = step.level.stars;
        stars->Restore(s.offset, s.maxPoint, s.percent, s.number, s.three);
    }
    undo_.pop_back();
    LevelChanged();
    return true;
}

void GameManager::UndoLink() {
    std::string why;
    if (!Undo(why)) engine::Log::info("Undo: " + why);
}
