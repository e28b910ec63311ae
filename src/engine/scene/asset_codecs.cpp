/*
 * Converts pictures between JSON and engine values, and expands tile set files into lists of emoji
 * pictures. Decoding picks a form by its key, checks every accepted field, and assigns the output
 * only once the whole value is valid; a failure returns false with a message in problem. Encoding
 * writes the same forms back, sharing the shape name table with the decoder. Emoji text passes
 * through parseCodepoints in single pictures, tile sets and the streaming collector alike, so all
 * three accept the same spellings.
 */
#include "engine/scene/asset_codecs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/real_path.h"
#include "engine/core/world.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/template_asset.h"

namespace engine {
namespace {

// The context's folder wins over the current world's, so decoding can work with no world at all.
// With neither, the result is empty.
std::string assetsDirOf(const DecodeContext& context) {
    if (!context.assetsDir.empty()) return context.assetsDir;
    return World::exists() ? World::current().assetsDir() : std::string();
}

// Refuses the first key not in the list, so a misspelt optional key is reported instead of
// silently leaving its default in place.
bool onlyKeys(const Json& j, std::initializer_list<const char*> allowed, std::string& problem) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* key : allowed) ok = ok || it.key() == key;
        if (!ok) {
            problem = "unknown key \"" + it.key() + "\" in a picture";
            return false;
        }
    }
    return true;
}

// A missing name is no error and leaves the caller's value, which is how each picture form
// supplies its own default.
bool readName(const Json& j, std::string& name, std::string& problem) {
    if (!j.contains("name")) return true;
    if (!j["name"].is_string()) {
        problem = "name: expected a string, got " + jsonKindName(j["name"]);
        return false;
    }
    name = j["name"].get<std::string>();
    return true;
}

bool readFraction(const Json& j, const char* key, float& value, std::string& problem) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        problem = std::string(key) + ": expected a number, got " + jsonKindName(j[key]);
        return false;
    }
    const double v = j[key].get<double>();  // checked before it becomes a float
    // The negated test refuses NaN as well. Testing the double matters at the edge: 1.00000001 is
    // refused here, but would round to exactly 1 as a float and pass.
    if (!(v >= 0 && v <= 1)) {
        problem = std::string(key) + ": " + std::to_string(v) + " is outside 0..1 (a fraction of the shorter edge)";
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

struct ShapeName {
    const char* name;
    ShapeKind kind;
};
// Order matters when encoding, which takes the first entry of a matching kind: a rounded outline
// is written as "outline", while "roundrect-outline" is accepted on reading only.
constexpr ShapeName shapeNames[] = {{"rect", ShapeKind::Rect},
                                    {"roundrect", ShapeKind::RoundRect},
                                    {"circle", ShapeKind::Circle},
                                    {"ring", ShapeKind::Ring},
                                    {"outline", ShapeKind::RoundRectOutline},
                                    {"roundrect-outline", ShapeKind::RoundRectOutline}};

bool decodeEmoji(const Json& j, Picture& out, std::string& problem) {
    if (!onlyKeys(j, {"emoji", "name"}, problem)) return false;
    if (!j["emoji"].is_string()) {
        problem = "emoji: expected hex code points as a string, got " + jsonKindName(j["emoji"]);
        return false;
    }
    const std::string hex = j["emoji"].get<std::string>();
    std::vector<uint32_t> codepoints;
    std::string inner;
    if (!parseCodepoints(hex, codepoints, inner)) {
        problem = "emoji \"" + hex + "\": " + inner;
        return false;
    }
    // Without a name of its own, the picture is called by the text as written, with its case and
    // separators unchanged.
    std::string name = hex;
    if (!readName(j, name, problem)) return false;
    out = Picture::emoji(std::move(codepoints), std::move(name));
    return true;
}

bool decodeShape(const Json& j, Picture& out, std::string& problem) {
    if (!onlyKeys(j, {"shape", "radius", "thickness", "softness", "name"}, problem)) return false;
    if (!j["shape"].is_string()) {
        problem = "shape: expected a shape name, got " + jsonKindName(j["shape"]);
        return false;
    }
    const std::string shape = j["shape"].get<std::string>();
    const ShapeName* found = nullptr;
    for (const ShapeName& s : shapeNames)
        if (shape == s.name) found = &s;
    if (!found) {
        problem = "unknown shape \"" + shape + "\" (rect, roundrect, circle, ring or outline)";
        return false;
    }
    // Omitted keys take the defaults of PictureDesc itself, so a change there reaches scene files
    // without an edit here.
    PictureDesc defaults;
    float radius = defaults.cornerRadius, thickness = defaults.thickness, softness = defaults.softness;
    if (!readFraction(j, "radius", radius, problem) || !readFraction(j, "thickness", thickness, problem) ||
        !readFraction(j, "softness", softness, problem))
        return false;
    // readFraction allows up to 1, but corners on both ends share the shorter edge, so 0.5 already
    // makes a full half circle; 0.6 gets past the first check and stops here.
    if (radius > 0.5f) {
        problem = "radius: " + std::to_string(radius) + " is more than half the shorter edge";
        return false;
    }
    std::string name;
    if (!readName(j, name, problem)) return false;
    out = Picture::shape(found->kind, radius, thickness, softness, std::move(name));
    return true;
}

// The text of the path is checked before the disk is touched, then the file's existence, then
// where its links really lead. The picture keeps the joined path, not the resolved one.
bool decodeFile(const Json& j, Picture& out, DecodeContext& context, std::string& problem) {
    if (!onlyKeys(j, {"file", "name"}, problem)) return false;
    if (!j["file"].is_string() || j["file"].get<std::string>().empty()) {
        problem = "file: expected a path relative to the assets folder";
        return false;
    }
    const std::string file = j["file"].get<std::string>();
    // Catches absolute paths in both slash styles, and drive prefixes through the colon. A colon
    // is refused anywhere, even inside a file name.
    if (file.front() == '/' || file.front() == '\\' || file.find(':') != std::string::npos) {
        problem = "file \"" + file + "\": must be relative to the assets folder";
        return false;
    }
    // Whole segments are compared, so "a/../b.png" is refused even though it stays inside the
    // folder, while "a..b.png" is an ordinary name.
    for (const auto& segment : std::filesystem::path(file))
        if (segment == "..") {
            problem = "file \"" + file + "\": \"..\" may not leave the assets folder";
            return false;
        }
    const std::string full = assetsDirOf(context) + "/" + file;
    std::error_code error;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(full, error)) {
        problem = "file \"" + file + "\": no such file in the assets folder";
        return false;
    }
    // Names are checked above; links are resolved here, so a link inside the folder cannot lead out of it.
    if (std::string outside; !realPathInside(full, assetsDirOf(context), outside)) {
        // An empty explanation from the link check is reported as a missing file.
        problem = "file \"" + file + "\": " + (outside.empty() ? "no such file in the assets folder" : outside);
        return false;
    }
    std::string name;
    if (!readName(j, name, problem)) return false;
    out = Picture::file(full, std::move(name));
    return true;
}

}  // namespace

