#include "app/script_registry.h"

#include "board/auto_destroy.h"
#include "board/draw_line_effect.h"
#include "board/effect_lighning.h"
#include "board/handle_gameplay.h"
#include "board/moving.h"
#include "board/pairo_item.h"
#include "engine/engine_components.h"
#include "engine/scene/registry.h"
#include "game/combo.h"
#include "game/floating_text.h"
#include "game/game_manager.h"
#include "game/game_mode_classic.h"
#include "game/game_mode_manager.h"
#include "game/gui_startgame.h"
#include "game/gui_success.h"
#include "game/gui_ui.h"
#include "game/menu_manager.h"
#include "game/sound_manager.h"
#include "game/ui_stars_manager.h"

namespace pairo {

void registerAllScripts() {
    using engine::Registry;
    engine::registerEngineComponents();
    // Board.
    Registry::add<PairoItem>("PairoItem");
    Registry::add<Moving>("Moving");
    Registry::add<HandleGameplay>("HandleGameplay");
    Registry::add<DrawLineEffect>("DrawLineEffect");
    Registry::add<EffectLighning>("EffectLighning");
    Registry::add<ParticleAutoDestroy>("ParticleAutoDestroy");
    Registry::add<AutoDestroy>("AutoDestroy");
    Registry::add<AudoRotate>("AudoRotate");
    // Game flow and screens.
    Registry::add<GameManager>("GameManager");
    Registry::add<PairoGame::GameModeManager>("GameModeManager");
    Registry::add<GameMode_Classic>("GameMode_Classic");
    Registry::add<SoundManager>("SoundManager");
    Registry::add<Combo>("Combo");
    Registry::add<FloatingText>("FloatingText");
    Registry::add<UI_StarsManager>("UI_StarsManager");
    Registry::add<MenuManager>("MenuManager");
    Registry::add<GUI_UI>("GUI_UI");
    Registry::add<GUI_STARTGAME>("GUI_STARTGAME");
    Registry::add<GUI_Success>("GUI_Success");
}

}  // namespace pairo
