#include "game/gui_ui.h"

#include <cmath>
#include <limits>
#include <string>

#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "game/game_manager.h"
#include "game/global_value.h"
#include "game/menu_manager.h"
#include "game/sound_manager.h"
#include "shared/game_mode.h"

namespace {

void setText(const engine::Ref<engine::Text>& display, const std::string& value) {
    if (engine::Text* text = display.get()) text->text = value;
}

HandleGameplay* liveBoard(const char* operation) {
    HandleGameplay* b = HandleGameplay::Instance.get();
    if (!b) engine::Log::error(std::string("GUI_UI.") + operation + ": no board in the scene, nothing done");
    return b;
}

// The picked first tile loses its pick when the board is hinted or re-dealt.
void unpickStart(HandleGameplay& b) {
    if (PairoItem* picked = b.startItem.get()) picked->UnPicked();
    b.startItem = nullptr;
}

}  // namespace

void GUI_UI::start() {
    if (engine::GameObject* display = Combo.get()) display->setActive(false);
    setText(timer, "---");
    if (engine::GameObject* bar = timerBar.get())
        if (auto* fill = bar->getComponentInChildren<engine::Image>()) barColor_ = fill->color;
}

namespace {
// Output pixels the full bar's fill covers (its width in canvas units, less the bar's own stretch, times
// the canvas scale); at least one.
float barPixels(const engine::GameObject& bar, const engine::Image& fill) {
    float width = fill.gameObject().size().x;
    for (const engine::GameObject* o = &fill.gameObject(); o; o = o->parent())
        if (o != &bar) width *= o->localScale().x;
    const engine::Renderer* renderer = engine::Installed<engine::Renderer>::get();
    const float pixels = std::fabs(width) * (renderer ? renderer->viewport().canvasScale() : 1.0f);
    return std::isfinite(pixels) && pixels >= 1 ? std::round(pixels) : 1.0f;
}
}  // namespace

// Amber below 30 % of the time, red below 10 %, so running out is seen before it happens.
// The share of the level's time the bar shows. With a time step, the time left is taken up to the next
// boundary 0.5 + k * step, where the seconds shown change too.
namespace {
// The time left taken up to its step boundary, in the clock's float as the seconds shown are rounded, so
// both change on the same frame.
float steppedLeft(float left, float step) { return 0.5f + step * std::ceil((left - 0.5f) / step); }

float barShare(double timer, double time, double step) {
    if (timer <= 0) return 0.0f;
    const float left = step > 0 ? steppedLeft(static_cast<float>(timer - time), static_cast<float>(step)) : static_cast<float>(timer - time);
    return engine::clamp01(static_cast<float>(left / timer));
}
}  // namespace

void GUI_UI::tintTimerBar(float share) {
    engine::GameObject* bar = timerBar.get();
    auto* fill = bar ? bar->getComponentInChildren<engine::Image>() : nullptr;
    if (!fill) return;
    fill->color = share < 0.1f ? engine::Color::hex(0xFF4D4D) : share < 0.3f ? engine::Color::hex(0xFFB020) : barColor_;
}

std::vector<std::pair<const engine::Ref<engine::Text>*, std::string>> GUI_UI::figures(const GameManager& gm) const {
    std::vector<std::pair<const engine::Ref<engine::Text>*, std::string>> out;
    out.emplace_back(&level, "Level " + std::to_string(gm.CurrentLevel));
    if (mode) {
        const PairoGame::ModeEntry* entry = PairoGame::ModeTable::current().findRecord(gm.GameMode, GlobalValue::gameMode);
        out.emplace_back(&mode, entry ? entry->title : gm.GameMode);
    }
    out.emplace_back(&score, std::to_string(gm.Score));
    out.emplace_back(&bestScore, std::to_string(gm.BestScore));
    out.emplace_back(&hint, std::to_string(gm.HintLeft));
    out.emplace_back(&swap, std::to_string(gm.SwapLeft));
    return out;
}

