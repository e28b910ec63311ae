/*
 * Runs the home screen: its panels, the music and sound switches, the outside links and the way
 * into the play scene. Choosing a mode and returning to a level left in play both set
 * GlobalValue's mode first and then go through LoadPlay, whose kept handle stops a second load. A
 * returning level travels in LevelSnapshot::pending(), where the play scene's mode branch picks it
 * up. ModeRecord is a separate component that writes one mode's progress into a label.
 */
#include "game/home_menu.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/global_value.h"
#include "game/level_snapshot.h"
#include "game/links.h"
#include "game/sound_manager.h"
#include "shared/game_mode.h"

namespace {

void show(const engine::Ref<engine::GameObject>& panel, const char* name, bool on) {
    if (engine::GameObject* object = panel.get()) object->setActive(on);
    else engine::Log::error(std::string("HomeMenu: panel ") + name + " is not set in the scene");
}

bool shown(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* object = panel.get();
    return object && object->activeSelf();
}

// Without a SoundManager an empty clip is passed, so callers need no check of their own.
void click() {
    SoundManager* sm = SoundManager::instance.get();
    SoundManager::PlaySfx(sm ? sm->soundClick : engine::AudioClip{});
}

void setPicture(const engine::Ref<engine::Image>& button, const engine::Picture& picture) {
    if (engine::Image* image = button.get()) image->picture = picture;
}

// Replaces only a field that still holds its placeholder text; a link set in the scene is kept.
void fillPlaceholder(std::string& field, const char* placeholder, const std::string& fromFile) {
    if (field == placeholder) field = fromFile;
}

}  // namespace

void HomeMenu::awake() {
    show(UI, "UI", true);
    show(Classic, "Classic", false);
    show(Arcade, "Arcade", false);
    show(Loading, "Loading", false);
    const Links links = Links::current();
    fillPlaceholder(faceBookLink, "your facebook link", links.faceBookLink);
    fillPlaceholder(twitterLink, "your twitter link", links.twitterLink);
    fillPlaceholder(rateGameLink, "rate link", links.rateGameLink);
}

void HomeMenu::start() {
    setPicture(Music, GlobalValue::isMusic ? musicOn : musicOff);
    SoundManager::setMusicVolume(GlobalValue::isMusic ? 1.0f : 0.0f);
    setPicture(Sound, GlobalValue::isSound ? soundOn : soundOff);
    ContinueLevelLeft();
}

// A level left in play (a reload, a discarded tab, a closed window) is an interruption, not a choice:
// the run's first home screen goes straight back into it, paused, where the pause panel offers Resume,
// Retry and Home.
void HomeMenu::ContinueLevelLeft() {
    if (playLoad_ || GlobalValue::levelLeftLooked) return;
    // Set before the lookup, so a run that finds nothing does not look again when the player comes
    // back to the home screen.
    GlobalValue::levelLeftLooked = true;
    std::optional<LevelSnapshot> left = LevelSnapshot::kept();
    if (!left) return;
    const PairoGame::ModeEntry* mode = PairoGame::ModeTable::current().find(left->mode);
    if (!mode) return;  // kept() names only modes of the table
    engine::Log::info("Back to level " + std::to_string(left->level) + " of " + mode->title + ", left in play");
    GlobalValue::Mode(mode->mode);
    // The move comes after the last reads of the snapshot. It must be in place before the load,
    // because GameMode_Classic::start takes it from here and checks its mode and level against the
    // stored record.
    LevelSnapshot::pending() = std::move(left);
    LoadPlay();
}

void HomeMenu::Back() {
    // With neither panel open there is nothing to go back from, so not even the click is heard.
    if (!shown(Classic) && !shown(Arcade)) return;
    click();
    show(Classic, "Classic", false);
    show(Arcade, "Arcade", false);
}

void HomeMenu::OpenClassicEasy() { OpenMode("ClassicEasy"); }
void HomeMenu::OpenClassicMedium() { OpenMode("ClassicMedium"); }
void HomeMenu::OpenClassicHard() { OpenMode("ClassicHard"); }
void HomeMenu::OpenArcadeNoMistake() { OpenMode("NoMistake"); }
void HomeMenu::OpenArcadeExplosion() { OpenMode("Explosion"); }
void HomeMenu::OpenArcadeTimeChallenge() { OpenMode("TimeChallenge"); }

// Looks the name up in the mode table before changing anything: an unknown name logs an error and
// leaves the chosen mode and the screen as they were.
void HomeMenu::OpenMode(std::string name) {
    // A second press while the play scene loads would only start the same load again.
    if (playLoad_) return;
    const PairoGame::ModeEntry* mode = PairoGame::ModeTable::current().find(name);
    if (!mode) {
        engine::Log::error("HomeMenu.OpenMode: no mode \"" + name + "\" in the mode table");
        return;
    }
    click();
    GlobalValue::Mode(mode->mode);
    LoadPlay();
}

void HomeMenu::LoadPlay() {
    show(Loading, "Loading", true);
    // The handle doubles as the "already loading" mark that OpenMode and ContinueLevelLeft test.
    playLoad_ = engine::SceneManager::loadSceneAsync("play");
}

void HomeMenu::Facebook() {
    click();
    Links::open(faceBookLink, "HomeMenu.Facebook");
}

void HomeMenu::Twitter() { Links::open(twitterLink, "HomeMenu.Twitter"); }

void HomeMenu::RateGame() {
    click();
    Links::open(rateGameLink, "HomeMenu.RateGame");
}

void HomeMenu::TurnMusic() {
    click();
    GlobalValue::isMusic = !GlobalValue::isMusic;
    setPicture(Music, GlobalValue::isMusic ? musicOn : musicOff);
    // Switching music off here means volume 0, the same mapping start() applies, so the button's
    // picture and what is heard agree.
    SoundManager::setMusicVolume(GlobalValue::isMusic ? 1.0f : 0.0f);
}

// Unlike the in-game button, the click comes after the change: switching sound on is heard, off is not.
void HomeMenu::TurnSound() {
    GlobalValue::isSound = !GlobalValue::isSound;
    setPicture(Sound, GlobalValue::isSound ? soundOn : soundOff);
    SoundManager::setSoundVolume(GlobalValue::isSound ? 1.0f : 0.0f);
    click();
}

// Reads the record each time the object is enabled, so a panel opened again shows the current
// figures. A mode name missing from the table is only logged; the label is still filled, with
// whatever is stored under that name.
void ModeRecord::onEnable() {
    engine::Text* label = text.get();
    if (!label) {
        engine::Log::error("ModeRecord " + GameModeName + ": text is not set in the scene");
        return;
    }
    bool known = false;
    for (const PairoGame::ModeEntry& e : PairoGame::ModeTable::current().entries()) known |= e.record == GameModeName;
    if (!known) engine::Log::error("ModeRecord " + GameModeName + ": no mode of the table keeps its records so");
    const int reach = GlobalValue::Reach(GameModeName);
    const int best = GlobalValue::HighScore(GameModeName);
    // The two escaped bytes are a middle dot in UTF-8, giving for example "Level 4  ·  Best 1200".
    // The spaces after them also end the hex escape, which would otherwise swallow the "Be" of
    // "Best" as further digits.
    label->text = "Level " + std::to_string(reach) + "  \xC2\xB7  Best " + std::to_string(best);
}