// Reads hex numbers separated by spaces or dashes: "1F468-200D" gives 0x1F468 and 0x200D. The
// result is gathered in a local list, so out keeps its old content on failure.
bool parseCodepoints(std::string_view hex, std::vector<uint32_t>& out, std::string& problem) {
    std::vector<uint32_t> codepoints;
    size_t i = 0;
    while (i < hex.size()) {
        // Runs of separators, also at either end, are skipped, so they never yield an empty
        // number; text made only of separators ends as "no code points".
        if (hex[i] == ' ' || hex[i] == '-') {
            ++i;
            continue;
        }
        uint32_t value = 0;
        size_t digits = 0;
        for (; i < hex.size() && hex[i] != ' ' && hex[i] != '-'; ++i, ++digits) {
            const char c = hex[i];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) {
                problem = std::string("'") + c + "' is not a hex digit";
                return false;
            }
            // Checked before the digit is added, so value stays at or below 0xFFFFFF and cannot
            // overflow. Leading zeros count as digits: "01F436" passes, "001F436" does not.
            if (digits >= 6) {
                problem = "a code point has at most 6 hex digits";
                return false;
            }
            value = value * 16 + static_cast<uint32_t>(d);
        }
        // Six digits can still exceed the last Unicode code point, 0x10FFFF. Surrogates are halves
        // of UTF-16 pairs and no characters by themselves, and zero is refused too.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) || value == 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%X", value);
            problem = std::string(buf) + " is not a character code point";
            return false;
        }
        codepoints.push_back(value);
    }
    if (codepoints.empty()) {
        problem = "no code points";
        return false;
    }
    out = std::move(codepoints);
    return true;
}

// The inverse of parseCodepoints in a single spelling, upper case with dashes and no padding:
// "1f468 200d" read and written again becomes "1F468-200D". An empty list gives an empty string.
std::string codepointsHex(const std::vector<uint32_t>& codepoints) {
    std::string out;
    char buf[16];
    for (uint32_t cp : codepoints) {
        // The longest piece is a dash, eight digits and the terminator, ten bytes in all, so the
        // buffer is large enough for every 32-bit value.
        std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : "-", cp);
        out += buf;
    }
    return out;
}

namespace {
// Collects the strings that follow an "emoji" key, at any depth.
struct EmojiCollector : nlohmann::json_sax<Json> {
    std::vector<std::vector<uint32_t>> found;
    bool emojiKey = false;
    bool value() {
        emojiKey = false;
        return true;
    }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& text) override {
        std::vector<uint32_t> codepoints;
        std::string problem;
        // Text that does not parse is skipped without a message, as reporting it is left to the
        // decoders.
        if (emojiKey && parseCodepoints(text, codepoints, problem)) found.push_back(std::move(codepoints));
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return value(); }
    bool key(string_t& name) override {
        emojiKey = name == "emoji";
        return true;
    }
    bool end_object() override { return value(); }
    bool start_array(std::size_t) override { return value(); }
    bool end_array() override { return value(); }
    // Returning false stops the parse; what was found before the error is kept.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};
}  // namespace