void GUI_UI::update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        if (!controllerMissingLogged_) engine::Log::error("GUI_UI: no GameManager in the scene, the HUD stays as it is");
        controllerMissingLogged_ = true;
        return;
    }
    for (const auto& [label, value] : figures(*gm)) setText(*label, value);
    if (engine::GameObject* undo = undoButton.get(); undo && undo->activeSelf() != GameManager::undoOffered())
        undo->setActive(GameManager::undoOffered());
    if (gm->State != GameManager::GameState::Playing) return;

    time = gm->time;
    if (engine::GameObject* bar = timerBar.get()) {
        engine::Vec3 scale = bar->localScale();
        const float share = barShare(gm->Timer, time, barStep_);
        // One step per output pixel of the bar, so a long level's bar, which moves a fraction of a pixel
        // a frame, redraws the screen only when it visibly moves.
        auto* fill = bar->getComponentInChildren<engine::Image>();
        const float steps = fill ? barPixels(*bar, *fill) : 1.0f;
        scale.x = std::round(share * steps) / steps;
        bar->setLocalScale(scale);
        tintTimerBar(scale.x);
    }
    // Nearest whole second, an exact half to the even one (the default rounding mode).
    const float left = std::nearbyint(gm->Timer - time);
    const int seconds = static_cast<int>(left);
    setText(timer, std::to_string(seconds));
    if (engine::GameObject* display = Combo.get()) {
        const bool on = gm->Combo > 1;
        if (display->activeSelf() != on) display->setActive(on);
    }
    if (SoundManager* sm = SoundManager::instance.get()) sm->TimerSound(left, 3);
    if (left < 0) gm->OutOfTime();
}

void GUI_UI::Hint() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->isPlaying || gm->HintLeft <= 0) return;
    HandleGameplay* b = liveBoard("Hint");
    if (!b) return;
    // A board where nothing can be linked ends as cleared; no hint is spent on it.
    if (b->ClearLeftovers()) return;
    // The pair already marked is not paid for again, unless a removal under way is about to take it off.
    if (b->HintShown() && !b->HintFading()) return;
    b->CheckHint();
    gm->HintLeft -= 1;
    unpickStart(*b);
    gm->LevelChanged();
}

// Refused without a word, as a hint with none left is.
void GUI_UI::Undo() {
    if (GameManager* gm = GameManager::Instance.get()) gm->UndoLink();
}

void GUI_UI::Swap() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->isPlaying || gm->SwapLeft <= 0) return;
    HandleGameplay* b = liveBoard("Swap");
    if (!b) return;
    if (b->ClearLeftovers()) return;
    unpickStart(*b);
    b->Swap();
    gm->SwapLeft -= 1;
    gm->LevelChanged();
    if (gm->SwapLeft <= 3 && !GlobalValue::isWatchVideoAds()) {
        if (MenuManager* menu = MenuManager::Instance.get()) menu->ShowVideoAdsPanel();
        else engine::Log::error("GUI_UI.Swap: no MenuManager in the scene, the video offer is not shown");
    }
}

double GUI_UI::quietFor() const {
    constexpr double never = std::numeric_limits<double>::infinity();
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return controllerMissingLogged_ ? never : 0;
    for (const auto& [label, value] : figures(*gm))
        if (const engine::Text* text = label->get(); text && text->text != value) return 0;
    if (const engine::GameObject* undo = undoButton.get(); undo && undo->activeSelf() != GameManager::undoOffered()) return 0;
    if (gm->State != GameManager::GameState::Playing) return never;
    const float left = std::nearbyint(gm->Timer - gm->time);
    if (const engine::Text* text = timer.get(); text && text->text != std::to_string(static_cast<int>(left))) return 0;
    if (const engine::GameObject* display = Combo.get(); display && display->activeSelf() != (gm->Combo > 1)) return 0;
    // Scaled seconds until the seconds shown change (the time left crosses the next half second).
    double until = (gm->Timer - gm->time) - (left - 0.5);
    if (const engine::GameObject* bar = timerBar.get()) {
        const auto* fill = bar->getComponentInChildren<engine::Image>();
        const float steps = fill ? barPixels(*bar, *fill) : 1.0f;
        const float share = barShare(gm->Timer, gm->time, barStep_);
        const float step = std::round(share * steps);
        if (bar->localScale().x != step / steps) return 0;
        if (barStep_ > 0 && step > 0 && gm->Timer > 0) {
            // The next time boundary below the time left.
            const float left = gm->Timer - gm->time, step = static_cast<float>(barStep_);
            until = std::min(until, static_cast<double>(left - (steppedLeft(left, step) - step)));
        } else if (step > 0 && gm->Timer > 0) {
            // The bar's next pixel, where the share crosses half a step below the one shown.
            until = std::min(until, static_cast<double>(gm->Timer) * (1 - (step - 0.5) / steps) - gm->time);
        }
    }
    if (left < 3) return 0;  // the warning sound and running out look at every frame
    if (!gm->isPlaying) return never;  // the clock stands
    return engine::Time::unscaledFor(until + 1e-4);
}
