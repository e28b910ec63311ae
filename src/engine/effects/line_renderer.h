// LineRenderer: a polyline through a list of points, drawn as a wide core line over an optional wider
// translucent glow line. Points are world points (or local to the object when useWorldSpace is off). The
// core's width runs from startWidth at the first point to endWidth at the last; the glow keeps the margin
// it has at the start all along the line.
// Owned by its object like any component; a bad point index logs an error and is ignored.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float startWidth = 10;            // world units, at the first point
    float endWidth = 10;              // world units, at the last point
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;        // false: positions are in the object's local space
    float glowWidth = 0;              // world units; 0 draws no glow
    Color glowColor = Color::hex(0x3FE0FF, 0.45f);

    void setPositionCount(int count);
    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPosition(int index, Vec3 position);
    Vec3 getPosition(int index) const;
    void setPositions(std::vector<Vec3> points);
    void setColor(Color color) { startColor = endColor = color; }
    // One width for the whole line.
    void setWidth(float width) { startWidth = endWidth = width; }

    void draw(DrawContext& context) override;

    template <class B> static void reflect(B& b) {
        b.field("positions", &LineRenderer::positions)
            .field("startWidth", &LineRenderer::startWidth)
            .field("endWidth", &LineRenderer::endWidth)
            // Sets both ends; reads the start.
            .template property<float>(
                "width", [](const LineRenderer& l) { return l.startWidth; },
                [](LineRenderer& l, float w) { l.setWidth(w); })
            .field("startColor", &LineRenderer::startColor)
            .field("endColor", &LineRenderer::endColor)
            .field("useWorldSpace", &LineRenderer::useWorldSpace)
            .field("glowWidth", &LineRenderer::glowWidth)
            .field("glowColor", &LineRenderer::glowColor);
    }

private:
    // Reused between frames so a steady line allocates nothing.
    std::vector<Vec2> pixels_;
    std::vector<Vec2> segment_;
};

}  // namespace engine
