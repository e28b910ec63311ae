// The world: the hidden scene root that owns every top-level object, the task scheduler, the queues of
// deferred destruction, the hooks run before drawing and the asset folders. One is current at a time
// (World::current()); the engine owns it, tests may make their own. Core code reaches the live scene only
// through it. Misuse (destroying the root, a null object) is ignored.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/task.h"

namespace engine {

class World {
public:
    World(std::string assetsDir, std::string soundDir);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    GameObject& sceneRoot() { return *sceneRoot_; }
    TaskScheduler& tasks() { return tasks_; }
    const std::string& assetsDir() const { return assetsDir_; }  // build.json, scenes/, templates/...
    const std::string& soundDir() const { return soundDir_; }    // generated clips

    // The frame's lifecycle passes over the live scene, each in hierarchy order. Start runs for every live
    // script before the first update; both walk the scripts that were live when the pass began.
    void runStartsAndUpdates();
    void runLateUpdates();
    void runGui();
    // Called before drawing each frame; the interface layer uses it to refresh layouts.
    std::vector<std::function<void()>>& beforeDraw() { return beforeDraw_; }
    void runBeforeDraw();

    void queueDestroy(GameObject* object, float delaySeconds);
    void queueDestroy(Component* component);
    // Moves delayed destructions that are due (scaled time) to the queue.
    void queueDueDestroys(double scaledTime);
    // Carries out queued destruction now (end of frame).
    void flushDestroyed();
    // Destroys every object of the scene at once, running their disable/destroy hooks.
    void clearScene();

    // Every component on active objects in hierarchy order (the update order).
    std::vector<Component*> liveComponents();

    // Unscaled seconds the live scripts (Component::quietFor; one not yet started asks for the next
    // frame) and the queued destruction can go without a frame. holder, when given, is set to the
    // script that asks soonest (null for destruction).
    double quietFor(double scaledTime, const Component** holder = nullptr);

private:
    // The live components each pass visits, in hierarchy order, kept until the hierarchy changes
    // (GameObject::hierarchyRevision): a still scene is not walked again every frame. A pass holds its
    // own copy, so a hook that reshapes the scene leaves the list it walks alone.
    struct LivePasses {
        struct Entry {
            Component* component;
            Ref<Component> handle;  // read instead of the pointer once the hierarchy has changed
        };
        uint64_t revision = 0;
        std::vector<Entry> unstarted, updates, lateUpdates, gui;
        // The entry's component, or null once it is gone.
        Component* get(const Entry& e) const {
            return revision == GameObject::hierarchyRevision() ? e.component : e.handle.get();
        }
    };
    std::shared_ptr<LivePasses> livePasses();
    void destroyNow(GameObject* object);
    void destroyComponentNow(Component* component);

    std::string assetsDir_;
    std::string soundDir_;
    std::unique_ptr<GameObject> sceneRoot_;
    TaskScheduler tasks_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::function<void()>> beforeDraw_;
    std::shared_ptr<LivePasses> live_;
    World* previous_ = nullptr;
};

}  // namespace engine
