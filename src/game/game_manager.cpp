#include "game/game_manager.h"

#include <limits>

#include "board/handle_gameplay.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_key.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "game/best_scores.h"
#include "game/floating_text.h"
#include "game/global_value.h"
#include "game/gui_ui.h"
#include "game/menu_manager.h"
#include "game/sound_manager.h"
#include "game/ui_stars_manager.h"
#include "shared/stored_keys.h"

namespace {

// Null tells the caller to skip the panel only; the rest of its state change still goes ahead. The
// operation name goes into the log line.
MenuManager* screens(const char* operation) {
    MenuManager* menu = MenuManager::Instance.get();
    if (!menu) engine::Log::error(std::string("GameManager.") + operation + ": no MenuManager in the scene, no panel shown");
    return menu;
}

// Takes a pointer to member, so callers can name a clip before it is known whether a sound manager
// exists.
void playClip(engine::AudioClip SoundManager::*clip) {
    SoundManager* sm = SoundManager::instance.get();
    // Without a sound manager the facade logs that once and plays nothing.
    SoundManager::PlaySfx(sm ? sm->*clip : engine::AudioClip{});
}

}  // namespace

template <class F> void GameManager::broadcast(F event) {
    // By index: a handler may call back into the controller (UnPause inside IPause), and a listener
    // destroyed since StartGame reads as null and is skipped.
    for (size_t k = 0; k < listeners.size(); ++k)
        if (IListener* listener = listeners[k].get()) (listener->*event)();
}

void GameManager::awake() {
    Instance = this;
    board_events::controller = this;
    engine::Time::setTargetFrameRate(targetFramRate);
}

void GameManager::start() {
    Combo = 0;
    menuManager = engine::findFirst<GUI_UI>();
}

double GameManager::quietFor() const {
    return Score > BestScore || recordsBehind() ? 0 : std::numeric_limits<double>::infinity();
}

void GameManager::update() {
    if (isPlaying) time += engine::Time::deltaTime();
    if (State == GameState::Playing) unstoredPlay += engine::Time::deltaTime();
    if (Score > BestScore) BestScore = Score;
    // The won level's records follow what came after the win (the last tile's points, a star's swap).
    if (State == GameState::GameSuccess && recordsBehind()) SaveLevel();
}

// Leaving the scene while paused must not freeze the next one.
void GameManager::onDisable() { engine::Time::setTimeScale(1); }
void GameManager::onDestroy() { engine::Time::setTimeScale(1); }

// Play on the start panel: a fresh level, so the one left before it is not offered again.
void GameManager::StartGame() {
    LevelSnapshot::drop();
    begin();
}

void GameManager::begin() {
    State = GameState::Playing;
    BestCombo = 0;
    listeners = engine::findInterfaces<IListener>();
    for (size_t k = 0; k < listeners.size(); ++k) {
        IListener* listener = listeners[k].get();
        if (!listener) continue;
        isPlaying = true;
        listener->IPlay();
    }
}

void GameManager::Success() {
    State = GameState::GameSuccess;
    // The win, what it took and the level's records are one record set, written now: a player who
    // leaves from the success panel (a closed tab, a killed app) keeps the level.
    if (!winCounted_) {
        winCounted_ = true;
        const bool kept = engine::Prefs::transaction([this] {
            LevelSnapshot::drop();
            if (!GameMode.empty()) stored::levelsWon(GameMode).set(stored::levelsWon(GameMode).get() + 1);
            storeStatistics();
            SaveLevel();
        });
        if (!kept) levelWritten_.reset();  // a refused commit: Next and Home write the records again
    }
    broadcast(&IListener::ISuccess);
    playClip(&SoundManager::winning);
    engine::Services::get().vibrate(engine::Services::Buzz::Win);
    SoundManager::setMusicVolume(0.15f);
}

void GameManager::WrongLink() {
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) {
        engine::Log::error("GameManager.WrongLink: no board in the scene, the wrong pick is ignored");
        return;
    }
    if (!PairoGame::rulesOf(board->Mode).noMistakes) return;
    // The panel is the end of the level, as any lost one: the clock, the keys and the HUD stop with it.
    if (State != GameState::Playing) return;
    if (MenuManager* menu = screens("WrongLink")) menu->ShowWrongPick();
    broadcast(&IListener::IGameOver);
    isPlaying = false;
    State = GameState::GameOver;
    countLoss();
    playClip(&SoundManager::gameover);
}

// Once a level, whichever way it was lost; what was played until then joins the statistics with it.
void GameManager::countLoss() {
    engine::Prefs::transaction([this] {
        LevelSnapshot::drop();
        if (lossCounted_ || GameMode.empty()) return;
        lossCounted_ = true;
        stored::levelsLost(GameMode).set(stored::levelsLost(GameMode).get() + 1);
        storeStatistics();
    });
}

void GameManager::CantLink() {
    if (SwapLeft > 0) {
        if (MenuManager* menu = screens("CantLink")) menu->ShowCantLinkBoard();
        return;
    }
    if (MenuManager* menu = screens("CantLink")) menu->ShowRunOutOfSwap();
    broadcast(&IListener::IGameOver);
    GlobalValue::ResetMode(GameMode);
    isPlaying = false;
    State = GameState::GameOver;
    countLoss();
    playClip(&SoundManager::gameover);
}

