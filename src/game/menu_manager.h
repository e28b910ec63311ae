// MenuManager: the play scene's panels. Switches them on and off, forwards the panels' buttons to the
// controller (with the click sound) and follows the level's events as a listener. The one created last
// is MenuManager::Instance (empty once its scene is gone).
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shared/listener.h"

class AndroidReview;

class MenuManager : public engine::Component, public IListener {
public:
    // Empty until the first awake() has run, so test it before use.
    static inline engine::Ref<MenuManager> Instance;

    engine::Ref<engine::GameObject> GUI_StartUI;
    engine::Ref<engine::GameObject> GUI_UI;
    engine::Ref<engine::GameObject> GUI_Success;
    engine::Ref<engine::GameObject> GUI_Pause;
    engine::Ref<engine::GameObject> GUI_OutOfSwap;
    engine::Ref<engine::GameObject> GUI_ShowRunOutOfTime;
    engine::Ref<engine::GameObject> GUI_CantLinkItems;
    engine::Ref<engine::GameObject> GUI_WIN;
    engine::Ref<engine::GameObject> GUI_VIDEOADS;
    engine::Ref<engine::Text> swapCantLinkUI;
    engine::Ref<engine::Image> Sound;
    engine::Picture soundOff, soundOn;
    engine::Ref<engine::Image> Music;
    engine::Picture musicOff, musicOn;
    engine::Ref<engine::GameObject> Loading;
    // The out-of-swap panel's reason, and what it says when a wrong pick ended the level instead.
    engine::Ref<engine::Text> outOfSwapMessage;
    std::string wrongPickMessage;

    // Buttons.
    void PlayGame();
    void Restart();
    void Home();
    void Next();
    void Pause();
    void TurnMusic();
    void TurnSound();
    // Called by code.
    void FinishInit();
    void ShowCantLinkBoard();
    void ShowRunOutOfSwap();
    // The out-of-swap panel as a mode without mistakes ends: it says why.
    void ShowWrongPick();
    void ShowRunOutOfTime();
    void ShowVideoAdsPanel();
    void WIN();

    void IPlay() override;
    void ISuccess() override;
    // A toggle: a repeated call undoes the one before it, so it must be called once for each
    // press.
    void IPause() override;
    void IGameOver() override;

    void awake() override;
    void start() override;

    template <class B> static void reflect(B& b);

private:
    enum class Leave { Next, Home };
    // A review the won level's panel held comes before the panel is left: the leaving waits for its end.
    bool reviewFirst(Leave leave);
    engine::Task LeaveAfterReview(engine::Ref<AndroidReview> review, Leave leave);
    void leaveNow(Leave leave);
    bool leaving_ = false;
};

template <class B> void MenuManager::reflect(B& b) {
    b.field("GUI_StartUI", &MenuManager::GUI_StartUI)
        .field("GUI_UI", &MenuManager::GUI_UI)
        .field("GUI_Success", &MenuManager::GUI_Success)
        .field("GUI_Pause", &MenuManager::GUI_Pause)
        .field("GUI_OutOfSwap", &MenuManager::GUI_OutOfSwap)
        .field("GUI_ShowRunOutOfTime", &MenuManager::GUI_ShowRunOutOfTime)
        .field("GUI_CantLinkItems", &MenuManager::GUI_CantLinkItems)
        .field("GUI_WIN", &MenuManager::GUI_WIN)
        .field("GUI_VIDEOADS", &MenuManager::GUI_VIDEOADS)
        .field("swapCantLinkUI", &MenuManager::swapCantLinkUI)
        .field("Sound", &MenuManager::Sound)
        .field("soundOff", &MenuManager::soundOff)
        .field("soundOn", &MenuManager::soundOn)
        .field("Music", &MenuManager::Music)
        .field("musicOff", &MenuManager::musicOff)
        .field("musicOn", &MenuManager::musicOn)
        .field("Loading", &MenuManager::Loading)
        .field("outOfSwapMessage", &MenuManager::outOfSwapMessage)
        .field("wrongPickMessage", &MenuManager::wrongPickMessage)
        .operation("PlayGame", &MenuManager::PlayGame)
        .operation("Restart", &MenuManager::Restart)
        .operation("Home", &MenuManager::Home)
        .operation("Next", &MenuManager::Next)
        .operation("Pause", &MenuManager::Pause)
        .operation("TurnMusic", &MenuManager::TurnMusic)
        .operation("TurnSound", &MenuManager::TurnSound)
        .operation("FinishInit", &MenuManager::FinishInit)
        .operation("ShowCantLinkBoard", &MenuManager::ShowCantLinkBoard)
        .operation("ShowRunOutOfSwap", &MenuManager::ShowRunOutOfSwap)
        .operation("ShowRunOutOfTime", &MenuManager::ShowRunOutOfTime)
        .operation("ShowVideoAdsPanel", &MenuManager::ShowVideoAdsPanel)
        .operation("WIN", &MenuManager::WIN);
}
