/*
 * Turns scene or template JSON into a tree of game objects in two passes, then hands it to the
 * world. buildObject checks the structure, creates objects and components, and queues component
 * field values in pending_; setFields decodes them only once the whole tree exists, so a reference
 * may point to an object that comes later in the file. The first failure is kept in error_ and the
 * build returns nothing. goLive is a separate last step that attaches finished roots to a parent.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <sstream>

#include "engine/core/asset_file.h"
#include "engine/core/world.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/template_asset.h"

namespace engine {

namespace {
// The deepest bracket nesting of JSON text, outside strings; stops counting past limit.
int jsonNesting(const std::string& text, int limit) {
    // Brackets inside strings do not count: {"a": [1, "]"]} gives 2, because the quoted bracket is
    // skipped.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // One past the limit is all the caller needs to refuse the text, so the rest is not
            // scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take depth below zero; the parser then rejects such
            // text.
            --depth;
        }
    }
    return deepest;
}
}  // namespace

// Size and nesting are checked before any document is built. On failure out keeps its earlier
// value, because the assignment happens only after a complete parse.
bool parseJsonText(const std::string& text, Json& out, std::string& problem) {
    if (text.size() > SceneLimits::maxFileBytes) {
        // Shifting right by 20 divides by 1048576, so 8388608 bytes would read as 8 MB.
        problem = "larger than " + std::to_string(SceneLimits::maxFileBytes >> 20) + " MB";
        return false;
    }
    if (jsonNesting(text, SceneLimits::maxJsonNesting) > SceneLimits::maxJsonNesting) {
        problem = "nested deeper than " + std::to_string(SceneLimits::maxJsonNesting) + " levels";
        return false;
    }
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {
        // Keep the parser's "at line L, column C: ..." and drop its "[json.exception...]" prefix.
        std::string detail = e.what();
        // A message without "at line" is kept whole.
        if (size_t at = detail.find("at line"); at != std::string::npos) detail = detail.substr(at);
        problem = "not valid JSON: parse error " + detail;
        return false;
    } catch (const std::bad_alloc&) {
        problem = "too large to read";
        return false;
    }
    return true;
}

bool readJsonFile(const std::string& path, Json& out, std::string& problem) {
    return readAssetJsonFile(path, "", out, problem);
}

bool readAssetJsonFile(const std::string& path, const std::string& assetsDir, Json& out, std::string& problem) {
    std::string text;
    const AssetRead read = readAssetFile(path, assetsDir, SceneLimits::maxFileBytes, text, problem);
    // Only a missing file gets its text here; for other failed reads, problem stays as
    // readAssetFile left it.
    if (read == AssetRead::Missing) problem = path + ": cannot be read";
    if (read != AssetRead::Read) return false;
    if (!parseJsonText(text, out, problem)) {
        problem = path + ": " + problem;
        return false;
    }
    return true;
}

SceneBuilder::SceneBuilder(std::string file, std::string assetsDir)
    : file_(std::move(file)), assetsDir_(std::move(assetsDir)) {}

// Keeps the first problem only, so a later, more general failure cannot hide the cause. Returns
// false so a caller can write return fail(...). A message reads like: a.json: object "Root/Ball":
// field size: followed by the problem.
bool SceneBuilder::fail(const std::string& objectPath, const std::string& field, const std::string& problem) {
    if (error_.empty()) {
        error_ = file_ + ": object \"" + objectPath + "\"";
        if (!field.empty()) error_ += ": field " + field;
        error_ += ": " + problem;
    }
    return false;
}

namespace {
// The keys an object entry may use. Template copies accept fewer, which buildObject checks
// separately.
const char* const objectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "size",
                                  "components", "children", "template", "override"};
bool isObjectKey(const std::string& key) {
    for (const char* k : objectKeys)
        if (key == k) return true;
    return false;
}
}  // namespace

// Builds one entry and its children, or reports through fail and returns null, which makes each
// caller up the chain give up too. refSlot says how references below this entry resolve: -1
// searches the scene's roots, any other value is the index in refRoots_ of the enclosing template
// copy's root.
std::unique_ptr<GameObject> SceneBuilder::buildObject(const Json& source, const std::string& parentPath,
                                                      int refSlot) {
    if (!source.is_object()) {
        fail(parentPath, "", "an object must be a JSON object");
        return nullptr;
    }
    const Json* j = &source;
    // Every value read from the file is checked for its kind before use.
    std::string name;
    if (j->contains("name")) {
        if (!(*j)["name"].is_string()) {
            const std::string shown = parentPath.empty() ? "(unnamed)" : parentPath + "/(unnamed)";
            fail(shown, "name", "expected a string, got " + jsonKindName((*j)["name"]));
            return nullptr;
        }
        name = (*j)["name"].get<std::string>();
    }
    // The path serves messages and the children's own paths; a root's path is just its name.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // A copy of a template in place: the template's tree with this entry's name, transform and
    // component overrides. References inside it resolve against the copy's root.
    if (j->contains("template")) {
        if (!(*j)["template"].is_string()) {
            fail(path, "template", "expected a template name");
            return nullptr;
        }
        const std::string templateName = (*j)["template"].get<std::string>();
        // A template that contains itself would recurse without end, so the seventeenth open level
        // is refused. The count drops again after a copy is built, so copies side by side do not
        // add up.
        if (++templateDepth_ > 16) {
            fail(path, "template", "templates nest too deep (a template that contains itself?)");
            return nullptr;
        }
        std::string why;
        Template t = Template::load(templateName, why);
        if (!t) {
            fail(path, "template", "template \"" + templateName + "\" is missing or broken (" + why + ")");
            return nullptr;
        }
        // Works on a copy of the template's JSON, so this entry's changes do not reach the loaded
        // template or its other copies.
        auto merged = std::make_unique<Json>(t.data()->root);
        for (const char* key : {"name", "tag", "active", "position", "rotation", "scale", "size"})
            if (j->contains(key)) (*merged)[key] = (*j)[key];
        // Needs its own check because "children" is a known object key and would pass the loop
        // below.
        if (j->contains("children")) {
            fail(path, "children", "a template copy cannot add children");
            return nullptr;
        }
        // Anything else would be dropped without a word; components change through "override".
        for (auto it = j->begin(); it != j->end(); ++it)
            if (!isObjectKey(it.key()) || it.key() == "components") {
                fail(path, it.key(), "a template copy takes only name, tag, active, transform and override");
                return nullptr;
            }
        if (j->contains("override")) {
            const Json& overrides = (*j)["override"];
            if (!overrides.is_array()) {
                fail(path, "override", "expected a list of {\"type\": ..., fields...}");
                return nullptr;
            }
            // An override changes the first component whose type matches. Its keys replace those
            // of the component one by one and the others stay: {"type": "A", "x": 1, "y": 2}
            // overridden by {"type": "A", "x": 5} gives x 5 and y 2. A nested value is replaced
            // whole, not merged.
            for (const Json& o : overrides) {
                if (!o.is_object() || !o.contains("type") || !o["type"].is_string()) {
                    fail(path, "override", "each override needs a \"type\"");
                    return nullptr;
                }
                bool found = false;
                Json& components = (*merged)["components"];
                // Indexing a missing key creates a null entry, which becomes an empty list here;
                // the override then fails with the "no component" message below.
                if (!components.is_array()) components = Json::array();
                for (Json& c : components)
                    if (c.is_object() && c.contains("type") && c["type"] == o["type"]) {
                        for (auto it = o.begin(); it != o.end(); ++it) c[it.key()] = it.value();
                        found = true;
                        break;
                    }
                if (!found) {
                    fail(path, "override", "the template has no " + o["type"].get<std::string>() + " component");
                    return nullptr;
                }
            }
        }
        // The slot is reserved before the copy is built because the fields queued inside it record
        // this index. The pointer is filled in afterwards, in time for setFields. Templates nested
        // in this one reserve later slots.
        const int slot = static_cast<int>(refRoots_.size());
        refRoots_.push_back(nullptr);
        const Json& body = *merged;
        // pending_ keeps pointers to values inside this JSON, so it must outlive this call. Moving
        // the unique_ptr leaves the document where it is, and body stays valid.
        ownedJson_.push_back(std::move(merged));
        // The merged JSON carries the final name, so the copy is built under the same parentPath.
        // If the template's root is itself a template entry, this call takes the template branch
        // again.
        auto object = buildObject(body, parentPath, slot);
        if (object) refRoots_[static_cast<size_t>(slot)] = object.get();
        --templateDepth_;
        return object;
    }

    // Lowers depth_ on every way out, including the many early returns. A template entry does not
    // count as a level itself; the object built from its merged JSON does.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(++d) {}
        ~DepthGuard() { --depth; }
    } guard(depth_);
    if (depth_ > SceneLimits::maxDepth) {
        fail(path, "children", "objects nest deeper than " + std::to_string(SceneLimits::maxDepth) + " levels");
        return nullptr;
    }
    // This total does not go down again, so it also bounds templates that multiply: a template of
    // 3 objects placed 10 times counts 30.
    if (++objectCount_ > SceneLimits::maxObjects) {
        fail(path, "", "the file asks for more than " + std::to_string(SceneLimits::maxObjects) +
                           " objects (template copies included)");
        return nullptr;
    }

    // Refusing unknown keys turns a misspelt key into an error instead of a silently ignored
    // value.
    for (auto it = j->begin(); it != j->end(); ++it)
        if (!isObjectKey(it.key())) {
            fail(path, "", "unknown key \"" + it.key() + "\"");
            return nullptr;
        }
    if (!j->contains("name") || !(*j)["name"].is_string() || name.empty()) {
        fail(path, "name", "every object needs a non-empty name");
        return nullptr;
    }
    // The slash separates the steps of a reference path, so an object with one in its name could
    // not be addressed.
    if (name.find('/') != std::string::npos) {
        fail(path, "name", "a name may not contain '/'");
        return nullptr;
    }

    std::unique_ptr<GameObject> object(new GameObject());
    object->name_ = name;
    DecodeContext plain;
    std::string problem;
    // A missing key succeeds and leaves the default in target. The codec is picked from the
    // target's type, so one helper reads the bool, float, vector and string values.
    auto readTransform = [&](const char* key, auto& target) {
        if (!j->contains(key)) return true;
        using T = std::decay_t<decltype(target)>;
        if (!FieldCodec<T>::decode((*j)[key], target, plain, problem)) return fail(path, key, problem);
        return true;
    };
    bool active = true;
    Vec3 position;
    float rotation = 0;
    // The default comes from the newly made object, so an entry without "size" keeps that.
    Vec2 size = object->size_;
    std::string tag = "Untagged";
    if (!readTransform("active", active) || !readTransform("position", position) ||
        !readTransform("rotation", rotation) || !readTransform("size", size) || !readTransform("tag", tag))
        return nullptr;
    Vec3 scale{1, 1, 1};
    // A single number scales all three axes: 2 gives (2, 2, 2). A list of two leaves depth alone:
    // [2, 3] gives (2, 3, 1), because z is set to 1 after decoding.
    if (j->contains("scale")) {
        const Json& s = (*j)["scale"];
        if (s.is_number()) {
            float v = 1;
            if (!FieldCodec<float>::decode(s, v, plain, problem)) {
                fail(path, "scale", problem);
                return nullptr;
            }
            scale = {v, v, v};
        } else if (!FieldCodec<Vec3>::decode(s, scale, plain, problem)) {
            fail(path, "scale", problem);
            return nullptr;
        } else if (s.size() == 2) {
            scale.z = 1;
        }
    }
    // One message naming the field; the physics and the link search never see such a value.
    auto inRange = [&](const char* key, std::initializer_list<float> values, float limit) {
        for (float v : values)
            if (!(std::fabs(v) <= limit)) {
                std::ostringstream text;
                text << v << " is beyond what the physics can represent (at most " << limit << " either way)";
                return fail(path, key, text.str());
            }
        return true;
    };
    if (!inRange("position", {position.x, position.y, position.z}, SceneLimits::maxCoordinate) ||
        !inRange("size", {size.x, size.y}, SceneLimits::maxCoordinate) ||
        !inRange("scale", {scale.x, scale.y, scale.z}, SceneLimits::maxScale))
        return nullptr;
    object->active_ = active;
    GameObject::reshaped();
    object->localPosition_ = position;
    object->localRotation_ = rotation;
    object->localScale_ = scale;
    object->size_ = size;
    object->tag_ = tag;

    if (j->contains("components")) {
        const Json& list = (*j)["components"];
        if (!list.is_array()) {
            fail(path, "components", "expected a list");
            return nullptr;
        }
        // Both component limits are checked before anything from this list is created.
        if (list.size() > SceneLimits::maxComponentsPerObject) {
            fail(path, "components", "more than " + std::to_string(SceneLimits::maxComponentsPerObject) +
                                         " components on one object");
            return nullptr;
        }
        componentCount_ += list.size();
        if (componentCount_ > SceneLimits::maxComponents) {
            fail(path, "components", "the file asks for more than " + std::to_string(SceneLimits::maxComponents) +
                                         " components (template copies included)");
            return nullptr;
        }
        for (const Json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                fail(path, "components", "each component needs a \"type\" name");
                return nullptr;
            }
            const std::string type = cj["type"].get<std::string>();
            // A type must be registered before a file naming it is loaded; an unknown one fails
            // the whole build.
            const TypeInfo* info = Registry::find(type);
            if (!info) {
                fail(path, "", "unknown component type \"" + type + "\"");
                return nullptr;
            }
            std::unique_ptr<Component> component = info->instantiate();
            // The raw pointer stays good after the move, since the object's list holds unique_ptrs
            // and growing it does not move the component itself.
            Component* raw = component.get();
            raw->owner_ = object.get();
            object->components_.push_back(std::move(component));
            GameObject::reshaped();
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "type") continue;
                // "enabled" belongs to every component and is not looked up among the registered
                // fields, so it is written at once instead of being queued.
                if (it.key() == "enabled") {
                    if (!it.value().is_boolean()) {
                        fail(path, type + ".enabled", "expected a bool");
                        return nullptr;
                    }
                    raw->enabled_ = it.value().get<bool>();
                    continue;
                }
                // setFields uses the looked-up field without a null check and relies on this test.
                if (!info->field(it.key())) {
                    fail(path, type + "." + it.key(), "unknown field");
                    return nullptr;
                }
                // Stores the address of the JSON value, not a copy, so the source document must
                // stay alive and unchanged until setFields has run. Template copies are kept in
                // ownedJson_; the caller keeps the rest.
                pending_.push_back({raw, path, it.key(), &it.value(), refSlot});
            }
        }
    }

    if (j->contains("children")) {
        const Json& kids = (*j)["children"];
        if (!kids.is_array()) {
            fail(path, "children", "expected a list");
            return nullptr;
        }
        for (const Json& kid : kids) {
            // Children share the parent's refSlot, so a whole template copy resolves its
            // references from one root.
            auto child = buildObject(kid, path, refSlot);
            if (!child) return nullptr;
            // Inserting at the current end keeps the children in file order.
            object->adopt(std::move(child), object->children_.size());
        }
    }
    return object;
}

// Finds the object a reference names, or null. Inside a template copy the path starts below the
// copy's root, and "" or "." is that root. In a scene the first step must be the name of a root
// object.
GameObject* SceneBuilder::resolve(std::string_view path, int refSlot) const {
    if (refSlot >= 0) {
        // Null until the copy is complete, which is why references are resolved only after
        // building.
        GameObject* refRoot = refRoots_[static_cast<size_t>(refSlot)];
        if (!refRoot) return nullptr;
        if (path.empty() || path == ".") return refRoot;
        return refRoot->find(path);
    }
    // Without a slash this is npos and first becomes the whole path. "Menu/Play" splits into the
    // root "Menu" and the rest "Play".
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (!root || root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        // A miss goes on to the next root, so when two roots share a name, the path may be found
        // under the second. A path that is only a name takes the first.
        if (GameObject* hit = root->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

// Decodes the queued values in the order they were found and stops at the first failure. Fields
// set before it stay set, but both callers then discard the tree.
bool SceneBuilder::setFields() {
    for (const PendingField& p : pending_) {
        DecodeContext context;
        context.assetsDir = assetsDir_;
        const int slot = p.refSlot;
        // The slot is captured by value per field, since neighbouring entries in pending_ may
        // belong to different template copies.
        context.findObject = [this, slot](std::string_view path) { return resolve(path, slot); };
        const FieldInfo* field = Registry::typeOf(*p.component)->field(p.key);
        std::string problem;
        if (!field->set(*p.component, *p.value, context, problem))
            return fail(p.objectPath, p.component->typeName() + "." + p.key, problem);
    }
    return true;
}

// No exception from the JSON library (or an allocation) escapes a loader: it becomes the file's one message.
std::vector<std::unique_ptr<GameObject>> SceneBuilder::buildList(const Json& objects) {
    try {
        return buildListUnguarded(objects);
    } catch (const std::exception& e) {
        fail("", "", std::string("cannot be read (") + e.what() + ")");
        return {};
    }
}

std::unique_ptr<GameObject> SceneBuilder::buildOne(const Json& object) {
    try {
        return buildOneUnguarded(object);
    } catch (const std::exception& e) {
        fail("", "", std::string("cannot be read (") + e.what() + ")");
        return nullptr;
    }
}

// Fields wait until the loop has built every root, so the first root may refer to the last. On any
// failure the roots already built are destroyed with out.
std::vector<std::unique_ptr<GameObject>> SceneBuilder::buildListUnguarded(const Json& objects) {
    std::vector<std::unique_ptr<GameObject>> out;
    if (!objects.is_array()) {
        fail("", "objects", "expected a list of objects");
        return {};
    }
    for (const Json& j : objects) {
        auto root = buildObject(j, "", -1);
        if (!root) return {};
        // roots_ only observes, for resolve; out owns the objects. Moving the unique_ptr does not
        // change the address noted here.
        roots_.push_back(root.get());
        out.push_back(std::move(root));
    }
    if (!setFields()) return {};
    return out;
}

std::unique_ptr<GameObject> SceneBuilder::buildOneUnguarded(const Json& object) {
    // A template's references resolve against its own root.
    refRoots_.push_back(nullptr);
    // The fixed slot 0 matches the push above only if refRoots_ was empty before, so a builder
    // should be used for one buildOne call.
    auto root = buildObject(object, "", 0);
    if (!root) return nullptr;
    refRoots_[0] = root.get();
    if (!setFields()) return nullptr;
    return root;
}

// Attaches all the roots first and refreshes them in a second pass, so whatever the first refresh
// triggers already finds the others in place. Returns the roots that are still there, in the given
// order.
std::vector<GameObject*> SceneBuilder::goLive(std::vector<std::unique_ptr<GameObject>> roots, GameObject* parent) {
    // A null parent means the current world's scene root, so a World must exist in that case.
    GameObject* host = parent ? parent : &World::current().sceneRoot();
    std::vector<Ref<GameObject>> added;
    for (auto& root : roots) {
        // The reference is taken before adopt, because moving the unique_ptr leaves root empty.
        added.emplace_back(root.get());
        host->adopt(std::move(root), host->childCount());
    }
    std::vector<GameObject*> live;
    for (auto& ref : added) {
        GameObject* o = ref.get();
        // Refreshing an earlier root may have destroyed this one; its reference is then null and
        // it is left out.
        if (!o) continue;
        o->refreshLive();
        live.push_back(o);
    }
    return live;
}

}  // namespace engine
