// The drawing interface every backend implements (SDL for the desktop and software targets, headless for
// tests). Works in output pixels: origin top-left, y down. Pictures and texts are rasterised once and cached
// by the backend; missing fonts or pictures log one error and draw nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/viewport.h"
#include "engine/render/picture.h"

namespace engine {

enum class FillMethod { None, Horizontal, Radial360 };
enum class TextAlign { Left, Center, Right };
enum class FontFace { Regular, Bold };

struct PictureDraw {
    Vec2 center;           // pixels
    Vec2 size;             // pixels (before rotation)
    float rotationDeg = 0; // counter-clockwise on screen
    Color tint = Color::white();
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;  // Horizontal: left part shown; Radial360: clockwise from the top
    bool preserveAspect = false;
    bool operator==(const PictureDraw&) const = default;  // every field, so a new one cannot go stale
};

struct TextDraw {
    Vec2 center;           // centre of the text box, pixels
    Vec2 boxSize;          // pixels; text is aligned inside it horizontally, centred vertically
    float pixelSize = 32;  // font size in pixels
    FontFace face = FontFace::Regular;
    TextAlign align = TextAlign::Center;
    Color color = Color::white();
    float rotationDeg = 0;
    bool operator==(const TextDraw&) const = default;
};

// A read-back frame: 0xRRGGBBAA pixels, rows top to bottom. Empty when the backend keeps no pixels.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;
    bool empty() const { return rgba.empty(); }
    // Outside the image reads as clear.
    Color at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
        uint32_t p = rgba[static_cast<size_t>(y) * width + x];
        return {((p >> 24) & 0xFF) / 255.0f, ((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f,
                (p & 0xFF) / 255.0f};
    }
};

struct RenderStats {
    int pictures = 0, texts = 0, lines = 0, quads = 0;
    int textureUploads = 0;  // rasterisations this frame (0 in a steady frame)
    // Whether the frame reached the output; a window backend skips frames that look like the last one.
    bool presented = false;
    // Output pixels drawn for it, and of those the ones that changed when the backend counts them
    // (countChanges; -1 when not counted).
    long long redrawnPixels = 0, changedPixels = -1;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Vec2 outputSize() const = 0;
    virtual void beginFrame(Color clear) = 0;
    // Presents on a window backend, unless the frame would look exactly like the one on screen.
    virtual void endFrame() = 0;
    virtual void drawPicture(const Picture& picture, const PictureDraw& draw) = 0;
    virtual void drawText(const std::string& utf8, const TextDraw& draw) = 0;
    // Thick polyline with round joins and caps; points in pixels. The width runs from startWidth at the
    // first point to endWidth at the last, in proportion to the length covered.
    virtual void drawPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) = 0;
    void drawPolyline(const std::vector<Vec2>& points, float width, Color color) {
        drawPolyline(points, width, width, color);
    }
    // Solid axis-aligned quad with a vertical gradient (top colour, bottom colour).
    virtual void drawGradientRect(Vec2 center, Vec2 size, Color top, Color bottom) = 0;
    // Size in pixels the text would take at that size and face (for layout); {0,0} when no font.
    virtual Vec2 measureText(const std::string& utf8, float pixelSize, FontFace face) = 0;
    // Writes the last finished frame as a PNG; false (with an error line) when it cannot.
    virtual bool savePng(const std::string& path) = 0;
    // The last finished frame's pixels (tests, screenshots); empty when the backend keeps none.
    virtual FrameImage readFrame() { return {}; }
    virtual RenderStats stats() const = 0;
    // Counts the pixels each presented frame changes (for measuring how much a frame draws in vain).
    virtual void countChanges(bool) {}
    // Since counting began: pixels presented frames drew and changed, and the longest time from the end
    // of one frame to the end of the next (a frame's whole work when frames run back to back, as a
    // script's do).
    struct ChangeCounts {
        long long redrawnPixels = 0, changedPixels = 0;
        double slowestSeconds = 0;
    };
    virtual ChangeCounts changeCounts() const { return {}; }

    // The output's safe-area insets, a setting of the window (zero on a desktop), and the view model
    // they make with the output size.
    void setSafeAreaInsets(EdgeInsets insets) { insets_ = insets; }
    EdgeInsets safeAreaInsets() const { return insets_; }
    Viewport viewport() const { return {outputSize(), insets_}; }

private:
    EdgeInsets insets_;
};

// Keeps the counts only; draws nothing. Used by the headless backend.
std::unique_ptr<Renderer> makeHeadlessRenderer(Vec2 outputSize);

}  // namespace engine
