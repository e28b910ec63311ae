/*
 * Settles on a scene name, reads that scene's JSON as text and lets the engine collect the emoji
 * in it; each failure on the way ends in an empty text, a null value or an empty list.
 */
#include "app/start_emoji.h"

#include <sstream>

#include "engine/core/asset_file.h"
#include "engine/scene/asset_codecs.h"
#include "engine/scene/scene_builder.h"

namespace pairo {
namespace {

std::string readText(const std::string& file, const std::string& assetsDir) {
    std::string text, problem;  // loading the scene reports what is wrong with it
    engine::readAssetFile(file, assetsDir, engine::SceneLimits::maxFileBytes, text, problem);
    return text;
}

engine::Json readJson(const std::string& file, const std::string& assetsDir) {
    // With exceptions off, a failed parse yields a discarded value, turned into null below. Empty
    // text from a missing file takes the same path.
    engine::Json j = engine::Json::parse(readText(file, assetsDir), nullptr, false);
    return j.is_discarded() ? engine::Json() : j;
}

}  // namespace

std::vector<std::vector<uint32_t>> startSceneEmoji(const std::string& assetsDir, const std::string& startScene) {
    std::string name = startScene;
    if (name.empty()) {
        const engine::Json build = readJson(assetsDir + "/build.json", assetsDir);
        // A build that is not an object gives end(), so the test below stops before dereferencing.
        const auto scenes = build.is_object() ? build.find("scenes") : build.end();
        if (scenes != build.end() && scenes->is_array() && !scenes->empty() && scenes->front().is_string())
            name = scenes->front().get<std::string>();
    }
    // The name must stay a plain file name within scenes/: "a/b" gives an empty list.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return {};
    std::istringstream scene(readText(assetsDir + "/scenes/" + name + ".json", assetsDir));
    return engine::emojiInJson(scene);
}

}  // namespace pairo
