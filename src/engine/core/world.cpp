/*
 * Runs the life of a scene: it walks the active objects, calls the start, update, late update and
 * GUI hooks of their scripts, and destroys objects and components on request. The passes share one
 * cached set of component lists, rebuilt when the hierarchy revision changes. Destruction is
 * normally two-step: requests wait in queues, delayed ones first in a timed list, until a flush
 * runs the disable and destroy hooks and frees the memory. Clearing the scene skips the queues and
 * destroys the roots directly.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/core/engine_thread.h"
#include "engine/core/time.h"

namespace engine {
namespace {
World*& currentWorld() {
    static World* w = nullptr;
    return w;
}

// Parents get their destroy hooks before their children, and components that never awoke get none.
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

// Worlds nest like a stack: each remembers the one it replaced and the destructor puts that one
// back, so they must be destroyed in reverse order of creation.
World::World(std::string assetsDir, std::string soundDir)
    : assetsDir_(std::move(assetsDir)), soundDir_(std::move(soundDir)) {
    previous_ = currentWorld();
    currentWorld() = this;
    sceneRoot_.reset(new GameObject());
    sceneRoot_->name_ = "";
    sceneRoot_->isSceneRoot_ = true;
    sceneRoot_->live_ = true;
    GameObject::reshaped();
}

World::~World() {
    // Comes first because the destroy hooks may still need this world to be current, and
    // destroyNow() uses the scheduler.
    clearScene();
    tasks_.clear();
    sceneRoot_.reset();
    currentWorld() = previous_;
}

World& World::current() {
    assertEngineAccess();
    assert(currentWorld() && "no world");
    return *currentWorld();
}

bool World::exists() { return currentWorld() != nullptr; }

std::vector<Component*> World::liveComponents() {
    std::vector<Component*> out;
    std::vector<GameObject*> stack{sceneRoot_.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // An inactive object hides its whole subtree, since its children are never pushed.
        if (!o->active_) continue;
        for (auto& c : o->components_) out.push_back(c.get());
        // Pushed in reverse so the first child is popped first: for children A and B the stack
        // gets B, then A, and all of A's subtree is visited before B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

std::shared_ptr<World::LivePasses> World::livePasses() {
    if (live_ && live_->revision == GameObject::hierarchyRevision()) return live_;
    auto passes = std::make_shared<LivePasses>();
    passes->revision = GameObject::hierarchyRevision();
    for (Component* c : liveComponents()) {
        const LivePasses::Entry entry{c, Ref<Component>(c)};
        if (!c->started_) passes->unstarted.push_back(entry);
        if (c->hasHook(ComponentType::hookUpdate)) passes->updates.push_back(entry);
        if (c->hasHook(ComponentType::hookLateUpdate)) passes->lateUpdates.push_back(entry);
        if (c->hasHook(ComponentType::hookGui)) passes->gui.push_back(entry);
    }
    live_ = passes;
    return passes;
}

// The passes walk the scripts that were live when they began; a hook that switches the scene at once
// frees scripts still ahead in the walk, which then read as null.
void World::runStartsAndUpdates() {
    const std::shared_ptr<LivePasses> live = livePasses();
    for (auto& entry : live->unstarted) {
        Component* c = live->get(entry);
        if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled() && !c->destroyQueued_) {
            // Set before the call, so a pass begun from within start() would not start the script
            // again.
            c->started_ = true;
            c->start();
        }
    }
    // Started ones need no second look while this list stands.
    if (live == live_ && live->revision == GameObject::hierarchyRevision())
        std::erase_if(live->unstarted, [&](const LivePasses::Entry& e) { return e.component->started_; });
    // A script started just above gets its first update in this same pass; one created by a
    // start() is not in this list and waits for the next pass.
    for (auto& entry : live->updates) {
        Component* c = live->get(entry);
        if (c && c->started_ && c->isActiveAndEnabled() && !c->destroyQueued_) c->update();
    }
}

void World::runLateUpdates() {
    // Fetched afresh, so scripts created during the updates may be listed here, but the started_
    // test holds them back until their start has run.
    const std::shared_ptr<LivePasses> live = livePasses();
    for (auto& entry : live->lateUpdates) {
        Component* c = live->get(entry);
        if (c && c->started_ && c->isActiveAndEnabled() && !c->destroyQueued_) c->lateUpdate();
    }
}

void World::runGui() {
    const std::shared_ptr<LivePasses> live = livePasses();
    for (auto& entry : live->gui) {
        Component* c = live->get(entry);
        // Unlike the updates, this does not test destroyQueued_: a component waiting for the flush
        // still gets its GUI call.
        if (c && c->started_ && c->isActiveAndEnabled()) c->onGui();
    }
}

double World::quietFor(double scaledTime, const Component** holder) {
    double quiet = std::numeric_limits<double>::infinity();
    const Component* soonest = nullptr;
    const std::shared_ptr<LivePasses> live = livePasses();
    for (auto& entry : live->unstarted) {
        const Component* c = live->get(entry);
        // The same test as in runStartsAndUpdates(), so a frame is asked for only when that pass
        // would really start something.
        if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled() && !c->destroyQueued_) {
            quiet = 0;
            soonest = c;
            break;
        }
    }
    for (const auto* list : {&live->updates, &live->lateUpdates})
        for (size_t i = 0; quiet > 0 && i < list->size(); ++i) {
            const Component* c = live->get((*list)[i]);
            if (!c || !c->started_ || !c->isActiveAndEnabled() || c->destroyQueued_) continue;
            // Strictly less, so on a tie the first script found stays the holder, and one that
            // answers infinity never becomes it.
            if (const double q = c->quietFor(); q < quiet) {
                quiet = q;
                soonest = c;
            }
        }
    if (holder) *holder = soonest;
    if (quiet <= 0) return 0;
    if (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        if (holder) *holder = nullptr;
        return 0;
    }
    // The 1e-7 matches the tolerance in queueDueDestroys(), so a frame at the promised moment
    // finds the entry due. With at = 5 and scaledTime = 3, 1.9999999 scaled seconds remain, which
    // are then converted to unscaled ones.
    for (const DelayedDestroy& d : delayed_)
        if (d.object && Time::unscaledFor(d.at - 1e-7 - scaledTime) < quiet) {
            quiet = Time::unscaledFor(d.at - 1e-7 - scaledTime);
            if (holder) *holder = nullptr;
        }
    return quiet;
}

void World::runBeforeDraw() {
    for (auto& hook : beforeDraw_) hook();
}

void World::queueDestroy(GameObject* object, float delaySeconds) {
    if (!object || object->isSceneRoot_) return;
    // A delayed object is not marked as queued, so a later call without delay can still destroy it
    // sooner. At scaled time 10 a delay of 2.5 falls due at 12.5; zero or a negative delay queues
    // at once.
    if (delaySeconds > 0) {
        delayed_.push_back({object, Time::state().scaledTime + delaySeconds});
        return;
    }
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void World::queueDestroy(Component* component) {
    if (!component || component->destroyQueued_) return;
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void World::queueDueDestroys(double scaledTime) {
    // An object may enter the queue twice this way; the first destruction frees it and the second
    // handle then reads null in the flush.
    for (auto& d : delayed_)
        if (d.object && scaledTime + 1e-7 >= d.at) destroyQueue_.push_back(d.object);
    std::erase_if(delayed_, [&](const DelayedDestroy& d) { return !d.object || scaledTime + 1e-7 >= d.at; });
}

void World::flushDestroyed() {
    // Hooks may queue more; keep going until nothing is left.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // Moved to a local list because the hooks run below may append to the member while the
        // loop walks. Components go before objects, so one queued along with its owner is handled
        // while the owner still exists.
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

void World::destroyNow(GameObject* object) {
    object->runDeactivation();
    runDestroyHooks(object);
    // Tasks a destroy hook may have started on the dying subtree end with it.
    std::vector<const GameObject*> subtree;
    // Gathered after the hooks, which may have moved children in or out; the raw pointers hold
    // because nothing is freed before the cancel.
    collectSubtree(object, subtree);
    tasks_.cancelForObjects(subtree);
    std::unique_ptr<GameObject> owned = object->detach();
    owned.reset();
}

void World::destroyComponentNow(Component* component) {
    GameObject& owner = component->gameObject();
    if (component->awoken_) component->deliverDisable();
    if (component->awoken_) component->onDestroy();
    tasks_.stopAll(*component);
    owner.watchTransform(component, false);
    auto& list = owner.components_;
    // Searched only now, since the hooks above may have added or removed components and shifted
    // the positions.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component) {
            // Keeps the component alive until it is out of the list, so its destructor runs after
            // the erase.
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            break;
        }
}

void World::clearScene() {
    // Destroy hooks may create new top-level objects, so the roots are listed again each round, 16
    // times at most.
    for (int round = 0; round < 16 && !sceneRoot_->children_.empty(); ++round) {
        std::vector<Ref<GameObject>> roots;
        for (size_t i = 0; i < sceneRoot_->childCount(); ++i) roots.emplace_back(sceneRoot_->child(i));
        // Handles: a destroy hook may re-parent or destroy other roots.
        for (auto& ref : roots) {
            GameObject* root = ref.get();
            if (!root || root->parent_ != sceneRoot_.get()) continue;
            // Marked first, so a hook that asks to destroy this root without delay adds nothing to
            // the queue.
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
