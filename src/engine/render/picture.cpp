/*
 * Builds pictures from descriptions and compares them by content. Each factory fills a PictureDesc
 * for one kind, derives a name when the caller gives none, and hands the description to a Picture.
 * Equality looks at the kind and the fields that matter to it; the name plays no part.
 */
#include "engine/render/picture.h"

#include <cstdio>

namespace engine {
namespace {
std::string hexName(const std::vector<uint32_t>& codepoints) {
    std::string out;
    char buf[16];
    for (uint32_t cp : codepoints) {
        // Variation selectors and joiners are part of the sequence but not of its usual short name.
        if (cp == 0xFE0F || cp == 0x200D) continue;
        // The separator depends on what has been written, not on position, so a skipped code point
        // leaves no stray underscore: 1F468 200D 1F469 becomes "1F468_1F469". The buffer holds an
        // underscore, eight hex digits and the terminator.
        std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : "_", cp);
        out += buf;
    }
    return out;
}

std::string fileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    // Only the last extension goes, so "a.tar.png" gives "a.tar"; a leading dot is kept, so
    // ".hidden" stays whole.
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

const char* shapeName(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Rect: return "rect";
        case ShapeKind::RoundRect: return "roundrect";
        case ShapeKind::Circle: return "circle";
        case ShapeKind::Ring: return "ring";
        case ShapeKind::RoundRectOutline: return "roundrect-outline";
    }
    return "shape";
}
}  // namespace

Picture Picture::emoji(std::vector<uint32_t> codepoints, std::string name) {
    auto desc = std::make_shared<PictureDesc>();
    desc->kind = PictureKind::Emoji;
    // The name must be derived before the next line moves the code points away.
    desc->name = name.empty() ? hexName(codepoints) : std::move(name);
    desc->codepoints = std::move(codepoints);
    return Picture(std::move(desc));
}

Picture Picture::shape(ShapeKind kind, float cornerRadius, float thickness, float softness, std::string name) {
    auto desc = std::make_shared<PictureDesc>();
    desc->kind = PictureKind::Shape;
    desc->shape = kind;
    desc->cornerRadius = cornerRadius;
    desc->thickness = thickness;
    desc->softness = softness;
    desc->name = name.empty() ? shapeName(kind) : std::move(name);
    return Picture(std::move(desc));
}

Picture Picture::file(std::string path, std::string name) {
    auto desc = std::make_shared<PictureDesc>();
    desc->kind = PictureKind::File;
    // As with emoji, the path is read for the name before it is moved.
    desc->name = name.empty() ? fileStem(path) : std::move(name);
    desc->file = std::move(path);
    return Picture(std::move(desc));
}

const std::string& Picture::name() const {
    // The function returns a reference, so a picture without a description needs a string that
    // outlives the call.
    static const std::string none;
    return desc_ ? desc_->name : none;
}

bool Picture::operator==(const Picture& other) const {
    // A shared description settles it without looking at the contents.
    if (desc_ == other.desc_) return true;
    // Two empty pictures are the same whatever holds them.
    if (empty() || other.empty()) return empty() && other.empty();
    // Both descriptions are dereferenced from here on, which relies on empty() having caught a
    // picture without one.
    const PictureDesc& a = *desc_;
    const PictureDesc& b = *other.desc_;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PictureKind::Emoji: return a.codepoints == b.codepoints;
        case PictureKind::Shape:
            return a.shape == b.shape && a.cornerRadius == b.cornerRadius && a.thickness == b.thickness &&
                   a.softness == b.softness;
        case PictureKind::File: return a.file == b.file;
        case PictureKind::None: return true;
    }
    return false;
}

}  // namespace engine
