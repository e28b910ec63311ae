// LineRenderer: a polyline through a list of points, drawn as a wide core line over an optional wider
// translucent glow line. Points are world points (or local to the object when useWorldSpace is off).
// Owned by its object like any component; a bad point index logs an error and is ignored.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    float width = 10;                 // world units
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

    void draw(DrawContext& context) override;

    template <class B> static void reflect(B& b) {
        b.field("positions", &LineRenderer::positions)
            .field("width", &LineRenderer::width)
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
