// Tile set files through their decoder, and the same JSON as a picture field value (emoji, shape, file).
#include "harness.h"

#include "engine/scene/asset_codecs.h"
#include "engine/scene/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = fuzz::engineOnShippedAssets();
    fuzz::resetCaches();
    engine::Json json;
    std::string problem;
    if (!engine::parseJsonText(fuzz::text(data, size), json, problem)) return 0;
    std::vector<engine::Picture> pictures;
    engine::decodeTileSet(json, "fuzz.json", pictures, problem);
    engine::DecodeContext context;
    context.assetsDir = engine.config().assetsDir;
    engine::FieldCodec<std::vector<engine::Picture>>::decode(json, pictures, context, problem);
    engine::Picture picture;
    if (engine::FieldCodec<engine::Picture>::decode(json, picture, context, problem))
        (void)engine::FieldCodec<engine::Picture>::encode(picture);
    return 0;
}
