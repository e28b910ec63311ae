// Animator controller files through their decoder (AnimatorController::parse after the capped reader).
#include "harness.h"

#include "engine/scene/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::engineOnShippedAssets();
    fuzz::resetCaches();
    engine::Json json;
    std::string problem;
    if (!engine::parseJsonText(fuzz::text(data, size), json, problem)) return 0;
    engine::AnimatorControllerPtr controller = engine::AnimatorController::parse(json, "fuzz", problem);
    if (controller) {
        // What an animator asks of a parsed controller.
        for (const auto& state : controller->states())
            for (const auto& track : state.clip.tracks) (void)track.sample(state.clip.duration / 2);
    }
    return 0;
}
