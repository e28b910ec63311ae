// HomeMenu: the home scene's script. Sets up the home panels, keeps the music and sound buttons in step
// with GlobalValue, opens the outside links (from the build's links file, see game/links.h) and, for each
// mode button, records the mode and loads the play scene behind the loading overlay. Modes are named as
// the mode table names them (`OpenMode`); the six named operations open theirs. Lives with its scene; an
// unset panel or picture logs a line and the rest still works.
// ModeRecord: a label on a mode button showing that mode's stored level reached and best score.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class AsyncLoad;
}

class HomeMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> UI;
    engine::Ref<engine::GameObject> Classic;
    engine::Ref<engine::GameObject> Arcade;
    engine::Ref<engine::GameObject> Loading;
    // Placeholders; a field still holding one takes the links file's value when the script wakes.
    std::string faceBookLink = "your facebook link";
    std::string twitterLink = "your twitter link";
    std::string rateGameLink = "rate link";
    engine::Ref<engine::Image> Sound;
    engine::Picture soundOff, soundOn;
    engine::Ref<engine::Image> Music;
    engine::Picture musicOff, musicOn;

    // The mode of the table's entry with that name; an unknown name logs a line and opens nothing.
    void OpenMode(std::string name);
    void OpenClassicEasy();
    void OpenClassicMedium();
    void OpenClassicHard();
    void OpenArcadeNoMistake();
    void OpenArcadeExplosion();
    void OpenArcadeTimeChallenge();
    void Facebook();
    void Twitter();
    void RateGame();
    void TurnMusic();
    void TurnSound();
    // Desktop: Escape (or a back button) closes an open mode panel.
    void Back();

    // The play scene's load, once asked (tests, the driver).
    const std::shared_ptr<engine::AsyncLoad>& playLoad() const { return playLoad_; }

    void awake() override;
    void start() override;

    template <class B> static void reflect(B& b) {
        b.field("UI", &HomeMenu::UI)
            .field("Classic", &HomeMenu::Classic)
            .field("Arcade", &HomeMenu::Arcade)
            .field("Loading", &HomeMenu::Loading)
            .field("faceBookLink", &HomeMenu::faceBookLink)
            .field("twitterLink", &HomeMenu::twitterLink)
            .field("rateGameLink", &HomeMenu::rateGameLink)
            .field("Sound", &HomeMenu::Sound)
            .field("soundOff", &HomeMenu::soundOff)
            .field("soundOn", &HomeMenu::soundOn)
            .field("Music", &HomeMenu::Music)
            .field("musicOff", &HomeMenu::musicOff)
            .field("musicOn", &HomeMenu::musicOn)
            .operation("OpenMode", &HomeMenu::OpenMode)
            .operation("OpenClassicEasy", &HomeMenu::OpenClassicEasy)
            .operation("OpenClassicMedium", &HomeMenu::OpenClassicMedium)
            .operation("OpenClassicHard", &HomeMenu::OpenClassicHard)
            .operation("OpenArcadeNoMistake", &HomeMenu::OpenArcadeNoMistake)
            .operation("OpenArcadeExplosion", &HomeMenu::OpenArcadeExplosion)
            .operation("OpenArcadeTimeChallenge", &HomeMenu::OpenArcadeTimeChallenge)
            .operation("Facebook", &HomeMenu::Facebook)
            .operation("Twitter", &HomeMenu::Twitter)
            .operation("RateGame", &HomeMenu::RateGame)
            .operation("TurnMusic", &HomeMenu::TurnMusic)
            .operation("TurnSound", &HomeMenu::TurnSound)
            .operation("Back", &HomeMenu::Back);
    }

private:
    void LoadPlay();
    // At the run's first home screen: a level kept in play is opened again at once (paused), behind the
    // loading overlay.
    void ContinueLevelLeft();
    std::shared_ptr<engine::AsyncLoad> playLoad_;
};

class ModeRecord : public engine::Component {
public:
    std::string GameModeName;  // the mode's record prefix, as its play-scene branch names it
    engine::Ref<engine::Text> text;

    // Each time its panel opens, so a record written since shows.
    void onEnable() override;

    template <class B> static void reflect(B& b) {
        b.field("GameModeName", &ModeRecord::GameModeName).field("text", &ModeRecord::text);
    }
};
