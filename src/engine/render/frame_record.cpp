#include "engine/render/frame_record.h"

namespace engine {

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

void FrameRecord::addPicture(const Picture& picture, const PictureDraw& draw) {
    commands_.push_back({Kind::Picture, static_cast<uint32_t>(pictures_.size())});
    pictures_.push_back(picture);
    pictureDraws_.push_back(draw);
}

void FrameRecord::addText(const std::string& utf8, const TextDraw& draw) {
    commands_.push_back({Kind::Text, static_cast<uint32_t>(texts_.size())});
    texts_.push_back({draw, static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(utf8.size())});
    text_ += utf8;
}

void FrameRecord::addPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) {
    commands_.push_back({Kind::Polyline, static_cast<uint32_t>(lines_.size())});
    lines_.push_back({static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(points.size()), startWidth, endWidth, color});
    points_.insert(points_.end(), points.begin(), points.end());
}

void FrameRecord::addGradient(Vec2 center, Vec2 size, Color top, Color bottom) {
    commands_.push_back({Kind::Gradient, static_cast<uint32_t>(gradients_.size())});
    gradients_.push_back({center, size, top, bottom});
}

void FrameRecord::replay(Sink& sink) const {
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Picture: sink.picture(pictures_[c.index], pictureDraws_[c.index]); break;
            case Kind::Text: {
                const TextCommand& t = texts_[c.index];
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

bool FrameRecord::operator==(const FrameRecord& other) const {
    // Cheapest differences first; pictures compare by shared description before their contents.
    return output_ == other.output_ && clear_ == other.clear_ && commands_ == other.commands_ &&
           pictureDraws_ == other.pictureDraws_ && texts_ == other.texts_ && lines_ == other.lines_ &&
           gradients_ == other.gradients_ && text_ == other.text_ && points_ == other.points_ &&
           pictures_ == other.pictures_;
}

}  // namespace engine