void GameManager::OutOfTime() {
    isPlaying = false;
    State = GameState::GameOver;
    countLoss();
    if (MenuManager* menu = screens("OutOfTime")) menu->ShowRunOutOfTime();
    broadcast(&IListener::IGameOver);
    playClip(&SoundManager::gameover);
}

// Paused or resumed by the same button: either way the level is kept as it stands (a hidden page pauses).
void GameManager::Pause() {
    State = GameState::Pause;
    broadcast(&IListener::IPause);
    KeepLevel();
}

void GameManager::UnPause() {
    State = GameState::Playing;
    broadcast(&IListener::IUnPause);
}

void GameManager::boardShown() {
    // After this frame's updates, so that no clock or bar takes a step of this frame past what was kept.
    if (resume_) {
        resumeDue_ = true;
        return;
    }
    MenuManager* menu = MenuManager::Instance.get();
    if (!menu) {
        engine::Log::info("no MenuManager: start panel skipped");
        return;
    }
    menu->FinishInit();
}

void GameManager::boardLinked() {
    // The last link's buzz would cut the win's short.
    if (State != GameState::GameSuccess) engine::Services::get().vibrate(engine::Services::Buzz::Link);
    Combo += 1;
    if (Combo > BestCombo) BestCombo = Combo;
    LevelChanged();
    // The last link is counted after the win was stored: its combo joins the mode's statistics at once.
    if (State == GameState::GameSuccess) storeStatistics();
}

void GameManager::boardWrongPick() {
    engine::Services::get().vibrate(engine::Services::Buzz::WrongPick);
    ComboEnded();
    WrongLink();
}

void GameManager::boardSound(BoardSound sound) {
    SoundManager* sm = SoundManager::instance.get();
    if (!sm) {
        engine::Log::info(std::string("no SoundManager: sound \"") + board_events::soundName(sound) + "\" not played");
        return;
    }
    // Starts as the pick sound, which therefore also serves a value that no case names.
    engine::AudioClip SoundManager::*clip = &SoundManager::pick;
    switch (sound) {
        case BoardSound::Pick: clip = &SoundManager::pick; break;
        case BoardSound::Wrong: clip = &SoundManager::wrong; break;
        case BoardSound::Correct: clip = &SoundManager::correct; break;
        case BoardSound::Swap: clip = &SoundManager::swap; break;
        case BoardSound::Unlock: clip = &SoundManager::unlock; break;
    }
    SoundManager::PlaySfx(sm->*clip);
}

void GameManager::ShowFloatingText(std::string text, engine::Vec2 positon, engine::Color color) {
    // Each step of the combo adds 5 to a base of 5: combo 0 scores 5, combo 3 scores 20. The score
    // is added before the display checks below, so a missing HUD or template costs only the text.
    const int amount = Combo * 5 + 5;
    Score += amount;
    GUI_UI* hud = menuManager.get();
    if (!hud) {
        engine::Log::error("GameManager.ShowFloatingText: no GUI_UI in the scene, the score text is not shown");
        return;
    }
    if (FloatingText.empty()) {
        engine::Log::error("GameManager.ShowFloatingText: no FloatingText template set, the score text is not shown");
        return;
    }
    engine::GameObject* copy = FloatingText.instantiate(&hud->gameObject());
    if (!copy) return;
    copy->setWorldPosition({positon.x, positon.y, 0});
    if (text.empty()) text = "+" + std::to_string(amount);
    // The leading :: is needed because the member FloatingText hides the class of the same name
    // here.
    if (auto* floating = copy->getComponent<::FloatingText>()) floating->SetText(text, color);
    else engine::Log::error("GameManager.ShowFloatingText: the FloatingText template carries no FloatingText script");
}

void GameManager::Restart() {
    engine::Prefs::transaction([this] {
        LevelSnapshot::drop();
        storeCounts();
        storeStatistics();
    });
    engine::SceneManager::loadSceneAsync(engine::SceneManager::activeSceneIndex());
}

void GameManager::Home() {
    engine::Prefs::transaction([this] {
        storeOnLeaving();
        LevelSnapshot::drop();
    });
    engine::SceneManager::loadSceneAsync(std::string("Home"));
}

void GameManager::StoreOnClose() {
    engine::Prefs::transaction([this] {
        storeOnLeaving();
        KeepLevel();
    });
}

void GameManager::storeOnLeaving() {
    if (State == GameState::GameSuccess) SaveLevel();
    storeCounts();
    storeStatistics();
}

void GameManager::KeepLevel() {
    if (State != GameState::Playing && State != GameState::Pause) return;
    keepDue_ = false;
    LevelSnapshot snapshot;
    std::string why;
    if (LevelSnapshot::capture(snapshot, why)) {
        LevelSnapshot::keep(snapshot);
    } else if (!keepRefusedLogged_) {
        keepRefusedLogged_ = true;
        engine::Log::info("The level in play is not kept yet: " + why);
    }
}

