/*
 * Implements the renderer without producing an image: it counts a frame's draw requests and
 * estimates text size by a fixed formula. beginFrame() resets the counts and the draw calls raise
 * them. endFrame() leaves them alone, so stats() can still be read until the next frame begins.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Code points in UTF-8 text, so the width estimate does not grow with multi-byte characters.
int countCodepoints(std::string_view text) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9 and counts
    // once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

class HeadlessRenderer final : public Renderer {
public:
    explicit HeadlessRenderer(Vec2 size) : size_(size) {}

    Vec2 outputSize() const override { return size_; }
    void beginFrame(Color) override { frame_ = {}; }
    void endFrame() override {}

    void drawPicture(const Picture& picture, const PictureDraw&) override {
        // An empty picture is not counted, and neither is a polyline with fewer than two points.
        if (!picture.empty()) ++frame_.pictures;
    }
    void drawText(const std::string&, const TextDraw&) override { ++frame_.texts; }
    void drawPolyline(const std::vector<Vec2>& points, float, float, Color) override {
        if (points.size() >= 2) ++frame_.lines;
    }
    void drawGradientRect(Vec2, Vec2, Color, Color) override { ++frame_.quads; }

    // Close enough to DejaVu Sans for layout: about 0.55 em per character, one em per line.
    Vec2 measureText(const std::string& utf8, float pixelSize, FontFace) override {
        if (utf8.empty() || pixelSize <= 0) return {0, 0};
        int widest = 0, lines = 0;
        size_t start = 0;
        // The text after the last newline is a line even when empty, so "a\n" measures two lines.
        while (true) {
            size_t end = utf8.find('\n', start);
            std::string_view line(utf8.data() + start, (end == std::string::npos ? utf8.size() : end) - start);
            widest = std::max(widest, countCodepoints(line));
            ++lines;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // "ab\nc" at 20 pixels gives a width of 0.55 * 20 * 2 = 22 and a height of 40.
        return {0.55f * pixelSize * widest, pixelSize * lines};
    }

    bool savePng(const std::string& path) override {
        Log::error("render: cannot save " + path + ": no image in headless mode");
        return false;
    }

    RenderStats stats() const override { return frame_; }

private:
    Vec2 size_;
    RenderStats frame_;  // counts since the last beginFrame
};

}  // namespace

std::unique_ptr<Renderer> makeHeadlessRenderer(Vec2 outputSize) {
    return std::make_unique<HeadlessRenderer>(outputSize);
}

}  // namespace engine
