// What one frame draws: the clear colour, the output size and every draw request in order, held as plain
// values (pictures share their descriptions). A renderer compares a finished record with the one it last
// presented to skip frames that would look the same, and replays a record to read a frame back. Equality
// is exact: any change to a drawn value, the order of draws or the output size makes two records differ.
// Prefixes compare the same way, so the unchanging start of a run of frames (a background) can be drawn
// once and reused, and so do suffixes, so what changed in between can be found. No errors.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class FrameRecord {
public:
    // Receives a record's draws in order (see replay).
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void picture(const Picture& picture, const PictureDraw& draw) = 0;
        virtual void text(const std::string& utf8, const TextDraw& draw) = 0;
        virtual void polyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) = 0;
        virtual void gradient(Vec2 center, Vec2 size, Color top, Color bottom) = 0;
    };

    // Starts an empty record; keeps the buffers' capacity so steady frames do not allocate.
    void begin(Vec2 outputSize, Color clear);
    void addPicture(const Picture& picture, const PictureDraw& draw);
    void addText(const std::string& utf8, const TextDraw& draw);
    void addPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color);
    void addPolyline(const std::vector<Vec2>& points, float width, Color color) {
        addPolyline(points, width, width, color);
    }
    void addGradient(Vec2 center, Vec2 size, Color top, Color bottom);

    Vec2 outputSize() const { return output_; }
    Color clearColor() const { return clear_; }
    size_t size() const { return commands_.size(); }
    void replay(Sink& sink) const { replay(sink, 0, size()); }
    // The draws from index `from` up to, not including, `to`.
    void replay(Sink& sink, size_t from, size_t to) const;

    bool operator==(const FrameRecord& other) const;
    // How many leading draws the two records share exactly; 0 when their output size or clear colour differ.
    size_t commonPrefix(const FrameRecord& other) const;
    // How many trailing draws they share, leaving the first `prefix` draws of each out of the count.
    size_t commonSuffix(const FrameRecord& other, size_t prefix) const;
    // Whether draw i of this record is exactly draw j of the other.
    bool drawEquals(size_t i, const FrameRecord& other, size_t j) const;
    // Whether draws i and j (of the other) both draw the same picture, wherever and however.
    bool samePicture(size_t i, const FrameRecord& other, size_t j) const;
    bool startsWith(const FrameRecord& prefix) const { return commonPrefix(prefix) == prefix.size(); }
    // Becomes the first `count` draws of `from` (same output size and clear colour).
    void assignPrefix(const FrameRecord& from, size_t count);
    // The area the first `count` draws cover, clipped to the output, in screens (2 = two full screens);
    // a rough measure of what drawing them costs. Lines count as nothing.
    float coverage(size_t count) const;

private:
    enum class Kind : uint8_t { Picture, Text, Polyline, Gradient };
    struct Command {
        Kind kind;
        uint32_t index;  // into the list of its kind
        bool operator==(const Command&) const = default;
    };
    struct TextCommand {
        TextDraw draw;
        uint32_t offset, length;  // bytes in text_
        bool operator==(const TextCommand&) const = default;
    };
    struct LineCommand {
        uint32_t offset, count;  // points in points_
        float startWidth, endWidth;
        Color color;
        bool operator==(const LineCommand&) const = default;
    };
    struct GradientCommand {
        Vec2 center, size;
        Color top, bottom;
        bool operator==(const GradientCommand&) const = default;
    };

    Vec2 output_;
    Color clear_;
    std::vector<Command> commands_;
    std::vector<Picture> pictures_;
    std::vector<PictureDraw> pictureDraws_;
    std::vector<TextCommand> texts_;
    std::string text_;
    std::vector<LineCommand> lines_;
    std::vector<Vec2> points_;
    std::vector<GradientCommand> gradients_;
    // Replay scratch: a polyline's points as the sink expects them.
    mutable std::vector<Vec2> scratchPoints_;
    mutable std::string scratchText_;
};

}  // namespace engine
