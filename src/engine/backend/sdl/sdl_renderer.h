// The Renderer on an SDL_Renderer, shared by the desktop window and the offscreen software target.
// Owns the texture caches (pictures, shapes, texts) and the fonts; does not own the SDL_Renderer, which
// must outlive it. Missing fonts or pictures log one error each and draw nothing (emoji draw a plain
// rounded tile instead).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/picture_raster.h"
#include "engine/render/damage_region.h"
#include "engine/render/draw_diff.h"
#include "engine/render/frame_record.h"
#include "engine/render/renderer.h"

namespace engine {

class EmojiPreload;
struct BitmapImage;

inline SDL_Color toSdl(Color c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Reference-counted SDL_ttf / SDL_image start-up for every renderer in the process.
class SdlMediaLibs {
public:
    SdlMediaLibs();
    ~SdlMediaLibs();
    SdlMediaLibs(const SdlMediaLibs&) = delete;
    SdlMediaLibs& operator=(const SdlMediaLibs&) = delete;
    bool textReady() const;
};

class SdlRenderer final : public Renderer {
public:
    // Draws are recorded during a frame; endFrame draws and presents them only when they differ from the
    // frame on screen. On a software window, whose surface keeps the picture, only the rectangles that
    // changed are drawn and presented, when they are less than half the output. Without a surface the
    // renderer draws straight to a window's back buffer (a read-back draws the last frame again into a
    // short-lived texture); on a window whose frames are drawn in full, the unchanging start of
    // consecutive frames, when it covers more than a screen, is drawn once into a backdrop texture and
    // copied under the rest.
    // With a surface (the target of a software renderer) it takes ownership of both and destroys them with
    // itself.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    // A window's renderer before its window is open: it measures texts, and a frame drawn on it only has
    // its shapes and texts made ready for the first frame drawn once attached.
    explicit SdlRenderer(Vec2 windowSize);
    void attach(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    Vec2 outputSize() const override { return size_; }
    void beginFrame(Color clear) override;
    void endFrame() override;
    void drawPicture(const Picture& picture, const PictureDraw& draw) override;
    void drawText(const std::string& utf8, const TextDraw& draw) override;
    using Renderer::drawPolyline;
    void drawPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) override;
    void drawGradientRect(Vec2 center, Vec2 size, Color top, Color bottom) override;
    Vec2 measureText(const std::string& utf8, float pixelSize, FontFace face) override;
    bool savePng(const std::string& path) override;
    FrameImage readFrame() override;
    RenderStats stats() const override { return stats_; }
    // On a window whose surface can be read: the output before each present is kept where it is drawn
    // again and compared after.
    void countChanges(bool on) override {
        if (on && !countChanges_) counts_ = {}, lastFrameEnd_ = 0;
        countChanges_ = on;
    }
    ChangeCounts changeCounts() const override { return counts_; }

    // Takes over emoji rendered by a worker (the start scene's); the renderer waits for the worker before
    // its first use of a font.
    void adopt(std::unique_ptr<EmojiPreload> preload);
    // Re-reads the output size (after the window was resized).
    void refreshOutputSize();
    // While hidden (minimised, covered by the system) frames are recorded but not drawn.
    void setVisible(bool visible);
    // The picture on screen was lost (window exposed): the next frame draws in any case.
    void invalidate() { onScreen_ = false; }
    // Render targets lost their contents: the backdrop is drawn again as well.
    void targetsLost() {
        onScreen_ = false;
        backdrop_.record.begin({}, Color::clear());
        backdrop_.valid = false;
    }
    // Software windows draw only what changed unless this is switched off (tests of whole frames).
    void setPartialPresent(bool on);
    // The output keeps its picture between presents on an accelerated renderer too (a WebGL canvas made
    // with preserveDrawingBuffer): frames then draw only what changed, clipped to it, as a software
    // window does. Clipping there changes no sampling, so cut scaled copies need no whole copy first;
    // what a copy touches is taken a pixel wider for its filtered edges.
    void setKeepsPicture(bool on);
    // Large stretched copies drawn by stretchBlend (on by default on the software renderer); off, SDL
    // draws them, as it does into a texture: for comparing with what a kept backdrop holds.
    void setStretchBlend(bool on) { stretchBlend_ = on; }
    // How many draws of the frame on screen came from the backdrop (0: none); for tests.
    size_t backdropDraws() const { return backdrop_.valid && onScreenUsedBackdrop_ ? backdrop_.record.size() : 0; }
    // Output pixels drawn for the last presented frame: the whole output, or only the part that changed.
    long long lastRedrawArea() const { return redrawArea_; }
    // What the output shows now, read from a software window's surface; empty where it cannot be read.
    // Unlike readFrame, which draws the last frame afresh, this shows partial redraws as they landed.
    FrameImage readOutput();

private:
    static constexpr int shapePad = 2;  // transparent margin round rasterised shapes
    static constexpr int maxShapeEdge = 4096;

    // A picture ready to draw: its texture and where the picture's own box sits in it (texture units).
    struct Source {
        SDL_Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the picture's box
        float padU = 0, padV = 0;              // margin drawn around the box, as a fraction of it
        float aspect = 1;                      // width / height of the picture's box
        int texW = 0, texH = 0;
        // A large rectangular shape kept as its edges (shape_slices.cpp): texels of each side's edge per
        // axis (0: the axis is whole), texels per output pixel, and the middle texel's alpha.
        int edgeX = 0, edgeY = 0;
        float texelsPerPixel = 1;
        Uint8 middleAlpha = 0;
    };
    // A loaded bitmap (emoji glyph, PNG) with half-size copies made on demand for small draws.
    struct Bitmap {
        bool failed = true;
        raster::Pixels base;                 // level 0 pixels with the margin, until a level is made
        int width = 0, height = 0;           // of level 0
        int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
        std::vector<SDL_Texture*> levels;    // null until made
    };
    struct ShapeKey {
        ShapeKind kind;
        float corner, thickness, softness;
        int width, height;
        int edgesOfSide = 0;  // kept as edges: the texels of the shorter side they belong to
        bool operator==(const ShapeKey&) const = default;
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& k) const;
    };
    struct ShapeEntry {
        SDL_Texture* texture = nullptr;
        long long lastUsed = 0;  // frame number, for trimming
        Uint8 middleAlpha = 0;   // of shapes kept as edges
    };
    struct GradientKey {
        Uint32 top, bottom;  // opaque RGB
        int rows;
        bool operator==(const GradientKey&) const = default;
    };
    struct GradientKeyHash {
        size_t operator()(const GradientKey& k) const { return (size_t(k.top) * 31 + k.bottom) * 131 + size_t(k.rows); }
    };
    // A copy scaled whole for a partial redraw: its source, source rectangle and size.
    struct UncutKey {
        const SDL_Texture* source;
        int sx, sy, sw, sh, w, h;
        bool operator==(const UncutKey&) const = default;
    };
    struct UncutKeyHash {
        size_t operator()(const UncutKey& k) const;
    };
    struct TextEntry {
        std::string key;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    // The draws at the start of frames that stay the same, drawn once; valid while the texture holds them.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        FrameRecord record;
        bool valid = false;
    };

    // Where one draw lands on the output, once measured, and its scaled copies (a large picture is drawn
    // in several): where each lands, and the key it would be kept under once scaled whole.
    struct ScaledPiece {
        PixelRect rect;
        UncutKey key;
    };
    // One upright copy or fill a draw is made of (a shape kept as edges is several): where it lands and
    // what lands there, so that of a draw that changed only the parts that changed are drawn again.
    struct Piece {
        PixelRect rect;
        const SDL_Texture* texture = nullptr;  // none: a plain fill
        SDL_Rect src{};
        Uint32 tint = 0;
        bool operator==(const Piece& o) const {
            return rect == o.rect && texture == o.texture && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
                   src.h == o.src.h && tint == o.tint;
        }
    };
    // A radial fill drawn as a fan of triangles: what it sweeps and how far, so that of one that swept on
    // only the sectors of its fan between the two ends are drawn again (no texture: none).
    struct Sweep {
        const SDL_Texture* texture = nullptr;
        Vec2 center, size;
        float rotationDeg = 0, amount = 0, hx = 0, hy = 0;
        Uint32 tint = 0;
    };
    struct Touch {
        PixelRect rect;
        Sweep sweep;
        std::vector<ScaledPiece> scaled;
        std::vector<Piece> pieces;
        bool piecewise = true;  // every pixel it writes comes from its pieces
        bool turned = false;    // a turned copy, which a clip must not cut
        bool known = false;
    };
    struct Executor;

    void endFrameUncounted();
    bool recordable();
    void executeDraw(const FrameRecord& record, size_t i);
    Touch measure(const FrameRecord& record, size_t i);
    // In a measuring pass, notes where a draw call would land instead of drawing; false when drawing.
    bool measured(const PixelRect& rect);
    bool measuredPiece(const Piece& piece);
    // Damages what differs between where a draw landed and where the draw standing for it lands now.
    void damageChange(const Touch& was, const Touch& is);
    // Draws only what changed from `shown` to `next` (sharing their first `stable` draws) and presents
    // it; false when the frame must be drawn in full.
    bool redrawChanges(const FrameRecord& shown, const FrameRecord& next, size_t stable);
    void execute(const FrameRecord& record) { execute(record, 0); }
    // Clears and draws the record from `from` on (earlier draws are taken as already there).
    void execute(const FrameRecord& record, size_t from);
    // Whether the record's first draw is a gradient that paints every pixel of a software window opaquely
    // (a screen's background): clearing first would only be drawn over, and on a new window it would
    // take the first touch of every page of its pixels on one thread.
    bool firstDrawCoversOutput(const FrameRecord& record) const;
    // Draws a frame: the backdrop and the rest when the backdrop holds its first `underneath` draws,
    // otherwise everything.
    bool compose(const FrameRecord& record, size_t underneath);
    // Makes the shapes and texts the record lacks on several threads at once, ready for drawing it (a
    // first frame or a panel opening lacks many).
    void prepare(const FrameRecord& record);
    // A shape's pixels: made by prepare, or now; while preparing, `make` is queued and nothing returned.
    raster::Pixels shapePixels(const ShapeKey& key, std::function<raster::Pixels()> make);
    // Empty on failure, with SDL_ttf's reason in *why when given.
    static raster::Pixels renderText(TTF_Font* font, const std::string& utf8, bool multiLine, TextAlign align,
                                     std::string* why = nullptr);
    // How many of the record's first draws the backdrop holds (0: it serves none).
    size_t backdropUnder(const FrameRecord& record) const;
    // Draws `stable` leading draws of the frame into the backdrop when they are worth keeping; answers
    // backdropUnder(record) afterwards.
    size_t prepareBackdrop(const FrameRecord& record, size_t stable);
    FrameImage readPixels(int width, int height);
    void executePicture(const Picture& picture, const PictureDraw& draw);
    void executeText(const std::string& utf8, const TextDraw& draw);
    void executePolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color);
    void executeGradient(Vec2 center, Vec2 size, Color top, Color bottom);
    // sliceable: the draw is upright and whole, so a large rectangular shape may come as its edges.
    bool sourceFor(const Picture& picture, Vec2 drawSize, Source& out, bool sliceable);
    bool bitmapSource(Bitmap& bitmap, const PictureDesc& desc, float drawPixels, Source& out);
    bool shapeSource(const PictureDesc& desc, Vec2 drawSize, Source& out, bool sliceable = false);
    bool edgesSource(const PictureDesc& desc, Vec2 drawSize, Source& out);
    void drawEdges(const Source& src, const PictureDraw& draw, Vec2 size);
    void fillRect(const SDL_FRect& rect, Color color);
    Bitmap& emojiBitmap(const PictureDesc& desc);
    Bitmap& fileBitmap(const PictureDesc& desc);
    // The level 0 pixels of an emoji or a PNG file; false (with a message logged) when it cannot be made.
    bool makeImage(const PictureDesc& desc, BitmapImage& out);
    void keepImage(Bitmap& bitmap, BitmapImage image);
    TTF_Font* font(FontFace face, int pixelSize);
    TTF_Font* emojiFont();
    void settlePreload();
    TextEntry* textTexture(const std::string& utf8, FontFace face, int pixelSize, TextAlign align);
    SDL_Texture* upload(const raster::Pixels& pixels);
    void drawQuad(const Source& src, const PictureDraw& draw, Vec2 size);
    void copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to, float rotationDeg, SDL_FPoint pivot,
              Color tint);
    void trimOffscreenTexels(SDL_Rect& src, SDL_FRect& dst) const;
    // Whether the clip of a partial redraw cuts through a scaled copy, and the copy that is not cut.
    bool cutsScaledCopy(const SDL_Rect& src, const SDL_Rect& to) const;
    // The surface the software renderer draws on now (none while a texture is the target).
    SDL_Surface* directTarget() const;
    // Whether a stretched copy of the texture over that many output pixels is sampled and blended by
    // stretchBlend (exact under any clip) rather than by SDL.
    bool stretchesDirectly(SDL_Texture* texture, double outputPixels) const;
    bool stretchDirectly(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, SDL_Color tint);
    // The copy through stretchBlend straight onto the output, whatever its size (samplesDirectly first).
    bool blendDirectly(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, SDL_Color tint);
    // Whether stretchBlend can sample the texture straight onto the output now.
    bool samplesDirectly(SDL_Texture* texture) const;
    void copyUncut(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, SDL_Color tint);
    // Drops the copies scaled from `source`, or with no source those not used in the last two frames.
    void trimUncut(const SDL_Texture* source);
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    void trimShapes();
    SDL_Texture* gradientColumn(SDL_Color top, SDL_Color bottom, int rows);

    SdlMediaLibs libs_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* ownedSurface_ = nullptr;
    bool windowed_ = false;
    bool softwareSampling_ = false;  // the software renderer samples triangles without filtering
    FrameRecord recording_;  // the frame being built
    FrameRecord last_;       // the last finished frame
    bool onScreen_ = false;  // whether the output shows last_
    bool onScreenUsedBackdrop_ = false;
    Backdrop backdrop_;
    size_t previousStable_ = 0;         // draws the last presented frame shared with the one before
    bool partialPresent_ = false;       // a software window: its surface keeps the last picture
    bool keepsPicture_ = false;         // an accelerated output that keeps it too (setKeepsPicture)
    bool stretchBlend_ = true;
    std::vector<Touch> touches_;        // for the draws of last_, filled in as needed
    std::vector<Touch> nextTouches_;    // scratch
    Touch* measuring_ = nullptr;
    const SDL_Rect* cut_ = nullptr;      // the clip of a partial redraw, while one is drawn
    std::unordered_map<UncutKey, ShapeEntry, UncutKeyHash> uncut_;
    long long uncutPixels_ = 0;
    long long presents_ = 0;
    DamageRegion damage_;
    // Past this many draws appeared and went, matching them costs more than it saves: the whole middle
    // between the shared ends is damage.
    static constexpr size_t kMostChangedDraws = 256;
    DrawDiff drawDiff_;
    bool texturesDropped_ = false;  // a cached texture freed since the pieces kept were measured
    std::vector<SDL_Rect> damageRects_;
    long long redrawArea_ = 0;
    bool countChanges_ = false;
    ChangeCounts counts_;
    double lastFrameEnd_ = 0;  // steady seconds, while counting
    void countFrame();
    std::vector<uint32_t> before_;  // scratch of countChanges: the pixels drawn again, as they were
    // countChanges: keeps the rectangles' pixels before drawing (begin) and counts those that differ after.
    void keepBefore(const std::vector<SDL_Rect>& rects);
    long long changedSince(const std::vector<SDL_Rect>& rects);
    bool visible_ = true;
    bool frameFinished_ = false;
    bool inFrame_ = false;
    bool outsideFrameReported_ = false;
    Vec2 size_;
    RenderStats stats_;
    long long frameNumber_ = 0;

    std::unordered_map<std::u32string, Bitmap> emoji_;
    std::unordered_map<std::string, Bitmap> files_;
    std::unordered_map<ShapeKey, ShapeEntry, ShapeKeyHash> shapes_;
    std::unordered_map<GradientKey, ShapeEntry, GradientKeyHash> gradients_;  // software window only
    // What prepare queues and makes. Texts are queued by font: SDL_ttf may render different fonts on
    // different threads, one font on one thread at a time (fonts open before, on this thread).
    struct TextJob {
        std::string key, utf8;
        bool multiLine;
        TextAlign align;
    };
    bool preparing_ = false;
    std::vector<std::pair<ShapeKey, std::function<raster::Pixels()>>> shapeJobs_;
    std::unordered_map<TTF_Font*, std::vector<TextJob>> textJobs_;
    std::unordered_map<ShapeKey, raster::Pixels, ShapeKeyHash> readyShapes_;
    std::unordered_map<std::string, raster::Pixels> readyTexts_;
    std::list<TextEntry> texts_;  // most recently used first
    std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    TTF_Font* emojiFont_ = nullptr;
    bool emojiFontTried_ = false;
    std::unique_ptr<EmojiPreload> preload_;  // until the first font use
    std::unordered_set<int> fontFacesReported_;

    std::vector<SDL_Vertex> vertices_;  // scratch, reused between draws
    std::vector<int> indices_;
};

}  // namespace engine
