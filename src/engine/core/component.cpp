/*
 * Keeps a component's enable and disable hooks in pairs and hands its tasks to the current world's
 * scheduler. setEnabled records the flag at once but delivers hooks only to an awoken component
 * with an owner.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// A freed component changes what the frame's cached walks may point at.
Component::~Component() { GameObject::reshaped(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !awoken_) return;
    if (enabled && owner_->live_ && owner_->activeInHierarchy()) deliverEnable();
    else if (!enabled) deliverDisable();
}

void Component::deliverEnable() {
    if (enableDelivered_) return;
    // Set before the hook runs, so an onEnable that disables its own component still gets the
    // matching onDisable.
    enableDelivered_ = true;
    onEnable();
}

void Component::deliverDisable() {
    if (!enableDelivered_) return;
    enableDelivered_ = false;
    onDisable();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

const std::string& Component::typeName() const {
    static const std::string none;
    return type_ ? type_->name : none;
}

TaskHandle Component::startOwnTask(Task task) { return World::current().tasks().start(*this, std::move(task)); }
TaskHandle Component::refuseForeignTask() {
    Log::error("a task must run a member of its own script (on \"" + (owner_ ? owner_->path() : std::string()) + "\")");
    return {};
}
void Component::stopTask(TaskHandle handle) { World::current().tasks().stop(handle); }
void Component::stopAllTasks() { World::current().tasks().stopAll(*this); }

}  // namespace engine
