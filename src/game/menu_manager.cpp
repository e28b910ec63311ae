/*
 * Switches the play scene's panels and routes button presses to the level's controller. Leaving
 * through Home or Next may be held back by a review, in which case a task finishes the leaving
 * once the review ends. The music and sound switches live in GlobalValue, and the button pictures
 * and volumes are derived from them. Pausing works on the engine's global time scale and listener
 * volume, not on state of its own.
 */
#include "game/menu_manager.h"

#include <string>

#include "ads/adview.h"
#include "ads/android_review.h"
#include "engine/audio/audio.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/sound_manager.h"

namespace {

// An empty reference cannot tell which field it came from, so the name travels along for the log.
// The caller carries on without that panel.
void show(const engine::Ref<engine::GameObject>& panel, const char* name, bool on) {
    if (engine::GameObject* object = panel.get()) object->setActive(on);
    else engine::Log::error(std::string("MenuManager: panel ") + name + " is not set in the scene");
}

// Without a sound manager an empty clip still goes to PlaySfx, which reports the missing manager
// itself.
void click() {
    SoundManager* sm = SoundManager::instance.get();
    SoundManager::PlaySfx(sm ? sm->soundClick : engine::AudioClip{});
}

GameManager* controller(const char* operation) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) engine::Log::error(std::string("MenuManager.") + operation + ": no GameManager in the scene");
    return gm;
}

void setPicture(const engine::Ref<engine::Image>& button, const engine::Picture& picture) {
    if (engine::Image* image = button.get()) image->picture = picture;
}

}  // namespace

// Sets each panel explicitly, so whatever was left active in the scene does not matter. The start
// panel stays hidden until FinishInit().
void MenuManager::awake() {
    Instance = this;
    show(GUI_StartUI, "GUI_StartUI", false);
    show(GUI_UI, "GUI_UI", true);
    show(GUI_Success, "GUI_Success", false);
    show(GUI_Pause, "GUI_Pause", false);
    show(GUI_OutOfSwap, "GUI_OutOfSwap", false);
    show(GUI_ShowRunOutOfTime, "GUI_ShowRunOutOfTime", false);
    show(GUI_CantLinkItems, "GUI_CantLinkItems", false);
    show(GUI_WIN, "GUI_WIN", false);
    show(GUI_VIDEOADS, "GUI_VIDEOADS", false);
    show(Loading, "Loading", false);
}

void MenuManager::start() {
    setPicture(Music, GlobalValue::isMusic ? musicOn : musicOff);
    SoundManager::setMusicVolume(GlobalValue::isMusic ? 1.0f : 0.0f);
    setPicture(Sound, GlobalValue::isSound ? soundOn : soundOff);
}

void MenuManager::PlayGame() {
    click();
    if (GameManager* gm = controller("PlayGame")) gm->StartGame();
}

void MenuManager::Restart() {
    click();
    show(Loading, "Loading", true);
    if (GameManager* gm = controller("Restart")) gm->Restart();
}

// reviewFirst() returning true means the leaving is already taken care of, so leaveNow() must not
// be called here as well.
void MenuManager::Home() {
    click();
    if (!reviewFirst(Leave::Home)) leaveNow(Leave::Home);
}

void MenuManager::Next() {
    click();
    if (!reviewFirst(Leave::Next)) leaveNow(Leave::Next);
}

void MenuManager::leaveNow(Leave leave) {
    show(Loading, "Loading", true);
    GameManager* gm = controller(leave == Leave::Next ? "Next" : "Home");
    if (!gm) return;
    if (leave == Leave::Next) gm->Next();
    else gm->Home();
}

// True tells the caller not to leave by itself. The first Adview that hands over a review wins and
// the rest are not asked. Nothing in this class clears leaving_, so further presses of Home or
// Next are swallowed during the wait, and the first press decides the destination.
bool MenuManager::reviewFirst(Leave leave) {
    if (leaving_) return true;  // already on the way out, after the review
    for (Adview* trigger : engine::findAll<Adview>())
        if (engine::GameObject* review = trigger->takeReview()) {
            leaving_ = true;
            startTask(&MenuManager::LeaveAfterReview, engine::Ref<AndroidReview>(review->getComponent<AndroidReview>()), leave);
            return true;
        }
    return false;
}

