/*
 * Builds pictures as shared descriptions, compares them, and checks a PNG's header before it is
 * decoded. Each factory fills a fresh description and then hands it over as const, so copies of a
 * Picture can share it. When no name is given, one is derived from the code points, the shape or
 * the path.
 */
#include "engine/render/picture.h"

#include <cstdio>

namespace engine {
namespace {
// The caller must make sure four bytes exist from `at`. The cast through unsigned char keeps bytes
// above 0x7F from being sign-extended; 00 00 10 00 reads as 4096.
uint32_t bigEndian32(std::string_view b, size_t at) {
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}
std::string hexName(const std::vector<uint32_t>& codepoints) {
    std::string out;
    char buf[16];
    for (uint32_t cp : codepoints) {
        // Variation selectors and joiners are part of the sequence but not of its usual short name.
        if (cp == 0xFE0F || cp == 0x200D) continue;
        // The separator depends on what has been written, not on position, so skipped code points
        // leave no stray underscore: 1F468 200D 1F469 becomes "1F468_1F469".
        std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : "_", cp);
        out += buf;
    }
    return out;
}

// The folder is cut off first, so a dot in a folder name is not taken for an extension.
// "art/cat.v2.png" gives "cat.v2", and ".png" stays whole because its only dot comes first.
std::string fileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find_last_of('.');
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
    // The name must be derived before the code points are moved into the description; file() keeps
    // the same order for its path.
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
    desc->name = name.empty() ? fileStem(path) : std::move(name);
    desc->file = std::move(path);
    return Picture(std::move(desc));
}

// The static empty string gives a picture without a description something that outlives the call
// to refer to.
const std::string& Picture::name() const {
    static const std::string none;
    return desc_ ? desc_->name : none;
}

// Names do not count: two emoji pictures with the same code points are equal even if named
// differently. Only the fields belonging to the kind are compared.
bool Picture::operator==(const Picture& other) const {
    if (desc_ == other.desc_) return true;
    // Two empty pictures are the same whatever holds them.
    if (empty() || other.empty()) return empty() && other.empty();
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

std::string pictureFileProblem(const std::string& file, std::string_view bytes) {
    // The signature, then the IHDR chunk, which must come first: length 13, "IHDR", width, height.
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4). Testing the size first keeps the reads below in range.
    if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR")
        return file + ": not a PNG file (pictures are PNG files)";
    const uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    // The limit itself is allowed: a side of 4096 passes and 4097 is refused.
    if (width > maxPictureSide || height > maxPictureSide)
        return file + ": " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the " +
               std::to_string(maxPictureSide) + " a side a picture may have";
    return {};
}

}  // namespace engine
