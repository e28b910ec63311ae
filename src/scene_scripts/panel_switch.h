// PanelSwitch: button operations that show and hide one object (settings panels, confirmations,
// overlays that carry a loader). Lives with its object; an unset target is logged.
#pragma once
#include "engine/core/component.h"

class PanelSwitch : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    void Open();
    void Close();
    template <class B> static void reflect(B& b) {
        b.field("target", &PanelSwitch::target).operation("Open", &PanelSwitch::Open).operation("Close", &PanelSwitch::Close);
    }

private:
    void set(bool active);
};
