// Placeholder until trigger volumes land.
#include "engine/physics/trigger_world.h"
namespace engine {
void TriggerBox::onEnable() {}
void TriggerBox::onDisable() {}
void TriggerWorld::add(TriggerBox*) {}
void TriggerWorld::remove(TriggerBox*) {}
void TriggerWorld::step() {}
}  // namespace engine
