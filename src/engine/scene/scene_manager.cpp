/*
 * Turns requests for a scene into a switch of the world's live objects. Direct and asynchronous
 * requests only record what is wanted; endOfFrame() later hands one of them to switchTo(), while
 * loadNow() calls it on the spot. switchTo() reads and checks the whole scene file before it
 * clears the old scene, so a failed switch leaves that scene running. The names and indexes
 * accepted come from readBuildList(), which has to succeed before a load can. The static functions
 * forward to the installed manager.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/engine_thread.h"
#include "engine/core/installed.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/template_asset.h"

namespace engine {

// Keeps a reference, so the world must outlive the manager.
SceneManager::SceneManager(World& world) : world_(world) {}

bool SceneManager::readBuildList() {
    const std::string file = world_.assetsDir() + "/build.json";
    Json j;
    std::string problem;
    if (!readAssetJsonFile(file, world_.assetsDir(), j, problem)) {
        Log::error(problem);
        return false;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        Log::error(file + ": expected {\"scenes\": [names...]}");
        return false;
    }
    std::vector<std::string> list;
    for (const auto& s : j["scenes"]) {
        if (!s.is_string() || !Template::isPlainName(s.get<std::string>())) {
            Log::error(file + ": scene names must be plain names");
            return false;
        }
        list.push_back(s.get<std::string>());
    }
    // Replaced only after every entry has passed, so a failed read keeps the previous list. A
    // scene's build index is its position here.
    buildList_ = std::move(list);
    return true;
}

// The first match wins: with the list A, B, A, loading index 2 resolves to the name A, and
// activeIndex() then reports 0.
int SceneManager::indexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::nameOk(const std::string& name) const {
    if (indexOf(name) >= 0) return true;
    Log::error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return false;
}

void SceneManager::load(const std::string& name) {
    if (!nameOk(name)) return;
    // A later direct request overwrites an earlier one. A refused name returns above and leaves
    // all waiting requests as they were.
    pending_ = name;
    cancelAsync();
}

void SceneManager::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: out of range");
        return;
    }
    pending_ = buildList_[static_cast<size_t>(buildIndex)];
    cancelAsync();
}

void SceneManager::cancelAsync() {
    // A cancelled operation is never done: its scene is not the one the player gets.
    asyncPending_.clear();
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = name;
    // A refused load still returns an operation, one that never becomes done.
    if (!nameOk(name)) return op;
    // Runs only once the name is accepted, so a refused request doesn't cancel the one already
    // waiting. It also keeps the list at one operation at most.
    cancelAsync();  // the newest request wins
    asyncPending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: out of range");
        return std::make_shared<AsyncLoad>();
    }
    return loadAsync(buildList_[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::loadNow(const std::string& name) {
    assertEngineAccess();
    if (!nameOk(name)) return false;
    // Waiting asynchronous loads are dropped even if the switch then fails. A direct request in
    // pending_ stays and is carried out by the next endOfFrame().
    cancelAsync();
    return switchTo(name);
}

bool SceneManager::switchTo(const std::string& name) {
    const std::string file = world_.assetsDir() + "/scenes/" + name + ".json";
    Json j;
    std::string problem;
    if (!readAssetJsonFile(file, world_.assetsDir(), j, problem)) {
        Log::error("scene " + name + ": " + problem);
        return false;
    }
    if (!j.is_object() || !j.contains("objects")) {
        Log::error(file + ": expected {\"objects\": [...]}");
        return false;
    }
    SceneBuilder builder(file, world_.assetsDir());
    auto roots = builder.buildList(j["objects"]);
    // The error text decides, not the number of roots: an empty "objects" list is a valid scene.
    if (!builder.error().empty()) {
        Log::error(builder.error());
        return false;
    }
    // A scene without "clearColor" gets this default, not the previous scene's colour.
    Color clear = Color::hex(0x0E3B43);
    if (j.contains("clearColor")) {
        DecodeContext plain;
        if (!FieldCodec<Color>::decode(j["clearColor"], clear, plain, problem)) {
            Log::error(file + ": clearColor: " + problem);
            return false;
        }
    }
    // Without this key the current frame rate stays. 60.0 is refused because it isn't stored as an
    // integer, and the range is checked as long long, before the narrowing to int.
    if (j.contains("targetFrameRate")) {
        const Json& fps = j["targetFrameRate"];
        if (!fps.is_number_integer() || fps.get<long long>() < 1 || fps.get<long long>() > 1000) {
            Log::error(file + ": targetFrameRate: expected a whole number of frames per second from 1 to 1000");
            return false;
        }
        Time::setTargetFrameRate(static_cast<int>(fps.get<long long>()));
    }
    // Nothing from here on is refused. Name, index and colour are set before goLive(), so creation
    // hooks already see the new scene as the active one.
    world_.clearScene();
    activeName_ = name;
    activeIndex_ = indexOf(name);
    clearColor_ = clear;
    SceneBuilder::goLive(std::move(roots), nullptr);
    return true;
}

void SceneManager::endOfFrame() {
    // An async load waits two frame boundaries, then switches (unless a direct load came first).
    // A direct load takes this boundary; a ready async load then waits for the next one.
    for (auto& op : asyncPending_) ++op->framesWaited_;
    if (!pending_.empty()) {
        const std::string target = pending_;
        // Cleared before the switch, so a load requested by a hook during it survives until the
        // next boundary.
        pending_.clear();
        // Not loadNow: an asynchronous load asked for after this direct one still stands.
        switchTo(target);
        return;
    }
    // An operation counts 1 at its first boundary and 2 at its second, where it switches. If a
    // direct load takes the second, it arrives here with 3, hence >= and not ==.
    auto ready = std::find_if(asyncPending_.begin(), asyncPending_.end(),
                              [](const std::shared_ptr<AsyncLoad>& op) { return op->framesWaited_ >= 2; });
    if (ready == asyncPending_.end()) return;
    // Own share of the operation: the erase, or a hook that cancels loads during the switch, can't
    // free it before done_ is set.
    std::shared_ptr<AsyncLoad> op = *ready;
    asyncPending_.erase(ready);
    // Done only when the scene really switched; a broken file leaves it pending for good (logged).
    if (switchTo(op->scene_)) op->done_ = true;
}

namespace {
SceneManager* installed(const char* what) {
    assertEngineAccess();
    SceneManager* scenes = Installed<SceneManager>::get();
    if (!scenes) Log::error(std::string("SceneManager::") + what + ": no scene manager");
    return scenes;
}
}  // namespace

void SceneManager::loadScene(const std::string& name) {
    if (SceneManager* s = installed("loadScene")) s->load(name);
}
void SceneManager::loadScene(int buildIndex) {
    if (SceneManager* s = installed("loadScene")) s->load(buildIndex);
}
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    SceneManager* s = installed("loadSceneAsync");
    return s ? s->loadAsync(name) : std::make_shared<AsyncLoad>();
}
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    SceneManager* s = installed("loadSceneAsync");
    return s ? s->loadAsync(buildIndex) : std::make_shared<AsyncLoad>();
}
int SceneManager::activeSceneIndex() {
    // Doesn't go through installed(), so asking without a manager gives -1 and logs nothing.
    assertEngineAccess();
    SceneManager* s = Installed<SceneManager>::get();
    return s ? s->activeIndex() : -1;
}
std::string SceneManager::activeSceneName() {
    assertEngineAccess();
    SceneManager* s = Installed<SceneManager>::get();
    return s ? s->activeName() : std::string();
}

}  // namespace engine
