/*
 * Fills engine::Registry in one flat run of calls, without branches or a result. The engine's
 * types go in first, then the game's, each call pairing a C++ type, given as template argument,
 * with a text key. No component is attached to an object here; that comes later, when a scene
 * names one, so this has to run before the first such scene is built. The long include list
 * supplies the class behind each template argument.
 */
#include "app/script_registry.h"

#include "board/auto_destroy.h"
#include "board/board_fit.h"
#include "board/draw_line_effect.h"
#include "board/effect_lighning.h"
#include "board/handle_gameplay.h"
#include "board/hint_path.h"
#include "game/best_scores.h"
#include "game/tile_sets.h"
#include "game/device_setting.h"
#include "board/moving.h"
#include "board/pairo_item.h"
#include "engine/runtime/engine_components.h"
#include "engine/scene/registry.h"
#include "game/combo.h"
#include "game/floating_text.h"
#include "game/game_manager.h"
#include "game/game_mode_classic.h"
#include "game/game_mode_manager.h"
#include "game/gui_startgame.h"
#include "game/gui_success.h"
#include "game/panel_figures.h"
#include "game/reset.h"
#include "game/volume_setting.h"
#include "game/mode_statistics.h"
#include "game/mode_tip.h"
#include "game/gui_ui.h"
#include "game/focus_pause.h"
#include "game/idle_rest.h"
#include "game/hold_shows.h"
#include "game/key_hint.h"
#include "game/home_menu.h"
#include "game/keyboard_cursor.h"
#include "game/menu_manager.h"
#include "game/more_game.h"
#include "game/share_and_rate.h"
#include "game/sound_manager.h"
#include "game/ui_stars_manager.h"
#include "progress/camera_controls.h"
#include "progress/map_hold.h"
#include "progress/game_control.h"
#include "progress/level_selection_logic.h"
#include "progress/scene_loaders.h"
#include "scene_scripts/fps_display.h"
#include "scene_scripts/game_end.h"
#include "scene_scripts/inert.h"
#include "scene_scripts/map_highlight.h"
#include "scene_scripts/panel_switch.h"
#include "scene_scripts/records.h"
#include "scene_scripts/room.h"
#include "scene_scripts/room_turn.h"
#include "scene_scripts/status.h"
#include "scene_scripts/timers.h"
#include "ads/admobs.h"
#include "ads/adview.h"
#include "ads/ads_load.h"
#include "ads/android_review.h"
#include "ads/privacy_options.h"
#include "ads/gdpr_script.h"