engine::Task MenuManager::LeaveAfterReview(engine::Ref<AndroidReview> review, Leave leave) {
    // The reference is captured by value and tested first: a review destroyed early, or an object
    // without the component, ends the wait instead of blocking the exit for good.
    auto ended = [review] { return !review || review->finished(); };
    co_await engine::waitUntil(ended);
    leaveNow(leave);
}

void MenuManager::Pause() {
    click();
    if (GameManager* gm = controller("Pause")) gm->Pause();
}

void MenuManager::TurnMusic() {
    click();
    // Flipped before the picture and volume are set, because both read the new value.
    GlobalValue::isMusic = !GlobalValue::isMusic;
    setPicture(Music, GlobalValue::isMusic ? musicOn : musicOff);
    SoundManager::setMusicVolume(GlobalValue::isMusic ? 1.0f : 0.0f);
}

// The click comes first, at the old volume: switching sound off is still heard once.
void MenuManager::TurnSound() {
    click();
    GlobalValue::isSound = !GlobalValue::isSound;
    setPicture(Sound, GlobalValue::isSound ? soundOn : soundOff);
    SoundManager::setSoundVolume(GlobalValue::isSound ? 1.0f : 0.0f);
}

void MenuManager::FinishInit() { show(GUI_StartUI, "GUI_StartUI", true); }

void MenuManager::ShowCantLinkBoard() {
    show(GUI_CantLinkItems, "GUI_CantLinkItems", true);
    GameManager* gm = controller("ShowCantLinkBoard");
    // The count is written only when both label and controller exist; the panel shows either way.
    if (engine::Text* text = swapCantLinkUI.get(); text && gm) text->text = std::to_string(gm->SwapLeft);
}

void MenuManager::ShowRunOutOfSwap() { show(GUI_OutOfSwap, "GUI_OutOfSwap", true); }
void MenuManager::ShowWrongPick() {
    // An empty message leaves the label's own text in place.
    if (engine::Text* text = outOfSwapMessage.get(); text && !wrongPickMessage.empty()) text->text = wrongPickMessage;
    ShowRunOutOfSwap();
}
void MenuManager::ShowRunOutOfTime() { show(GUI_ShowRunOutOfTime, "GUI_ShowRunOutOfTime", true); }
void MenuManager::ShowVideoAdsPanel() { show(GUI_VIDEOADS, "GUI_VIDEOADS", true); }
void MenuManager::WIN() { show(GUI_WIN, "GUI_WIN", true); }

void MenuManager::IPlay() { show(GUI_StartUI, "GUI_StartUI", false); }

void MenuManager::ISuccess() {
    GameManager* gm = controller("ISuccess");
    if (!gm) return;
    // Level 9 of 10 brings up the success panel, level 10 of 10 the final one.
    if (gm->CurrentLevel < gm->TotalLevel) show(GUI_Success, "GUI_Success", true);
    else show(GUI_WIN, "GUI_WIN", true);
}

// One button pauses and resumes: the time scale tells which.
void MenuManager::IPause() {
    // Only a scale of exactly 1 counts as running; at any other value this call resumes.
    if (engine::Time::timeScale() == 1) {
        show(GUI_Pause, "GUI_Pause", true);
        engine::Time::setTimeScale(0);
        // Silences everything at the listener, so the separate music and effects volumes survive
        // the pause untouched.
        engine::AudioListener::setVolume(0);
    } else {
        show(GUI_Pause, "GUI_Pause", false);
        engine::Time::setTimeScale(1);
        // Called once time is running again; the controller is not told of a resume any other way
        // here.
        if (GameManager* gm = controller("IPause")) gm->UnPause();
        engine::AudioListener::setVolume(1);
    }
}

void MenuManager::IGameOver() { show(GUI_UI, "GUI_UI", false); }
