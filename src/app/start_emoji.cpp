/*
 * Picks the start scene's name, given or first in build.json, and passes that scene's file to
 * emojiInJson.
 */
#include "app/start_emoji.h"

#include <fstream>

#include "engine/scene/asset_codecs.h"

namespace pairo {
namespace {

engine::Json readJson(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // becomes null below.
    engine::Json j = engine::Json::parse(in, nullptr, false);
    return j.is_discarded() ? engine::Json() : j;
}

}  // namespace

std::vector<std::vector<uint32_t>> startSceneEmoji(const std::string& assetsDir, const std::string& startScene) {
    std::string name = startScene;
    if (name.empty()) {
        const engine::Json build = readJson(assetsDir + "/build.json");
        const auto scenes = build.is_object() ? build.find("scenes") : build.end();
        if (scenes != build.end() && scenes->is_array() && !scenes->empty() && scenes->front().is_string())
            name = scenes->front().get<std::string>();
    }
    // A name such as "../x" would lead out of the scenes folder, so it gives an empty list.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return {};
    std::ifstream scene(assetsDir + "/scenes/" + name + ".json", std::ios::binary);
    return scene ? engine::emojiInJson(scene) : std::vector<std::vector<uint32_t>>{};
}

}  // namespace pairo
