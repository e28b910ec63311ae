// The level map: LevelSettings and LevelList (the per-entry records set in the scene) and
// LevelSelectionLogic, the map scene's script. At creation it reads the stored progress and the saved
// camera position, decides each entry's lock state and badge; every frame it tells taps from long
// presses and opens the tapped level's scene ("LV" + LevelIndex). By keys, each stop's button (taps pass
// it by: the map tells taps from drags) opens its level through OpenLevel, the current stop is the
// screen's default, and the camera follows the focused stop. Lives with the map scene. An entry
// without its pictures or renderers is reported once at map start and keeps what the scene drew.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/picture.h"
#include "engine/scene/asset_codecs.h"
#include "engine/ui/sprite_renderer.h"

class CameraControls;

struct LevelSettings {
    engine::Picture LevelUnlocked;
    engine::Picture LevelLocked;
    engine::Picture OneStar;
    engine::Picture TwoStars;
    engine::Picture ThreeStars;
};

struct LevelList {
    engine::Ref<engine::SpriteRenderer> LevelObject;
    engine::Ref<engine::SpriteRenderer> Stats;
    int LevelIndex = 0;
    bool unlocked = false;
    bool isFinished = false;
    int starsCount = 0;
    LevelSettings levelSettings;
};

template <>
struct engine::FieldCodec<LevelSettings> {
    static bool decode(const Json& j, LevelSettings& out, DecodeContext& context, std::string& problem);
    static Json encode(const LevelSettings& v);
};
template <>
struct engine::FieldCodec<LevelList> {
    static bool decode(const Json& j, LevelList& out, DecodeContext& context, std::string& problem);
    static Json encode(const LevelList& v);
};

class LevelSelectionLogic : public engine::Component {
public:
    std::vector<LevelList> levelList;
    engine::Vec2 touchPos;
    engine::Ref<CameraControls> cam;
    float touchTime = 0;
    float reactTime = 0.25f;  // fixed: a shorter press is a tap
    bool text = false;
    // The hold the camera's start was saved in (MapHold carries it to the other hold's places).
    bool startUpright = false;

    void awake() override;
    void update() override;

    // Opens the level of that index as a tap on its stop does: only an unlocked one.
    void OpenLevel(int levelIndex);
    // The current stop: the first unlocked, unfinished room, else the newest unlocked entry; null if none.
    const LevelList* currentEntry() const;

    // The scene name of a level ("LV" + index).
    static std::string sceneFor(int levelIndex) { return "LV" + std::to_string(levelIndex); }

    template <class B> static void reflect(B& b) {
        b.field("levelList", &LevelSelectionLogic::levelList)
            .field("touchPos", &LevelSelectionLogic::touchPos)
            .field("touchTime", &LevelSelectionLogic::touchTime)
            .field("text", &LevelSelectionLogic::text)
            .operation("OpenLevel", &LevelSelectionLogic::OpenLevel);
    }

private:
    void applyEntry(LevelList& entry, size_t position);
    bool open(const LevelList& entry);
    engine::Ref<engine::GameObject> followed_;  // the focused stop the camera was last sent to
};
