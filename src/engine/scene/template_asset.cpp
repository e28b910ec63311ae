/*
 * Loads object templates by name, keeps each parsed file in a process-wide cache and makes live
 * copies. The first load of a name reads the JSON and proves it by building a throwaway tree;
 * instantiate builds a fresh tree from the same JSON and hands it to the world. Refusals are
 * cached like successes. The field codec goes through the same load, so templates named in fields
 * share the cache.
 */
#include "engine/scene/template_asset.h"

#include <map>

#include "engine/core/world.h"
#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<TemplateData>>& cache() {
    static std::map<std::string, std::shared_ptr<TemplateData>> c;
    return c;
}
}  // namespace

bool Template::isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 128) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == ' ' || c == '.';
        if (!ok) return false;
    }
    // A single dot passes but two in a row do not: "a.b" is accepted, "a..b" refused.
    return name.find("..") == std::string::npos;
}

Template Template::load(const std::string& name) {
    std::string problem;
    Template t = load(name, problem);
    if (!t) Log::error(problem);
    return t;
}

Template Template::load(const std::string& name, std::string& problem) {
    const std::string dir = World::exists() ? World::current().assetsDir() : std::string(".");
    auto& c = cache();
    // The folder is part of the key, so the same name under another assets folder is a separate
    // entry.
    const std::string key = dir + "\n" + name;
    if (auto it = c.find(key); it != c.end()) {
        // A cached refusal repeats its first message without reading the file again, until
        // clearCache.
        if (!it->second->valid) problem = it->second->problem;
        return Template(it->second);
    }
    auto data = std::make_shared<TemplateData>();
    data->name = name;
    c[key] = data;
    // Writes into the entry already cached, so later loads of this name meet the same refusal.
    auto refuse = [&](std::string why) {
        data->valid = false;
        data->problem = std::move(why);
        problem = data->problem;
        return Template(data);
    };
    if (!isPlainName(name)) return refuse("template name \"" + name + "\" is not a plain name");
    data->file = dir + "/templates/" + name + ".json";
    std::string readProblem;
    Json j;
    if (!readAssetJsonFile(data->file, dir, j, readProblem)) return refuse("template " + name + ": " + readProblem);
    data->root = std::move(j);
    // Valid while it is being checked, so a template that refers to itself does not recurse forever.
    data->valid = true;
    SceneBuilder check(data->file, dir);
    if (!check.buildOne(data->root)) return refuse(check.error());
    return Template(data);
}

void Template::clearCache() { cache().clear(); }

const std::string& Template::name() const {
    // Static because the caller gets a reference, which must outlive the call.
    static const std::string none;
    return data_ ? data_->name : none;
}

namespace {
// Builds a detached copy of the template; null (after an error line) when it cannot be built.
std::unique_ptr<GameObject> buildCopy(const TemplateData& data) {
    SceneBuilder builder(data.file, World::current().assetsDir());
    auto root = builder.buildOne(data.root);
    if (!root) Log::error(builder.error());
    return root;
}

GameObject* goLive(std::unique_ptr<GameObject> root, GameObject* parent) {
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(std::move(root));
    auto live = SceneBuilder::goLive(std::move(roots), parent);
    return live.empty() ? nullptr : live.front();
}
}  // namespace

GameObject* Template::instantiate(Vec3 worldPosition, float rotationDeg, GameObject* parent) const {
    if (empty()) return nullptr;
    auto root = buildCopy(*data_);
    if (!root) return nullptr;
    GameObject& host = parent ? *parent : World::current().sceneRoot();
    // Placed while still detached, so creation hooks see the final position. A world rotation of
    // 90 under a host turned by 30 becomes a local 60.
    root->setLocalPosition(host.worldToLocal(worldPosition));
    root->setLocalRotation(rotationDeg - host.worldRotation());
    return goLive(std::move(root), parent);
}

GameObject* Template::instantiate(GameObject* parent) const {
    if (empty()) return nullptr;
    auto root = buildCopy(*data_);
    return root ? goLive(std::move(root), parent) : nullptr;
}

bool FieldCodec<Template>::decode(const Json& j, Template& out, DecodeContext&, std::string& problem) {
    // Null is a legal value and gives an empty template; on a fault out stays unchanged.
    if (j.is_null()) { out = Template(); return true; }
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string()) {
        problem = "expected {\"template\": \"Name\"} or null";
        return false;
    }
    std::string why;
    // This overload logs nothing itself; the reason goes back to the caller inside problem.
    Template t = Template::load(j["template"].get<std::string>(), why);
    if (!t) {
        problem = "template \"" + j["template"].get<std::string>() + "\" is missing or broken (" + why + ")";
        return false;
    }
    out = t;
    return true;
}

}  // namespace engine