namespace pairo {

// Adding a script takes two edits in this file: its header above and a line here. The key is a
// plain string the compiler does not compare with the type, so a misspelt one still builds.
void registerAllScripts() {
    using engine::Registry;
    // Covers the engine's own types, so a caller of this function need not register them
    // separately.
    engine::registerEngineComponents();
    // Board.
    Registry::add<PairoItem>("PairoItem");
    // BoardFit looks this type up on each tile: it asks whether the tile rests and rewrites
    // targetPos when the board turns or scales. A tile without it counts as resting.
    Registry::add<Moving>("Moving");
    // Shares its object with BoardFit, and each finds the other through getComponent. Gravity
    // depends on that: on a turned board Up, {0, 1}, becomes {-1, 0}.
    Registry::add<HandleGameplay>("HandleGameplay");
    Registry::add<BoardFit>("BoardFit");
    Registry::add<DrawLineEffect>("DrawLineEffect");
    Registry::add<HintPath>("HintPath");
    Registry::add<TileSetChoice>("TileSetChoice");
    Registry::add<FollowTileSet>("FollowTileSet");
    Registry::add<DeviceSetting>("DeviceSetting");
    Registry::add<BestScoreRecorder>("BestScoreRecorder");
    Registry::add<BestScoresTable>("BestScoresTable");
    Registry::add<EffectLighning>("EffectLighning");
    // Ends its object once the particle system found in start() is no longer alive, and does
    // nothing without one. AutoDestroy instead counts from awake(), 3 seconds unless
    // destroyAfterTime is set.
    Registry::add<ParticleAutoDestroy>("ParticleAutoDestroy");
    Registry::add<AutoDestroy>("AutoDestroy");
    // Key and class are spelled alike, as with EffectLighning. Scenes have to use the same
    // spelling, so changing a key means changing the scene data too.
    Registry::add<AudoRotate>("AudoRotate");
    // Game flow and screens.
    Registry::add<GameManager>("GameManager");
    // The one type here that needs a namespace in front; its key leaves PairoGame out.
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
    Registry::add<PanelFigures>("PanelFigures");
    // Home screen: mode choice, music and sound, links and share.
    Registry::add<HomeMenu>("HomeMenu");
    Registry::add<ModeRecord>("ModeRecord");
    Registry::add<ModeStatistics>("ModeStatistics");
    Registry::add<ModeTip>("ModeTip");
    Registry::add<HoldShows>("HoldShows");
    Registry::add<MoreGame>("MoreGame");
    Registry::add<ShareAndRate>("ShareAndRate");
    // Desktop play: keyboard cursor, default buttons, pause on focus loss.
    Registry::add<KeyboardCursor>("KeyboardCursor");
    Registry::add<FocusPause>("FocusPause");
    Registry::add<IdleRest>("IdleRest");
    Registry::add<KeyHint>("KeyHint");
    // Journey: level map, scene loaders, auxiliary scene scripts and the rooms.
    Registry::add<CameraControls>("CameraControls");
    Registry::add<MapHold>("MapHold");
    Registry::add<LevelSelectionLogic>("LevelSelectionLogic");
    Registry::add<GameControl>("GameControl");
    // The similar names in this group are separate keys, so a scene cannot swap LoadScene for
    // LoadNewScene or SceneLoader.
    Registry::add<LoadScene>("LoadScene");
    Registry::add<LoadMenu>("LoadMenu");
    Registry::add<SceneLoader>("SceneLoader");
    Registry::add<LoadingText>("LoadingText");
    Registry::add<Loading>("Loading");
    Registry::add<LoadLevel>("LoadLevel");
    Registry::add<LoadNewScene>("LoadNewScene");
    Registry::add<ButtonTimer>("ButtonTimer");
    Registry::add<GameOverTimer>("GameOverTimer");
    Registry::add<TextTimer>("TextTimer");
    Registry::add<WinTimer>("WinTimer");
    Registry::add<GameEnd>("GameEnd");
    Registry::add<DoorWin>("DoorWin");
    Registry::add<Collide>("Collide");
    Registry::add<MoneyUpdate>("MoneyUpdate");
    Registry::add<StatusControl>("StatusControl");
    Registry::add<UpgradeButton>("UpgradeButton");
    Registry::add<Statistic>("Statistic");
    // The group headings are only comments: this type's header lies under game/ and that of
    // PrivacyOptions under ads/, which changes nothing about their keys.
    Registry::add<Reset>("Reset");
    Registry::add<VolumeSetting>("VolumeSetting");
    Registry::add<PrivacyOptions>("PrivacyOptions");
    Registry::add<WinControl>("WinControl");
    Registry::add<FinishLevel>("FinishLevel");
    Registry::add<FPSDisplay>("FPSDisplay");
    Registry::add<SpawnEnemy>("SpawnEnemy");
    Registry::add<PanelSwitch>("PanelSwitch");
    Registry::add<MapHighlight>("MapHighlight");
    Registry::add<RoomCreature>("RoomCreature");
    Registry::add<RoomPlayer>("RoomPlayer");
    Registry::add<RoomControl>("RoomControl");
    Registry::add<RoomHazard>("RoomHazard");
    Registry::add<RoomTurn>("RoomTurn");
    Registry::add<RoomDoor>("RoomDoor");
    Registry::add<RoomClock>("RoomClock");
    // Ads and review.
    Registry::add<Admobs>("Admobs");
    Registry::add<GDPRScript>("GDPRScript");
    Registry::add<Adview>("Adview");
    Registry::add<AdsLoad>("AdsLoad");
    Registry::add<AndroidReview>("AndroidReview");
}

}  // namespace pairo
