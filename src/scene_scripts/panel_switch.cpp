/*
 * Open and Close both go through set, so the check for an unset target sits in one place.
 */
#include "scene_scripts/panel_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

void PanelSwitch::Open() { set(true); }
void PanelSwitch::Close() { set(false); }

void PanelSwitch::set(bool active) {
    if (target) target->setActive(active);
    else engine::Log::error("PanelSwitch on \"" + gameObject().name() + "\" has no target");
}
