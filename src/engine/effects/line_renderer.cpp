/*
 * Keeps an editable list of points and draws it as a polyline. Drawing converts the points once
 * into a pixel buffer that the later steps share, lays down the glow, then puts the core on top.
 * Matching end colours need one core call; differing ones need a call per segment.
 */
#include "engine/effects/line_renderer.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/draw_pass.h"

namespace engine {

namespace {
Color faded(Color c, float alpha) { return c.withAlpha(c.a * alpha); }
}  // namespace

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        Log::error("LineRenderer: position count " + std::to_string(count) + " is negative; using 0");
        count = 0;
    }
    // Shrinking drops points from the end; growing keeps the existing ones and appends default
    // points.
    positions.resize(static_cast<size_t>(count));
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer: position index " + std::to_string(index) + " out of range (count " +
                   std::to_string(positionCount()) + ")");
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer: position index " + std::to_string(index) + " out of range (count " +
                   std::to_string(positionCount()) + ")");
        return {};
    }
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::setPositions(std::vector<Vec3> points) { positions = std::move(points); }

void LineRenderer::draw(DrawContext& context) {
    if (positions.size() < 2 || context.alpha <= 0) return;
    const float ppu = context.view.pixelsPerUnit;

    pixels_.clear();
    for (const Vec3& p : positions) {
        Vec3 world = useWorldSpace ? p : gameObject().localToWorld(p);
        pixels_.push_back(context.view.toPixels(world.xy()));
    }

    const float w0 = std::max(startWidth, 0.0f) * ppu, w1 = std::max(endWidth, 0.0f) * ppu;
    if (glowWidth > 0 && glowColor.a > 0) {
        // Margin in pixels, taken at the start: widths 10 to 4 with glow 16 at one pixel per unit
        // give 6, so the glow ends 10 wide. A glow narrower than the start makes it negative,
        // hence the clamp below.
        const float margin = glowWidth * ppu - w0;
        context.renderer.drawPolyline(pixels_, glowWidth * ppu, std::max(w1 + margin, 0.0f),
                                      faded(glowColor, context.alpha));
    }
    // Tested after the glow, so a core without width still shows its glow.
    if (!(std::max(w0, w1) > 0)) return;

    if (startColor == endColor) {
        context.renderer.drawPolyline(pixels_, w0, w1, faded(startColor, context.alpha));
        return;
    }
    // A gradient along the line: each segment takes the colour at its middle and the widths at its ends.
    const size_t segments = pixels_.size() - 1;
    float total = 0;
    for (size_t i = 0; i < segments; ++i) total += Vec2::distance(pixels_[i], pixels_[i + 1]);
    float covered = 0;
    for (size_t i = 0; i < segments; ++i) {
        float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        // Widths follow distance while colour follows segment index. Segments of 30 and 10 pixels
        // with widths 10 to 2 meet at 0.75, width 4, and take colours at 0.25 and 0.75.
        const float from = total > 0 ? covered / total : 0;
        covered += Vec2::distance(pixels_[i], pixels_[i + 1]);
        const float to = total > 0 ? covered / total : 1;
        segment_.assign({pixels_[i], pixels_[i + 1]});
        context.renderer.drawPolyline(segment_, w0 + (w1 - w0) * from, w0 + (w1 - w0) * to,
                                      faded(Color::lerp(startColor, endColor, t), context.alpha));
    }
}

}  // namespace engine
