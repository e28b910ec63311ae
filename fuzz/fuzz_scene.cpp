// Scene and template files through the decoder, as the scene loader and Template::load read them: the
// capped JSON reader, then SceneBuilder (objects, components, fields, template copies, references).
#include "harness.h"

#include "engine/scene/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = fuzz::engineOnShippedAssets();
    engine::Json json;
    if (!fuzz::jsonInput(data, size, json)) return 0;
    engine::SceneBuilder builder("fuzz.json", engine.config().assetsDir);
    if (json.is_object() && json.contains("objects")) builder.buildList(json["objects"]);
    else builder.buildOne(json);
    return 0;
}
