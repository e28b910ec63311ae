// The scene loaders of the side scenes. Four drive a pulsing "Loading..." label (LoadScene, LoadMenu,
// SceneLoader, LoadingText): each starts once (at its first frame, at the first press or its button,
// or when the level map opens a level), then reads "LEVEL", waits 3 s and loads its scene asynchronously. Loading
// animates "LOADING" with growing dots; LoadLevel opens the level map when it starts; LoadNewScene
// offers two direct loads for buttons. All live with their scene (their tasks end with it). A scene
// the build list does not know is reported by the scene manager; the task then ends and the label
// keeps pulsing. A missing label is logged once and the loader works without it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

class LevelSelectionLogic;

// Ping-pong of t with length 1: rises from 0 to 1 over a second and falls back over the next.
float pingPong01(float t);

class PulsingLoader : public engine::Component {
public:
    bool loadScene = false;
    engine::Ref<engine::Text> loadingText;
    int levelx = 0;

    template <class B> static void reflect(B& b) {
        // Named with their types: the builder is the derived loader's.
        b.template field<bool>("loadScene", &PulsingLoader::loadScene)
            .template field<engine::Ref<engine::Text>>("loadingText", &PulsingLoader::loadingText)
            .template field<int>("levelx", &PulsingLoader::levelx);
    }

protected:
    // Switches to started: the label reads "Loading..." and the load task runs.
    void begin();
    // The label's alpha follows the running time.
    void pulse();
    // The scene to open once the wait is over; empty: open nothing.
    virtual std::string target() const { return "LV" + std::to_string(levelx); }
    engine::Task LoadTask();

private:
    bool labelMissingLogged_ = false;
};

class LoadScene : public PulsingLoader {
public:
    void update() override;
    template <class B> static void reflect(B& b) { PulsingLoader::reflect(b); }
};

class LoadMenu : public PulsingLoader {
public:
    void update() override;
    template <class B> static void reflect(B& b) { PulsingLoader::reflect(b); }

protected:
    std::string target() const override { return "LV1"; }
};

class SceneLoader : public PulsingLoader {
public:
    void update() override;
    // For a button (and so the keyboard): starts like a press; once started, nothing more.
    void Retry();
    template <class B> static void reflect(B& b) {
        PulsingLoader::reflect(b);
        b.operation("Retry", &SceneLoader::Retry);
    }
};

class LoadingText : public PulsingLoader {
public:
    engine::Ref<LevelSelectionLogic> Level;
    void update() override;
    template <class B> static void reflect(B& b) {
        b.field("Level", &LoadingText::Level);
        PulsingLoader::reflect(b);
    }

protected:
    // The level map has already started the load of the tapped level.
    std::string target() const override { return {}; }
};

class Loading : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    float time = 0.25f;
    void start() override;
    template <class B> static void reflect(B& b) { b.field("text", &Loading::text).field("time", &Loading::time); }

private:
    engine::Task Dots();
};

class LoadLevel : public engine::Component {
public:
    void start() override;
    template <class B> static void reflect(B&) {}
};

class LoadNewScene : public engine::Component {
public:
    void UpgradeRoom();
    void Tolevelselect();
    template <class B> static void reflect(B& b) {
        b.operation("UpgradeRoom", &LoadNewScene::UpgradeRoom).operation("Tolevelselect", &LoadNewScene::Tolevelselect);
    }
};
