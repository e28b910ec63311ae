/*
 * Owns the scene root and the subsystems and advances them one frame per step. A step moves the
 * clocks, dispatches input, runs start, update, waiting tasks, triggers and lateUpdate, then draws
 * and carries out the queued destruction. Hooks may change the scene at nearly any point, so walks
 * hold Ref handles and test each one again before use. Destruction asked for through queueDestroy
 * waits in queues that flushDestroyed empties near the end of the frame.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/trigger_world.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/services.h"
#include "engine/ui/pointer_dispatch.h"

namespace engine {
namespace {
Engine*& currentEngine() {
    static Engine* e = nullptr;
    return e;
}
std::vector<Ref<Component>> liveHandles(Engine& engine) {
    std::vector<Component*> live = engine.liveComponents();
    return {live.begin(), live.end()};
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    // Engines nest: the newest is current and its destructor puts the previous one back, so they
    // must be destroyed in reverse order of creation.
    previous_ = currentEngine();
    currentEngine() = this;
    Time::state() = TimeState{};
    sceneRoot_.reset(new GameObject());
    sceneRoot_->name_ = "";
    sceneRoot_->isSceneRoot_ = true;
    sceneRoot_->live_ = true;
    input_ = std::make_unique<Input>();
    physics_ = std::make_unique<Physics2D>();
    triggers_ = std::make_unique<TriggerWorld>();
    audio_ = makeHeadlessAudio();
    services_ = makeHeadlessServices("com.pairo.game");
    scenes_ = std::make_unique<SceneManager>(*this);
    renderer_ = makeHeadlessRenderer({1920, 1080});
}

Engine::~Engine() {
    // The scene goes first, while current() still returns this engine for the destroy hooks that
    // ask for it.
    clearScene();
    tasks_.clear();
    sceneRoot_.reset();
    currentEngine() = previous_;
}

Engine& Engine::current() {
    assert(currentEngine() && "no engine");
    return *currentEngine();
}

bool Engine::exists() { return currentEngine() != nullptr; }

void Engine::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
void Engine::setAudio(std::unique_ptr<AudioSystem> audio) {
    // A null leaves the audio system already in place, so audio_ is not emptied from here.
    if (audio) audio_ = std::move(audio);
}
void Engine::setServices(std::unique_ptr<Services> services) {
    if (services) services_ = std::move(services);
}

// Walks the tree depth first, parents before children. An inactive object hides its whole subtree,
// but disabled components are listed, so callers check isActiveAndEnabled themselves.
std::vector<Component*> Engine::liveComponents() {
    std::vector<Component*> out;
    std::vector<GameObject*> stack{sceneRoot_.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->active_) continue;
        for (auto& c : o->components_) out.push_back(c.get());
        // Pushed in reverse because the stack hands back the last one first: children A, B go in
        // as B, A and come out as A, B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

void Engine::step(double dt) {
    TimeState& t = Time::state();
    // A negative step counts as zero, so unscaledTime does not run backwards. With dt 0.02 and
    // timeScale 0.5, deltaTime becomes 0.01 while unscaledDeltaTime stays 0.02.
    if (dt < 0) dt = 0;
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.deltaTime = static_cast<float>(dt * t.timeScale);
    t.unscaledTime += dt;
    t.scaledTime += dt * t.timeScale;
    // Without a window real time follows the simulated steps.
    if (config_.headless) t.realTime = t.unscaledTime;
    ++t.frameCount;

    input_->beginFrame(input_->takeInjected(), Viewport::letterbox(renderer_->outputSize()));
    dispatchPointer(*this);

    // Start runs for every live script before the first update of the frame. The walks hold handles, not
    // pointers: a hook that switches the scene at once frees the scripts still ahead in the walk.
    std::vector<Ref<Component>> live = liveHandles(*this);
    for (auto& ref : live) {
        Component* c = ref.get();
        if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled() && !c->destroyQueued_) {
            // Set before the call, since start may free the component and c must not be touched
            // afterwards.
            c->started_ = true;
            c->start();
        }
    }
    for (auto& ref : live) {
        Component* c = ref.get();
        if (c && c->started_ && c->isActiveAndEnabled() && !c->destroyQueued_) c->update();
    }

    tasks_.resumeWaiting(t.scaledTime, t.frameCount);
    triggers_->step();

    // Taken afresh, because updates, tasks and triggers may have changed the scene. A component
    // created since the start pass is not started yet, so it is passed over until the next frame.
    live = liveHandles(*this);
    for (auto& ref : live) {
        Component* c = ref.get();
        if (c && c->started_ && c->isActiveAndEnabled() && !c->destroyQueued_) c->lateUpdate();
    }

    draw();
    tasks_.resumeEndOfFrame();
    audio_->update(t.unscaledTime);

    // Delayed destruction counts scaled time.
    for (auto& d : delayed_)
        if (d.object && t.scaledTime + 1e-7 >= d.at) destroyQueue_.push_back(d.object);
    // The same test as the loop above, so entries just queued and those whose object is already
    // gone leave together. The tolerance absorbs rounding in the summed clock: ten steps of 0.1
    // add up to slightly under 1, yet a delay of 1 second is met.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [&](const DelayedDestroy& d) { return !d.object || t.scaledTime + 1e-7 >= d.at; }),
                   delayed_.end());
    flushDestroyed();
    scenes_->endOfFrame();
}

void Engine::draw() {
    for (auto& hook : beforeDraw_) hook();
    renderer_->beginFrame(scenes_->clearColor());
    drawScene(*this);
    for (auto& ref : liveHandles(*this)) {
        Component* c = ref.get();
        if (c && c->started_ && c->isActiveAndEnabled()) c->onGui();
    }
    renderer_->endFrame();
}

void Engine::queueDestroy(GameObject* object, float delaySeconds) {
    if (!object || object->isSceneRoot_) return;
    if (delaySeconds > 0) {
        // destroyQueued_ stays unset here, so a later call without delay can still destroy the
        // object sooner. With timeScale 0 the delay does not run down.
        delayed_.push_back({object, Time::state().scaledTime + delaySeconds});
        return;
    }
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::queueDestroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    // From here on the start, update and lateUpdate passes skip the component, though it is freed
    // only at the flush.
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void Engine::flushDestroyed() {
    // Hooks may queue more; keep going until nothing is left.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // Moved to a local first, so a hook that queues more adds to the emptied member and not to
        // the list being walked. An object queued twice is harmless: its second handle reads null.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) destroyComponentNow(c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) destroyNow(o);
    }
}

namespace {
// Runs onDestroy on the object's own components before its children's, and only on those that have
// awoken.
void runDestroyHooks(GameObject* object) {
    for (auto& ref : object->componentRefs())
        if (Component* c = ref.get(); c && c->awoken()) c->onDestroy();
    // Handles, and only children still below: a hook may re-parent or destroy a sibling.
    std::vector<Ref<GameObject>> kids;
    for (size_t i = 0; i < object->childCount(); ++i) kids.emplace_back(object->child(i));
    for (auto& ref : kids)
        if (GameObject* child = ref.get(); child && child->parent() == object) runDestroyHooks(child);
}
void collectSubtree(const GameObject* object, std::vector<const GameObject*>& out) {
    out.push_back(object);
    for (size_t i = 0; i < object->childCount(); ++i) collectSubtree(object->child(i), out);
}
}  // namespace

void Engine::destroyNow(GameObject* object) {
    // Disable hooks come before destroy hooks, and both run while the object is still attached to
    // its parent.
    object->runDeactivation();
    runDestroyHooks(object);
    // Tasks a destroy hook may have started on the dying subtree end with it.
    std::vector<const GameObject*> subtree;
    // Collected after the hooks, so a child they moved elsewhere keeps its tasks.
    collectSubtree(object, subtree);
    tasks_.cancelForObjects(subtree);
    std::unique_ptr<GameObject> owned = object->detach();
    owned.reset();
}

void Engine::destroyComponentNow(Component* component) {
    GameObject& owner = component->gameObject();
    // An awoken component gets onDisable before onDestroy, but only if its last onEnable is still
    // unanswered.
    if (component->awoken_) component->deliverDisable();
    if (component->awoken_) component->onDestroy();
    tasks_.stopAll(*component);
    auto& list = owner.components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component) {
            // Held outside the list while the slot is erased, so the destructor runs once the list
            // is whole again.
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            break;
        }
}

void Engine::clearScene() {
    // Destroy hooks may create new roots, so the pass repeats until none remain, at most 16 times.
    for (int round = 0; round < 16 && !sceneRoot_->children_.empty(); ++round) {
        std::vector<Ref<GameObject>> roots;
        for (size_t i = 0; i < sceneRoot_->childCount(); ++i) roots.emplace_back(sceneRoot_->child(i));
        // Handles: a destroy hook may re-parent or destroy other roots.
        for (auto& ref : roots) {
            GameObject* root = ref.get();
            if (!root || root->parent_ != sceneRoot_.get()) continue;
            // Marked first, so a hook that calls queueDestroy on this root without delay adds
            // nothing to the queue.
            root->destroyQueued_ = true;
            destroyNow(root);
        }
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayed_.clear();
    flushDestroyed();
}

}  // namespace engine
