// Builds object trees from scene and template JSON: objects, their components by registered type name
// and the field values. Everything is built detached and checked first; only a tree without faults is
// handed back, so a bad file loads nothing. The first fault is reported as one message naming the file,
// the object path and the field.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/field_codec.h"

namespace engine {

class GameObject;

// Caps on the work one file may ask for; no real scene comes near them. A file beyond one is refused with
// the one-message rule.
struct SceneLimits {
    static constexpr int maxDepth = 256;                      // levels of "children", template copies included
    static constexpr size_t maxObjects = 100000;              // objects one build makes, template copies included
    static constexpr size_t maxComponentsPerObject = 256;
    static constexpr size_t maxComponents = 200000;           // components one build makes
    static constexpr size_t maxFileBytes = 16u << 20;         // an asset file (scene, template, tile set, ...)
    static constexpr int maxJsonNesting = 2 * maxDepth + 16;  // brackets open at once in an asset file
    // Transform values the 2D physics can still represent: positions and sizes within a million units
    // either way (the length of its rays), scales within ten thousand.
    static constexpr float maxCoordinate = 1e6f;
    static constexpr float maxScale = 1e4f;
};

class SceneBuilder {
public:
    explicit SceneBuilder(std::string file, std::string assetsDir);

    // Builds the objects of a list (a scene's "objects"); empty with error() set on a fault.
    std::vector<std::unique_ptr<GameObject>> buildList(const Json& objects);
    // Builds one object tree (a template root).
    std::unique_ptr<GameObject> buildOne(const Json& object);
    const std::string& error() const { return error_; }

    // Hands built roots to a live parent (the scene root when null) and runs their creation hooks.
    static std::vector<GameObject*> goLive(std::vector<std::unique_ptr<GameObject>> roots, GameObject* parent);

private:
    struct PendingField {
        Component* component;
        std::string objectPath;
        std::string key;
        const Json* value;
        int refSlot;  // index into refRoots_, -1 for the scene's roots
    };
    std::vector<std::unique_ptr<GameObject>> buildListUnguarded(const Json& objects);
    std::unique_ptr<GameObject> buildOneUnguarded(const Json& object);
    std::unique_ptr<GameObject> buildObject(const Json& j, const std::string& parentPath, int refSlot);
    bool fail(const std::string& objectPath, const std::string& field, const std::string& problem);
    bool setFields();
    GameObject* resolve(std::string_view path, int refSlot) const;

    std::string file_;
    std::string assetsDir_;
    std::string error_;
    std::vector<PendingField> pending_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> refRoots_;
    std::vector<std::unique_ptr<Json>> ownedJson_;
    int templateDepth_ = 0;
    int depth_ = 0;
    size_t objectCount_ = 0;
    size_t componentCount_ = 0;
};

// Reads a JSON file; on failure returns false with a message naming the file. Files larger than
// SceneLimits::maxFileBytes or nested deeper than SceneLimits::maxJsonNesting are refused, and so is
// anything but a regular file (readAssetFile), never waited on.
bool readJsonFile(const std::string& path, Json& out, std::string& problem);
// readJsonFile for a file of the assets folder: refused when its real path (links resolved) leaves it.
bool readAssetJsonFile(const std::string& path, const std::string& assetsDir, Json& out, std::string& problem);
// Parses JSON text under the same caps (for files read elsewhere); never throws.
bool parseJsonText(const std::string& text, Json& out, std::string& problem);

}  // namespace engine
