// The window keeps its renderer; the engine draws through this forwarder, which owns nothing.
#pragma once
#include "engine/render/renderer.h"

namespace pairo {

// Passes each overridden call on unchanged and adds no drawing state, so destroying this object
// leaves the real renderer as it was. The real one must outlive it, since only a reference is
// kept. A virtual with a default body added to Renderer needs a forward here too; otherwise the
// call stops at the base class and does not reach the renderer.
class BorrowedRenderer final : public engine::Renderer {
public:
    explicit BorrowedRenderer(engine::Renderer& r) : r_(r) {}
    engine::Vec2 outputSize() const override { return r_.outputSize(); }
    void beginFrame(engine::Color c) override { r_.beginFrame(c); }
    void endFrame() override { r_.endFrame(); }
    void drawPicture(const engine::Picture& p, const engine::PictureDraw& d) override { r_.drawPicture(p, d); }
    void drawText(const std::string& t, const engine::TextDraw& d) override { r_.drawText(t, d); }
    void drawPolyline(const std::vector<engine::Vec2>& p, float w0, float w1, engine::Color c) override {
        r_.drawPolyline(p, w0, w1, c);
    }
    void drawGradientRect(engine::Vec2 c, engine::Vec2 s, engine::Color t, engine::Color b) override {
        r_.drawGradientRect(c, s, t, b);
    }
    engine::Vec2 measureText(const std::string& t, float s, engine::FontFace f) override { return r_.measureText(t, s, f); }
    bool savePng(const std::string& path) override { return r_.savePng(path); }
    engine::FrameImage readFrame() override { return r_.readFrame(); }
    engine::RenderStats stats() const override { return r_.stats(); }
    void countChanges(bool on) override { r_.countChanges(on); }
    ChangeCounts changeCounts() const override { return r_.changeCounts(); }

private:
    // A reference cannot be pointed elsewhere, so another renderer needs a new forwarder.
    engine::Renderer& r_;
};

}  // namespace pairo