// The parse result is not looked at, so a broken document yields the emoji read up to the break.
// They come in document order, with duplicates kept.
std::vector<std::vector<uint32_t>> emojiInJson(std::istream& text) {
    EmojiCollector collector;
    Json::sax_parse(text, &collector);
    return std::move(collector.found);
}

// Null is a valid value and clears the picture. When an object holds several form keys, the first
// test that matches chooses the decoder, whose key check then refuses the others: "emoji" beside
// "shape" fails with "shape" as the unknown key.
bool FieldCodec<Picture>::decode(const Json& j, Picture& out, DecodeContext& context, std::string& problem) {
    if (j.is_null()) {
        out = Picture();
        return true;
    }
    if (j.is_object()) {
        if (j.contains("emoji")) return decodeEmoji(j, out, problem);
        if (j.contains("shape")) return decodeShape(j, out, problem);
        if (j.contains("file")) return decodeFile(j, out, context, problem);
    }
    problem = "expected a picture {\"emoji\": ...}, {\"shape\": ...}, {\"file\": ...} or null, got " + jsonKindName(j);
    return false;
}

Json FieldCodec<Picture>::encode(const Picture& v) {
    const PictureDesc* d = v.desc();
    if (!d || d->kind == PictureKind::None) return nullptr;
    Json j;
    switch (d->kind) {
        case PictureKind::Emoji: j["emoji"] = codepointsHex(d->codepoints); break;
        case PictureKind::Shape: {
            for (const ShapeName& s : shapeNames)
                if (s.kind == d->shape) {
                    j["shape"] = s.name;
                    break;
                }
            // All three fractions are written for every shape, also those that do not use them, so
            // reading back does not depend on the defaults.
            j["radius"] = d->cornerRadius;
            j["thickness"] = d->thickness;
            j["softness"] = d->softness;
            break;
        }
        case PictureKind::File: {
            std::string file = d->file;
            const std::string dir = World::exists() ? World::current().assetsDir() + "/" : std::string();
            // Strips the folder only when the path starts with it: with assets in "/game",
            // "/game/img/a.png" becomes "img/a.png". The slash included in dir keeps
            // "/game2/a.png" from matching; other paths are written whole.
            if (!dir.empty() && file.rfind(dir, 0) == 0) file = file.substr(dir.size());
            j["file"] = file;
            break;
        }
        case PictureKind::None: break;
    }
    j["name"] = d->name;
    return j;
}

bool loadTileSet(const std::string& assetsDir, const std::string& name, std::vector<Picture>& out,
                 std::string& problem) {
    // The name becomes part of a path, so it must pass this check before the file name is built.
    if (!Template::isPlainName(name)) {
        problem = "tile set name \"" + name + "\" is not a plain name";
        return false;
    }
    const std::string file = assetsDir + "/tilesets/" + name + ".json";
    Json j;
    if (!readAssetJsonFile(file, assetsDir, j, problem)) return false;
    return decodeTileSet(j, file, out, problem);
}

// All or nothing: one bad entry fails the set and leaves out unchanged. The file argument serves
// only to begin the messages, and keys besides "emoji" are not examined.
bool decodeTileSet(const Json& j, const std::string& file, std::vector<Picture>& out, std::string& problem) {
    if (!j.is_object() || !j.contains("emoji") || !j["emoji"].is_array()) {
        problem = file + ": expected {\"name\": ..., \"emoji\": [\"1F436\", ...]}";
        return false;
    }
    // Checked before the loop, so an oversized list is refused before any entry is decoded.
    if (j["emoji"].size() > maxTileSetSize) {
        problem = file + ": more than " + std::to_string(maxTileSetSize) + " emoji";
        return false;
    }
    std::vector<Picture> pictures;
    for (size_t i = 0; i < j["emoji"].size(); ++i) {
        const Json& item = j["emoji"][i];
        std::vector<uint32_t> codepoints;
        // Set in advance for an entry that is not a string: the condition then stops before
        // parseCodepoints, which would otherwise supply the message.
        std::string inner = "expected a string of hex code points";
        if (!item.is_string() || !parseCodepoints(item.get<std::string>(), codepoints, inner)) {
            problem = file + ": emoji " + std::to_string(i) + ": " + inner;
            return false;
        }
        pictures.push_back(Picture::emoji(std::move(codepoints), item.get<std::string>()));
    }
    if (pictures.empty()) {
        problem = file + ": the tile set lists no emoji";
        return false;
    }
    out = std::move(pictures);
    return true;
}

// False has two meanings, told apart by handled: when that is false too, the value is simply not a
// tile set reference and problem stays untouched; when it is true, the reference was recognised
// but failed.
bool ListExpansion<Picture>::expand(const Json& j, std::vector<Picture>& out, DecodeContext& context,
                                    std::string& problem, bool& handled) {
    handled = j.is_object() && j.contains("tileset");
    if (!handled) return false;
    // "tileset" must stand alone, so an extra key beside it is an error and not ignored.
    if (j.size() != 1 || !j["tileset"].is_string()) {
        problem = "expected {\"tileset\": \"name\"}";
        return false;
    }
    return loadTileSet(assetsDirOf(context), j["tileset"].get<std::string>(), out, problem);
}

}  // namespace engine
