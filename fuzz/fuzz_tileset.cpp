// Tile set files through their decoder, and the same JSON as a picture field value (emoji, shape, file).
#include "harness.h"

#include "engine/scene/asset_codecs.h"
#include "engine/scene/scene_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = fuzz::engineOnShippedAssets();
    engine::Json json;
    if (!fuzz::jsonInput(data, size, json)) return 0;
    std::string problem;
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
