/*
 * Keeps a frame as one ordered list of small commands, each a kind and an index into that kind's
 * own list, with text bytes and polyline points packed into two shared buffers. The add methods
 * append to these lists, so begin must come first to empty what an earlier frame left. Replay
 * follows the commands back to the stored values and hands them to a Sink, and assignPrefix copies
 * by replaying into the add methods. Whole records compare list by list, while the prefix and
 * suffix searches compare one draw at a time.
 */
#include "engine/render/frame_record.h"

#include <algorithm>

namespace engine {

// All the lists are emptied together because the add methods take indices and offsets from the
// current sizes. A list left full would put the stored indices out of step with the commands.
void FrameRecord::begin(Vec2 outputSize, Color clear) {
    output_ = outputSize;
    clear_ = clear;
    commands_.clear();
    pictures_.clear();
    pictureDraws_.clear();
    texts_.clear();
    text_.clear();
    lines_.clear();
    points_.clear();
    gradients_.clear();
}

// The index is read before the push, so the first picture gets 0. It serves both pictures_ and
// pictureDraws_, which must therefore grow in step.
void FrameRecord::addPicture(const Picture& picture, const PictureDraw& draw) {
    commands_.push_back({Kind::Picture, static_cast<uint32_t>(pictures_.size())});
    pictures_.push_back(picture);
    pictureDraws_.push_back(draw);
}

void FrameRecord::addText(const std::string& utf8, const TextDraw& draw) {
    commands_.push_back({Kind::Text, static_cast<uint32_t>(texts_.size())});
    // The offset is the buffer's length before the append: after "Hi", the text "Score" gets
    // offset 2 and length 5, and text_ becomes "HiScore".
    texts_.push_back({draw, static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(utf8.size())});
    text_ += utf8;
}

void FrameRecord::addPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) {
    commands_.push_back({Kind::Polyline, static_cast<uint32_t>(lines_.size())});
    // Offsets count points, not lines: after a line of 3 points, a line of 2 is stored as offset
    // 3, count 2.
    lines_.push_back({static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(points.size()), startWidth, endWidth, color});
    points_.insert(points_.end(), points.begin(), points.end());
}

void FrameRecord::addGradient(Vec2 center, Vec2 size, Color top, Color bottom) {
    commands_.push_back({Kind::Gradient, static_cast<uint32_t>(gradients_.size())});
    gradients_.push_back({center, size, top, bottom});
}

// An end past the last draw is clamped, and a start at or beyond the end replays nothing.
void FrameRecord::replay(Sink& sink, size_t from, size_t to) const {
    to = std::min(to, commands_.size());
    for (size_t i = from; i < to; ++i) {
        const Command& c = commands_[i];
        switch (c.kind) {
            case Kind::Picture: sink.picture(pictures_[c.index], pictureDraws_[c.index]); break;
            case Kind::Text: {
                const TextCommand& t = texts_[c.index];
                // The scratch buffer is refilled for each text, so a sink that needs the string
                // after its call returns must copy it. The same goes for the points of a polyline.
                scratchText_.assign(text_, t.offset, t.length);
                sink.text(scratchText_, t.draw);
                break;
            }
            case Kind::Polyline: {
                const LineCommand& l = lines_[c.index];
                scratchPoints_.assign(points_.begin() + l.offset, points_.begin() + l.offset + l.count);
                sink.polyline(scratchPoints_, l.startWidth, l.endWidth, l.color);
                break;
            }
            case Kind::Gradient: {
                const GradientCommand& g = gradients_[c.index];
                sink.gradient(g.center, g.size, g.top, g.bottom);
                break;
            }
        }
    }
}

// Comparing the lists whole is enough: the same draws added in the same order get the same indices
// and offsets.
bool FrameRecord::operator==(const FrameRecord& other) const {
    // Cheapest differences first; pictures compare by shared description before their contents.
    return output_ == other.output_ && clear_ == other.clear_ && commands_ == other.commands_ &&
           pictureDraws_ == other.pictureDraws_ && texts_ == other.texts_ && lines_ == other.lines_ &&
           gradients_ == other.gradients_ && text_ == other.text_ && points_ == other.points_ &&
           pictures_ == other.pictures_;
}

