// A picture the engine can draw: a colour emoji by code points, a procedural shape, or a PNG file.
// Pictures are cheap shared values; the renderer rasterises each one once and caches the texture.
// An empty Picture draws nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PictureKind { None, Emoji, Shape, File };

// A picture file is a PNG of at most maxPictureSide pixels a side and maxPictureBytes: its header is read
// before anything decodes it (a small file can claim a picture of gigabytes).
constexpr uint32_t maxPictureSide = 4096;
constexpr size_t maxPictureBytes = 64u << 20;
// Empty when a picture file's bytes may be decoded, else why not, naming the file.
std::string pictureFileProblem(const std::string& file, std::string_view bytes);
enum class ShapeKind { Rect, RoundRect, Circle, Ring, RoundRectOutline };

struct PictureDesc {
    PictureKind kind = PictureKind::None;
    std::string name;                 // what scripts compare and show ("1F436", "frame", file stem)
    std::vector<uint32_t> codepoints; // Emoji
    ShapeKind shape = ShapeKind::Rect;
    float cornerRadius = 0.14f;       // RoundRect*: fraction of the shorter edge
    float thickness = 0.1f;           // Ring / outline: fraction of the shorter edge
    float softness = 0;               // Shape: blur of the edge as a fraction of the shorter edge (glows, shadows)
    std::string file;                 // File: absolute path of a PNG
};

class Picture {
public:
    Picture() = default;
    explicit Picture(std::shared_ptr<const PictureDesc> desc) : desc_(std::move(desc)) {}

    static Picture emoji(std::vector<uint32_t> codepoints, std::string name = {});
    static Picture shape(ShapeKind kind, float cornerRadius = 0.14f, float thickness = 0.1f, float softness = 0,
                         std::string name = {});
    static Picture file(std::string path, std::string name = {});

    bool empty() const { return !desc_ || desc_->kind == PictureKind::None; }
    explicit operator bool() const { return !empty(); }
    const PictureDesc* desc() const { return desc_.get(); }
    const std::string& name() const;
    // Same picture: the same description object or equal descriptions.
    bool operator==(const Picture& other) const;

private:
    std::shared_ptr<const PictureDesc> desc_;
};

}  // namespace engine
