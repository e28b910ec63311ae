/*
 * Colours the success panel's stars once, from the numberStar that UI_StarsManager holds at that
 * moment. start() dims all three before lighting the earned ones, so the colours saved in the
 * scene do not show through.
 */
#include "game/gui_success.h"

#include "engine/core/find.h"
#include "engine/core/log.h"
#include "game/ui_stars_manager.h"

namespace {

void tint(const engine::Ref<engine::Image>& star, engine::Color color) {
    if (engine::Image* image = star.get()) image->color = color;
}

}  // namespace

void GUI_Success::start() {
    tint(Star1, colorDisable);
    tint(Star2, colorDisable);
    tint(Star3, colorDisable);
    int count = 0;
    if (UI_StarsManager* stars = engine::findFirst<UI_StarsManager>()) count = stars->numberStar;
    else engine::Log::error("GUI_Success: no UI_StarsManager in the scene, one star is shown");
    // A finished level always earns at least its first star.
    tint(Star1, colorEnable);
    if (count == 2 || count == 3) tint(Star2, colorEnable);
    if (count == 3) {
        tint(Star3, colorEnable);
        // Nothing here lowers the alpha, so below three stars the notice keeps the scene's value.
        if (engine::CanvasGroup* group = reward.get()) group->alpha = 1;
    }
}
