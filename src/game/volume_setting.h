// VolumeSetting: one volume row of the settings (music or sound): Louder and Softer move the stored
// volume by a tenth (0 to 100 %), the label shows it, and the sound manager follows at once unless its
// switch is off (the switches still mute). Lives with its row; an unset label is skipped.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

class VolumeSetting : public engine::Component {
public:
    bool music = true;  // false: the sound effects
    engine::Ref<engine::Text> value;

    void start() override;
    void Louder();
    void Softer();

    template <class B> static void reflect(B& b) {
        b.field("music", &VolumeSetting::music)
            .field("value", &VolumeSetting::value)
            .operation("Louder", &VolumeSetting::Louder)
            .operation("Softer", &VolumeSetting::Softer);
    }

private:
    void step(float by);
    void show();
};