// Both indices must be in range; nothing here checks them. Buffer offsets are left out of the
// comparison, since the same text or line may sit at a different place in each record.
bool FrameRecord::drawEquals(size_t i, const FrameRecord& other, size_t j) const {
    const Command& c = commands_[i];
    const Command& o = other.commands_[j];
    if (c.kind != o.kind) return false;
    switch (c.kind) {
        case Kind::Picture:
            return pictureDraws_[c.index] == other.pictureDraws_[o.index] && pictures_[c.index] == other.pictures_[o.index];
        case Kind::Text: {
            const TextCommand& t = texts_[c.index];
            const TextCommand& u = other.texts_[o.index];
            return t.draw == u.draw && text_.compare(t.offset, t.length, other.text_, u.offset, u.length) == 0;
        }
        case Kind::Polyline: {
            const LineCommand& l = lines_[c.index];
            const LineCommand& m = other.lines_[o.index];
            // The counts must be compared before the points, because std::equal reads l.count
            // points from the other record too.
            return l.count == m.count && l.startWidth == m.startWidth && l.endWidth == m.endWidth && l.color == m.color &&
                   std::equal(points_.begin() + l.offset, points_.begin() + l.offset + l.count, other.points_.begin() + m.offset);
        }
        case Kind::Gradient: return gradients_[c.index] == other.gradients_[o.index];
    }
    return false;
}

// Ignores the PictureDraw, so a picture that only moved, turned or changed tint still matches.
bool FrameRecord::samePicture(size_t i, const FrameRecord& other, size_t j) const {
    const Command& c = commands_[i];
    const Command& o = other.commands_[j];
    return c.kind == Kind::Picture && o.kind == Kind::Picture && pictures_[c.index] == other.pictures_[o.index];
}

size_t FrameRecord::commonPrefix(const FrameRecord& other) const {
    if (!(output_ == other.output_) || !(clear_ == other.clear_)) return 0;
    const size_t n = std::min(commands_.size(), other.commands_.size());
    size_t i = 0;
    while (i < n && drawEquals(i, other, i)) ++i;
    return i;
}

size_t FrameRecord::commonSuffix(const FrameRecord& other, size_t prefix) const {
    if (!(output_ == other.output_) || !(clear_ == other.clear_)) return 0;
    const size_t n = commands_.size(), m = other.commands_.size();
    // Keeps the suffix from overlapping the prefix: with 5 and 7 draws and a prefix of 3, at most
    // 2 trailing draws count. The inner min stops the unsigned subtraction from wrapping when the
    // prefix is longer than a record.
    const size_t limit = std::min(n, m) - std::min(prefix, std::min(n, m));
    size_t k = 0;
    while (k < limit && drawEquals(n - 1 - k, other, m - 1 - k)) ++k;
    return k;
}

// The source must be a different record, since begin empties this one before anything is copied. A
// count beyond the source's size copies all of it.
void FrameRecord::assignPrefix(const FrameRecord& from, size_t count) {
    begin(from.output_, from.clear_);
    // Adding each draw anew gives it indices and offsets that fit this record's own buffers.
    struct Copier final : Sink {
        FrameRecord& to;
        explicit Copier(FrameRecord& r) : to(r) {}
        void picture(const Picture& p, const PictureDraw& d) override { to.addPicture(p, d); }
        void text(const std::string& t, const TextDraw& d) override { to.addText(t, d); }
        void polyline(const std::vector<Vec2>& p, float w0, float w1, Color c) override { to.addPolyline(p, w0, w1, c); }
        void gradient(Vec2 c, Vec2 s, Color t, Color b) override { to.addGradient(c, s, t, b); }
    } copier(*this);
    from.replay(copier, 0, count);
}

// Overlapping draws are each counted in full, and rotation is ignored. On a 100 x 100 output, a
// 100 x 100 picture centred at (0, 50) keeps 50 x 100 pixels and adds 0.5.
float FrameRecord::coverage(size_t count) const {
    if (!(output_.x > 0) || !(output_.y > 0)) return 0;
    auto clipped = [this](Vec2 center, Vec2 size) {
        const float w = std::min(center.x + size.x / 2, output_.x) - std::max(center.x - size.x / 2, 0.0f);
        const float h = std::min(center.y + size.y / 2, output_.y) - std::max(center.y - size.y / 2, 0.0f);
        // Both sides are tested because a rectangle off the output in both directions has two
        // negative extents, whose product would be positive.
        return w > 0 && h > 0 ? w * h : 0.0f;
    };
    float area = 0;
    count = std::min(count, commands_.size());
    for (size_t i = 0; i < count; ++i) {
        const Command& c = commands_[i];
        switch (c.kind) {
            case Kind::Picture: area += clipped(pictureDraws_[c.index].center, pictureDraws_[c.index].size); break;
            case Kind::Text: area += clipped(texts_[c.index].draw.center, texts_[c.index].draw.boxSize); break;
            case Kind::Gradient: area += clipped(gradients_[c.index].center, gradients_[c.index].size); break;
            case Kind::Polyline: break;
        }
    }
    return area / (output_.x * output_.y);
}

}  // namespace engine
