// A component of a scene object, and the lifecycle hooks the engine calls on it. Game scripts and the
// engine's own components (image, text, animator...) are all components. A component is owned by its
// object and destroyed with it; handles to it (Ref) read empty afterwards.
#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {

class GameObject;
class TriggerBox;
struct DrawContext;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    bool enabled() const { return enabled_; }
    // Runs onEnable/onDisable when the object is active in the hierarchy.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // The registered type name ("Image", "HandleGameplay"); empty for an unregistered type.
    const std::string& typeName() const;
    // Null for an unregistered type; the registry's full entry is Registry::typeOf(component).
    const ComponentType* componentType() const { return type_; }

    template <class T> T* getComponent() const;
    // Whether this component's type overrides the hook (ComponentType::Hook): the passes skip the rest.
    bool hasHook(uint8_t hook) const { return !type_ || (type_->hooks & hook) != 0; }

    // Timed tasks: a member of this component's own script type, run at once to its first wait, ending
    // with the object's deactivation or destruction. A task thus always belongs to the object whose
    // member it runs, so its body can never outlive its `this`. Refused (error line, empty handle) on an
    // inactive object or when this component is not a T.
    template <class T, class... P, class... A>
    TaskHandle startTask(Task (T::*member)(P...), A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "a task runs a member of a script");
        T* self = dynamic_cast<T*>(this);
        if (!self) return refuseForeignTask();
        return startOwnTask((self->*member)(std::forward<A>(args)...));
    }
    void stopTask(TaskHandle handle);
    void stopAllTasks();

    // Lifecycle, called by the engine in this order: awake (creation, once, when the object is first
    // active in the hierarchy), onEnable, start (once, before the first update), update and lateUpdate
    // every frame, onDisable, onDestroy.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onGui() {}
    virtual void onTriggerEnter(TriggerBox& /*other*/) {}
    // After a change to the transform, size or parent of its object or an ancestor, for a component
    // that asked with GameObject::watchTransform.
    virtual void onTransformChanged() {}
    // Drawing pass; only components that draw override it.
    virtual void draw(DrawContext& /*context*/) {}
    // How long this component's update and late update may go without running, in unscaled seconds,
    // as things stand at the end of a frame: 0 (the default) asks for every frame, infinity for none
    // until something else happens (input, another script's call, a task). The desktop loop sleeps
    // while every live script allows it; the next update then sees the whole time in one step.
    virtual double quietFor() const { return 0; }

    bool awoken() const { return awoken_; }
    // onEnable / onDisable, each only when it changes what was last delivered.
    void deliverEnable();
    void deliverDisable();
    bool started() const { return started_; }

private:
    TaskHandle startOwnTask(Task task);
    TaskHandle refuseForeignTask();
    friend class GameObject;
    friend class World;
    friend struct ComponentType;
    friend class SceneBuilder;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // onEnable ran and onDisable has not yet: hooks come in pairs
    bool started_ = false;
    bool destroyQueued_ = false;
    bool watchesTransform_ = false;
};

// The per-frame hooks T overrides, from the types of its members: a hook still declared by Component
// (or one this cannot see) is counted as overridden, so a wrong answer only costs a call.
template <class T> constexpr uint8_t overriddenHooks() {
    using Plain = void (Component::*)();
    using Draw = void (Component::*)(DrawContext&);
    uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::update), Plain>; }) hooks |= ComponentType::hookUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), Plain>; })
        hooks |= ComponentType::hookLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::onGui), Plain>; }) hooks |= ComponentType::hookGui;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::draw), Draw>; }) hooks |= ComponentType::hookDraw;
    return hooks;
}

}  // namespace engine
