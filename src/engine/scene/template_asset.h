// Templates: object trees kept as JSON under assets/templates/NAME.json and copied into the live scene.
// A Template is a cheap shared handle; the file is read and checked once, on first use. A broken
// template logs one message naming the file, object path and field, and copies of it are null.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/field_codec.h"

namespace engine {

class GameObject;

struct TemplateData {
    std::string name;
    std::string file;
    Json root;       // the root object's description
    bool valid = false;
    std::string problem;  // why it is not valid (names the file, object path and field)
};

class Template {
public:
    Template() = default;
    explicit Template(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
    // The template of that name (cached); empty, with an error line, when it is missing or broken.
    static Template load(const std::string& name);
    // The same, but a fault is handed to the caller in problem instead of the log (the scene loader
    // folds it into its own single message).
    static Template load(const std::string& name, std::string& problem);
    static void clearCache();

    bool empty() const { return !data_ || !data_->valid; }
    explicit operator bool() const { return !empty(); }
    const std::string& name() const;
    const TemplateData* data() const { return data_.get(); }
    // Asset names are plain: letters, digits, '_', '-', ' ' and '.', never a path.
    static bool isPlainName(const std::string& name);

    // A live copy at a world position and rotation, under parent (scene root when null). Creation and
    // enable hooks of the copy have run when this returns. Null when the template is empty.
    GameObject* instantiate(Vec3 worldPosition, float rotationDeg = 0, GameObject* parent = nullptr) const;
    // A live copy under parent, keeping the template's own local transform.
    GameObject* instantiate(GameObject* parent) const;

private:
    std::shared_ptr<const TemplateData> data_;
};

// {"template": "Tile"} or null.
template <>
struct FieldCodec<Template> {
    static bool decode(const Json& j, Template& out, DecodeContext& context, std::string& problem);
    static Json encode(const Template& v) { return v ? Json{{"template", v.name()}} : Json(nullptr); }
};

}  // namespace engine
