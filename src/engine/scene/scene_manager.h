// Scenes: the build list (assets/build.json), loading by name or build index, directly (switch at the
// end of the frame) or asynchronously (a done flag; switch at a later frame boundary). A switch destroys
// every object of the old scene, running their disable and destroy hooks, and then creates the new one.
// An unknown scene, or a file with a fault, logs an error and loads nothing. An accepted direct load, or a
// newer asynchronous one, cancels every pending asynchronous load (its operation then never becomes done).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class World;

class AsyncLoad {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.9f * framesWaited_ / 2.0f; }
    const std::string& scene() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    int framesWaited_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    // Loads into world, from its assets folder.
    explicit SceneManager(World& world);

    // Reads assets/build.json; false (with an error line) when missing or broken.
    bool readBuildList();
    const std::vector<std::string>& buildList() const { return buildList_; }
    int indexOf(const std::string& name) const;

    // Requests; carried out by endOfFrame().
    void load(const std::string& name);
    void load(int buildIndex);
    // Never null: a refused load answers an operation that never becomes done.
    std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);
    std::shared_ptr<AsyncLoad> loadAsync(int buildIndex);
    // Switches at once (start-up, the driver). False when unknown or broken; the old scene then stays.
    bool loadNow(const std::string& name);
    void endOfFrame();
    // A load is waiting for a frame boundary.
    bool busy() const { return !pending_.empty() || !asyncPending_.empty(); }

    int activeIndex() const { return activeIndex_; }
    const std::string& activeName() const { return activeName_; }
    Color clearColor() const { return clearColor_; }

    // Static facade for scripts (the installed scene manager; without one, a logged refusal).
    static void loadScene(const std::string& name);
    static void loadScene(int buildIndex);
    static std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    static int activeSceneIndex();
    static std::string activeSceneName();

private:
    bool nameOk(const std::string& name) const;
    void cancelAsync();
    bool switchTo(const std::string& name);
    World& world_;
    std::vector<std::string> buildList_;
    std::string pending_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncPending_;
    int activeIndex_ = -1;
    std::string activeName_;
    Color clearColor_ = Color::hex(0x0E3B43);
};

}  // namespace engine