// After a link the tiles glide and explode for a few frames: what is kept is the board they come to.
void GameManager::lateUpdate() {
    if (resumeDue_) {
        resumeDue_ = false;
        resumeLevel();
    }
    if (!keepDue_) return;
    const HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board || board->Settled()) KeepLevel();
}

void GameManager::resumeLevel() {
    const LevelSnapshot snapshot = std::move(*resume_);
    resume_.reset();
    const HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board || board->restoreOutcome() != HandleGameplay::Restore::Done) {
        engine::Log::error("The level left in play is dropped: its board could not be laid again; level " +
                           std::to_string(CurrentLevel) + " starts afresh");
        LevelSnapshot::drop();
        if (MenuManager* menu = screens("boardShown")) menu->FinishInit();
        return;
    }
    begin();
    Score = snapshot.score;
    Combo = snapshot.combo;
    BestCombo = snapshot.bestCombo;
    time = snapshot.time;
    HintLeft = snapshot.hints;
    SwapLeft = snapshot.swaps;
    if (BestScoreRecorder* recorder = engine::findFirst<BestScoreRecorder>()) recorder->setPlayed(snapshot.played);
    if (UI_StarsManager* stars = engine::findFirst<UI_StarsManager>())
        stars->Restore(snapshot.stars.offset, snapshot.stars.maxPoint, snapshot.stars.percent, snapshot.stars.number,
                       snapshot.stars.three);
    engine::Log::info("Level " + std::to_string(CurrentLevel) + " of " + snapshot.mode + " is back as it was left, paused");
    Pause();
}

void GameManager::storeCounts() {
    engine::Prefs::transaction([this] {
        GlobalValue::HINT(GameMode, HintLeft);
        GlobalValue::SWAP(GameMode, SwapLeft);
    });
}

void GameManager::Next() {
    engine::Prefs::transaction([this] {
        // Must precede Restart, which reloads this same scene: the level reached has to be stored
        // before the load is requested.
        SaveLevel();
        Restart();
    });
}

// The erase and the counts stored again are one record set: a crash between them must not leave an
// empty store.
void GameManager::DeleteAll() {
    unstoredPlay = 0;  // what was played before the erase is erased with it
    // Cleared before Restart, whose storeStatistics would otherwise write the old combo back into
    // the emptied store.
    BestCombo = 0;
    engine::Prefs::transaction([this] {
        engine::Prefs::deleteAll();
        Restart();
    });
}

void GameManager::AddHints() {
    HintLeft += 5;
    GlobalValue::HINT(GameMode, HintLeft);
}

// The level's records are one set: a crash while they are written leaves all old or all new. Written
// once per level unless what they hold has changed (Next and Home after the win find them written).
void GameManager::SaveLevel() {
    if (levelWritten_ && !recordsBehind()) return;
    const int best = storedBestBefore();
    if (!engine::Prefs::transaction([this] { writeLevelRecords(); })) return;
    bestBeforeWrite_ = best;
    levelWritten_ = heldRecords();
}

int GameManager::storedBestBefore() const {
    return levelWritten_ ? bestBeforeWrite_ : GlobalValue::HighScore(GameMode);
}

void GameManager::writeLevelRecords() {
    // With 10 levels, finishing level 9 stores level 10 as reached; finishing level 10 resets the
    // mode instead.
    if (CurrentLevel < TotalLevel) {
        GlobalValue::Reach(GameMode, CurrentLevel + 1);
    } else {
        engine::Log::info("Complete this Mode");
        GlobalValue::ResetMode(GameMode);
    }
    // After the reset: the final score is carried into the mode's next round.
    GlobalValue::CurrentScore(GameMode, Score);
    // Equality has to pass: update raises BestScore to Score during play, so a new record usually
    // arrives here as a tie.
    if (Score >= BestScore) GlobalValue::HighScore(GameMode, Score);
    GlobalValue::HINT(GameMode, HintLeft);
    GlobalValue::SWAP(GameMode, SwapLeft);
}

void GameManager::ComboEnded() {
    Combo = 0;
    // Written only when beaten, so calling this again without a longer combo stores nothing.
    if (!GameMode.empty() && BestCombo > stored::bestCombo(GameMode).get()) stored::bestCombo(GameMode).set(BestCombo);
}

// Whole seconds are added; the rest waits for the next time, so short levels still add up.
void GameManager::storeStatistics() {
    if (GameMode.empty()) return;
    if (BestCombo > stored::bestCombo(GameMode).get()) stored::bestCombo(GameMode).set(BestCombo);
    // The cast drops the fraction: 12.7 seconds add 12 to the total and leave 0.7 in unstoredPlay.
    // Subtracting what was added keeps a second call from counting it twice.
    const int seconds = static_cast<int>(unstoredPlay);
    if (seconds <= 0) return;
    stored::secondsPlayed(GameMode).set(stored::secondsPlayed(GameMode).get() + seconds);
    unstoredPlay -= static_cast<float>(seconds);
}
