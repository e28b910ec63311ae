// Animator controller files through their decoder (AnimatorController::parse after the capped reader).
#include "harness.h"

#include "engine/scene/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Json json;
    if (!fuzz::jsonInput(data, size, json)) return 0;
    std::string problem;
    engine::AnimatorControllerPtr controller = engine::AnimatorController::parse(json, "fuzz", problem);
    if (controller) {
        // What an animator asks of a parsed controller.
        for (const auto& state : controller->states())
            for (const auto& track : state.clip.tracks) (void)track.sample(state.clip.duration / 2);
    }
    return 0;
}
