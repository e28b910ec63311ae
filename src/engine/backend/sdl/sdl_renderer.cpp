#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/backend/sdl/bitmap_raster.h"
#include "engine/backend/sdl/copy_bands.h"
#include "engine/backend/sdl/emoji_preload.h"
#include "engine/backend/sdl/font_files.h"
#include "engine/backend/sdl/line_mesh.h"
#include "engine/backend/sdl/run_parallel.h"
#include "engine/backend/sdl/stretch_blend.h"
#include "engine/core/asset_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float pi = 3.14159265358979323846f;
constexpr int maxBitmapLevel = 3;
constexpr float softDetail = 20;  // pixels a very soft edge is rasterised across
constexpr size_t maxTexts = 512;
constexpr size_t maxShapes = 1024;
constexpr size_t maxGradients = 64;
// Stretched copies larger than this, or than an eighth of the output, go in pieces of about copyPieceSide
// pixels, or an eighth of the output's shorter side (copy_bands.h).
constexpr float largeCopyPixels = 512 * 512;
constexpr float largeCopyShare = 1.0f / 8;
constexpr float copyPieceSide = 96;
// A backdrop pays when the draws it saves cover more than the one screen its copy costs.
constexpr float backdropMinCoverage = 1.25f;
// Drawing a backdrop again pays once the still draws it would add cover a quarter of the screen.
constexpr float backdropGrowth = 0.25f;

std::string firstFontFile(FontFace face) {
    const std::vector<std::string> files = textFontFiles(face);
    return files.empty() ? std::string() : files.front();
}

// The best file the system names for the face, asked once per face.
const char* fontPath(FontFace face) {
    static const std::string regular = firstFontFile(FontFace::Regular), bold = firstFontFile(FontFace::Bold);
    return face == FontFace::Bold ? bold.c_str() : regular.c_str();
}

int mediaUsers = 0;
bool ttfReady = false;

// Where an opaque gradient lands on a software window: its edges rounded to whole pixels, at least one
// pixel each way.
SDL_Rect gradientPixels(Vec2 center, Vec2 size) {
    const int left = static_cast<int>(std::lround(center.x - size.x / 2));
    const int top = static_cast<int>(std::lround(center.y - size.y / 2));
    return {left, top, std::max(1, static_cast<int>(std::lround(center.x + size.x / 2)) - left),
            std::max(1, static_cast<int>(std::lround(center.y + size.y / 2)) - top)};
}

std::string describe(const PictureDesc& desc) {
    if (desc.kind == PictureKind::File) return "'" + desc.file + "'";
    return "'" + desc.name + "'";
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{};
    return SDL_IntersectRect(&a, &b, &r) ? r : SDL_Rect{};
}

Vec2 rotateScreen(Vec2 v, float cosA, float sinA) {
    // Counter-clockwise on a y-down screen.
    return {v.x * cosA + v.y * sinA, -v.x * sinA + v.y * cosA};
}

// Where a radial fill's sweep, clockwise from the top, meets the edge of its box (half sizes hx, hy).
Vec2 sweepEdge(float angle, float hx, float hy) {
    Vec2 dir{std::sin(angle), -std::cos(angle)};
    float tx = std::fabs(dir.x) > 1e-6f ? hx / std::fabs(dir.x) : 1e9f;
    float ty = std::fabs(dir.y) > 1e-6f ? hy / std::fabs(dir.y) : 1e9f;
    return dir * std::min(tx, ty);
}

}  // namespace

SdlMediaLibs::SdlMediaLibs() {
    const std::lock_guard ttf(ttfMutex());
    if (mediaUsers++ > 0) return;
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) Log::error(std::string("render: SDL_ttf failed to start: ") + TTF_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::error(std::string("render: SDL_image has no PNG support: ") + IMG_GetError());
}

SdlMediaLibs::~SdlMediaLibs() {
    const std::lock_guard ttf(ttfMutex());
    if (--mediaUsers > 0) return;
    if (ttfReady) TTF_Quit();
    ttfReady = false;
    IMG_Quit();
}

bool SdlMediaLibs::textReady() const { return ttfReady; }

size_t SdlRenderer::UncutKeyHash::operator()(const UncutKey& k) const {
    size_t h = std::hash<const void*>()(k.source);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

size_t SdlRenderer::ShapeKeyHash::operator()(const ShapeKey& k) const {
    auto mix = [](size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<size_t>(u);
    };
    size_t h = static_cast<size_t>(k.kind);
    h = mix(h, bits(k.corner));
    h = mix(h, bits(k.thickness));
    h = mix(h, bits(k.softness));
    h = mix(h, static_cast<size_t>(k.width));
    h = mix(h, static_cast<size_t>(k.edgesOfSide));
    return mix(h, static_cast<size_t>(k.height));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : ownedSurface_(ownedSurface), windowed_(ownedSurface == nullptr) {
    attach(renderer);
}

SdlRenderer::SdlRenderer(Vec2 windowSize) : windowed_(true), size_(windowSize) {}

void SdlRenderer::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    refreshOutputSize();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        softwareSampling_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
    partialPresent_ = windowed_ && (softwareSampling_ || keepsPicture_) && SDL_RenderGetWindow(renderer_) != nullptr;
}

void SdlRenderer::setPartialPresent(bool on) {
    partialPresent_ = on && windowed_ && (softwareSampling_ || keepsPicture_) && SDL_RenderGetWindow(renderer_) != nullptr;
    onScreen_ = false;
}

void SdlRenderer::setKeepsPicture(bool on) {
    keepsPicture_ = on && !softwareSampling_;
    setPartialPresent(true);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, bitmap] : emoji_)
        for (SDL_Texture* t : bitmap.levels)
            if (t) SDL_DestroyTexture(t);
    for (auto& [key, bitmap] : files_)
        for (SDL_Texture* t : bitmap.levels)
            if (t) SDL_DestroyTexture(t);
    for (auto& [key, shape] : shapes_) SDL_DestroyTexture(shape.texture);
    for (auto& [key, gradient] : gradients_) SDL_DestroyTexture(gradient.texture);
    for (auto& [key, whole] : uncut_) SDL_DestroyTexture(whole.texture);
    for (auto& text : texts_) SDL_DestroyTexture(text.texture);
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    {
        const std::lock_guard ttf(ttfMutex());
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
        if (emojiFont_) TTF_CloseFont(emojiFont_);
    }
    if (ownedSurface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(ownedSurface_);
    }
}

void SdlRenderer::refreshOutputSize() {
    if (!renderer_) return;  // not attached yet: the size it was made with
    if (!ownedSurface_ && inFrame_) return;  // a frame keeps the size it began with
    int w = 0, h = 0;
    if (ownedSurface_) {
        w = ownedSurface_->w;
        h = ownedSurface_->h;
    } else {
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        if (target) SDL_SetRenderTarget(renderer_, nullptr);
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (target) SDL_SetRenderTarget(renderer_, target);
    }
    size_ = {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::beginFrame(Color clear) {
    stats_ = {};
    if (inFrame_) Log::error("render: beginFrame called twice without endFrame");
    if (windowed_) refreshOutputSize();
    inFrame_ = true;
    recording_.begin(size_, clear);
}

void SdlRenderer::countFrame() {
    if (!countChanges_) return;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double since = lastFrameEnd_ > 0 ? now - lastFrameEnd_ : 0;
    counts_.slowestSeconds = std::max(counts_.slowestSeconds, since);
    lastFrameEnd_ = now;
    // A frame whose output had lost its picture cannot tell what changed.
    if (!stats_.presented || stats_.changedPixels < 0) return;
    counts_.redrawnPixels += stats_.redrawnPixels;
    counts_.changedPixels += stats_.changedPixels;
    Log::info("render: a frame " + std::to_string(since * 1000) + " ms after the last drew " +
              std::to_string(stats_.redrawnPixels) + " px, " + std::to_string(stats_.changedPixels) + " px changed");
}

void SdlRenderer::endFrame() {
    endFrameUncounted();
    countFrame();
}

void SdlRenderer::endFrameUncounted() {
    if (!inFrame_) {
        Log::error("render: endFrame without beginFrame");
        return;
    }
    inFrame_ = false;
    if (!renderer_) {
        prepare(recording_);
        return;
    }
    frameFinished_ = true;
    // While hidden nothing is drawn; the first visible frame is drawn whatever it holds.
    const bool draw = visible_ && !(onScreen_ && recording_ == last_);
    const size_t stable = draw && windowed_ ? recording_.commonPrefix(last_) : 0;
    std::swap(recording_, last_);
    if (!visible_) onScreen_ = false;
    if (!draw) return;
    const size_t underneath = windowed_ ? prepareBackdrop(last_, stable) : 0;
    stats_.presented = true;
    ++presents_;
    if (redrawChanges(recording_, last_, stable)) return;
    const std::vector<SDL_Rect> whole{{0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)}};
    if (onScreen_) keepBefore(whole);
    onScreenUsedBackdrop_ = compose(last_, underneath);
    if (onScreen_) stats_.changedPixels = changedSince(whole);
    if (windowed_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
    onScreen_ = true;
    trimUncut(nullptr);
    touches_.assign(last_.size(), Touch{});
    texturesDropped_ = false;
    redrawArea_ = static_cast<long long>(size_.x) * static_cast<long long>(size_.y);
    stats_.redrawnPixels = redrawArea_;
}

bool SdlRenderer::redrawChanges(const FrameRecord& shown, const FrameRecord& next, size_t stable) {
    if (!partialPresent_ || !onScreen_) return false;
    const Vec2 out = next.outputSize();
    const int w = static_cast<int>(out.x), h = static_cast<int>(out.y);
    if (w <= 0 || h <= 0 || !(shown.outputSize() == out) || !(shown.clearColor() == next.clearColor())) return false;
    const long long half = static_cast<long long>(w) * h / 2;
    const size_t shownCount = shown.size(), nextCount = next.size();
    const size_t prefix = std::min(stable, std::min(shownCount, nextCount));
    const size_t suffix = next.commonSuffix(shown, prefix);
    touches_.resize(shownCount);
    nextTouches_.assign(nextCount, Touch{});
    auto shownTouch = [&](size_t i) -> const Touch& {
        if (!touches_[i].known) touches_[i] = measure(shown, i);
        return touches_[i];
    };
    // Between the shared ends, draws matched by value and order (a tile linked away shifts the ones
    // after it); only the draws that appeared or went are damage.
    const size_t shownMiddle = shownCount - prefix - suffix, nextMiddle = nextCount - prefix - suffix;
    // Middles of one length are compared draw for draw below: a changed draw costs the same either way.
    const bool matched =
        shownMiddle != nextMiddle && diffDraws(shown, next, prefix, suffix, kMostChangedDraws, drawDiff_);
    // Shared draws land where they did; only the new ones are measured.
    auto nextTouch = [&](size_t i) -> const Touch& {
        Touch& t = nextTouches_[i];
        if (t.known) return t;
        if (i < prefix)
            t = shownTouch(i);
        else if (i >= nextCount - suffix)
            t = shownTouch(i + shownCount - nextCount);
        else if (const size_t from = matched ? drawDiff_.matchOf[i - prefix] : SIZE_MAX; from != SIZE_MAX)
            t = shownTouch(from);
        else
            t = measure(next, i);
        return t;
    };
    damage_.clear();
    if (matched) {
        // Between two matched draws, a draw that went and one of the same picture that appeared, paired in
        // order, are the one draw changed (a bar shrinking while a link's sparks appear after it): only its
        // parts that changed are damage. Anything else that went, appeared or moved in the order is damage
        // whole.
        std::vector<size_t> shownBefore(shownMiddle + 1, 0), nextBefore(nextMiddle + 1, 0);  // matches before each
        std::vector<char> shownMatched(shownMiddle, 0);
        for (size_t from : drawDiff_.matchOf)
            if (from != static_cast<size_t>(-1)) shownMatched[from - prefix] = 1;
        for (size_t k = 0; k < shownMiddle; ++k) shownBefore[k + 1] = shownBefore[k] + shownMatched[k];
        for (size_t k = 0; k < nextMiddle; ++k)
            nextBefore[k + 1] = nextBefore[k] + (drawDiff_.matchOf[k] != static_cast<size_t>(-1));
        std::vector<size_t>& went = drawDiff_.went;
        std::vector<size_t>& appeared = drawDiff_.appeared;
        std::sort(went.begin(), went.end());
        std::sort(appeared.begin(), appeared.end());
        for (size_t w = 0, a = 0; w < went.size() || a < appeared.size();) {
            // The next gap that holds a change, and its runs of draws that went and appeared.
            const size_t gap = std::min(w < went.size() ? shownBefore[went[w] - prefix] : SIZE_MAX,
                                        a < appeared.size() ? nextBefore[appeared[a] - prefix] : SIZE_MAX);
            size_t we = w, ae = a;
            while (we < went.size() && shownBefore[went[we] - prefix] == gap) ++we;
            while (ae < appeared.size() && nextBefore[appeared[ae] - prefix] == gap) ++ae;
            // Each draw that went stands for the first one after the last taken that draws its picture.
            for (; w < we; ++w) {
                size_t k = a;
                while (k < ae && !shown.samePicture(went[w], next, appeared[k])) ++k;
                if (k == ae) {
                    damage_.add(shownTouch(went[w]).rect);
                    continue;
                }
                for (; a < k; ++a) damage_.add(nextTouch(appeared[a]).rect);
                damageChange(shownTouch(went[w]), nextTouch(appeared[a++]));
            }
            for (; a < ae; ++a) damage_.add(nextTouch(appeared[a]).rect);
        }
        if (damage_.area() > half) return false;
    } else {
        for (size_t k = 0; k < std::max(shownMiddle, nextMiddle); ++k) {
            // Draw for draw when the counts match, so an unchanged draw between two changes costs nothing.
            if (shownMiddle == nextMiddle && shown.drawEquals(prefix + k, next, prefix + k)) continue;
            if (k < shownMiddle && k < nextMiddle)
                damageChange(shownTouch(prefix + k), nextTouch(prefix + k));
            else if (k < shownMiddle)
                damage_.add(shownTouch(prefix + k).rect);
            else
                damage_.add(nextTouch(prefix + k).rect);
            if (damage_.area() > half) return false;
        }
    }
    // Every draw that meets the damage is drawn again, clipped to it (such a window keeps no backdrop). A
    // scaled copy the clip cuts is scaled whole first unless kept from the frame before (see copyUncut),
    // which is counted in: a large one makes the full frame the cheaper way and needs no big scratch
    // picture, and the part pays while it costs under half the whole.
    // SDL turns a copy the clip cuts a little differently from the whole one: a turned draw the damage
    // meets is drawn again whole, inside one rectangle.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < nextCount; ++i) {
            const Touch& t = nextTouch(i);
            if (!t.turned || damage_.holds(t.rect)) continue;
            for (const PixelRect& d : damage_.rects())
                if (d.intersects(t.rect)) {
                    grew = true;
                    break;
                }
            if (grew) {
                damage_.addWhole(t.rect);
                break;
            }
        }
    }
    if (damage_.area() > half) return false;
    long long cost = damage_.area();
    for (size_t i = 0; i < nextCount; ++i) {
        for (const ScaledPiece& piece : nextTouch(i).scaled)
            for (const PixelRect& d : damage_.rects()) {
                if (!d.intersects(piece.rect) || d.contains(piece.rect) || uncut_.count(piece.key)) continue;
                if (piece.rect.area() * 4 > static_cast<long long>(w) * h) return false;
                cost += piece.rect.area();
            }
    }
    if (cost > std::max<long long>(half, static_cast<long long>(next.coverage(nextCount) * w * h / 2))) return false;
    // The pieces kept from the frame before name their textures by address: once a cached texture is freed
    // a new one may take its address, so the frame is drawn in full rather than trusted.
    if (texturesDropped_) return false;
    ++frameNumber_;
    damageRects_.clear();
    for (const PixelRect& d : damage_.rects()) damageRects_.push_back({d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0});
    keepBefore(damageRects_);
    for (const SDL_Rect& r : damageRects_) {
        SDL_RenderSetClipRect(renderer_, &r);
        cut_ = &r;
        const SDL_Color c = toSdl(next.clearColor());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        const PixelRect d{r.x, r.y, r.x + r.w, r.y + r.h};
        for (size_t i = 0; i < nextCount; ++i)
            if (nextTouch(i).rect.intersects(d)) executeDraw(next, i);
    }
    cut_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (keepsPicture_) {
        SDL_RenderPresent(renderer_);
    } else if (SDL_RenderFlush(renderer_); !damageRects_.empty() &&
        SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), damageRects_.data(), static_cast<int>(damageRects_.size())) != 0) {
        static bool reported = false;
        if (!reported) Log::error(std::string("render: presenting the changed part failed: ") + SDL_GetError());
        reported = true;
    }
    trimShapes();
    trimUncut(nullptr);
    touches_.swap(nextTouches_);
    onScreenUsedBackdrop_ = false;
    redrawArea_ = damage_.area();
    stats_.redrawnPixels = redrawArea_;
    stats_.changedPixels = changedSince(damageRects_);
    return true;
}

void SdlRenderer::keepBefore(const std::vector<SDL_Rect>& rects) {
    before_.clear();
    SDL_Surface* s = countChanges_ ? directTarget() : nullptr;
    if (!s) return;
    SDL_RenderFlush(renderer_);
    for (const SDL_Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y) {
            const uint32_t* row = static_cast<const uint32_t*>(s->pixels) + static_cast<size_t>(y) * (s->pitch / 4);
            before_.insert(before_.end(), row + r.x, row + r.x + r.w);
        }
}

long long SdlRenderer::changedSince(const std::vector<SDL_Rect>& rects) {
    SDL_Surface* s = countChanges_ ? directTarget() : nullptr;
    if (!s) return -1;
    SDL_RenderFlush(renderer_);
    long long changed = 0;
    size_t k = 0;
    for (const SDL_Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y) {
            const uint32_t* row = static_cast<const uint32_t*>(s->pixels) + static_cast<size_t>(y) * (s->pitch / 4);
            for (int x = r.x; x < r.x + r.w && k < before_.size(); ++x) changed += ((row[x] ^ before_[k++]) & 0xFFFFFFu) != 0;
        }
    return changed;
}

SdlRenderer::Touch SdlRenderer::measure(const FrameRecord& record, size_t i) {
    Touch t;
    measuring_ = &t;
    executeDraw(record, i);
    measuring_ = nullptr;
    t.rect = t.rect.intersected({0, 0, static_cast<int>(size_.x), static_cast<int>(size_.y)});
    t.known = true;
    return t;
}

bool SdlRenderer::measuredPiece(const Piece& piece) {
    if (!measuring_) return false;
    // Only the software renderer puts copies and fills on whole pixels, so that equal pieces are equal pixels.
    if (!softwareSampling_) return measured(piece.rect);
    const bool piecewise = measuring_->piecewise;
    measured(piece.rect);
    measuring_->piecewise = piecewise;
    measuring_->pieces.push_back(piece);
    return true;
}

namespace {

// Two pieces that differ only in how far one source column (or row), or one colour, is stretched: the
// pixels both cover are the same, so only what one covers alone changed.
bool stretchedAlike(const PixelRect& a, const PixelRect& b, bool alongX) {
    return alongX ? a.y0 == b.y0 && a.y1 == b.y1 && a.x0 < b.x1 && b.x0 < a.x1
                  : a.x0 == b.x0 && a.x1 == b.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

void SdlRenderer::damageChange(const Touch& was, const Touch& is) {
    const Sweep &a = was.sweep, &b = is.sweep;
    if (a.texture && a.texture == b.texture && a.center == b.center && a.size == b.size && a.rotationDeg == b.rotationDeg &&
        a.hx == b.hx && a.hy == b.hy && a.tint == b.tint) {
        // A radial fill that only swept further or back: its fan keeps the triangles of the sectors (corner
        // to corner of its box) it fills whole, so only the sectors from the one where the nearer end lies
        // to the one where the farther does changed (a triangle's pixels depend on all three corners).
        const float from = std::min(a.amount, b.amount) * 2 * pi, to = std::max(a.amount, b.amount) * 2 * pi;
        const float corner = std::atan2(a.hx, a.hy);
        const float bounds[] = {0, corner, pi - corner, pi + corner, 2 * pi - corner, 2 * pi};
        std::vector<Vec2> wedge{{0, 0}};
        for (size_t k = 0; k < std::size(bounds); ++k) {
            const bool before = k + 1 < std::size(bounds) && bounds[k + 1] > from && bounds[k] <= from;
            const bool after = k > 0 && bounds[k - 1] < to && bounds[k] >= to;
            if (before || after || (bounds[k] > from && bounds[k] < to)) wedge.push_back(sweepEdge(bounds[k], a.hx, a.hy));
        }
        const float turn = a.rotationDeg * degToRad, cosA = std::cos(turn), sinA = std::sin(turn);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 p : wedge) {
            const Vec2 at = a.center + rotateScreen({p.x * a.size.x, p.y * a.size.y}, cosA, sinA);
            x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
        }
        const PixelRect part{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                             static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
        damage_.add(part.intersected(was.rect.united(is.rect)));
        return;
    }
    if (!was.piecewise || !is.piecewise) {
        damage_.add(was.rect);
        damage_.add(is.rect);
        return;
    }
    std::vector<bool> matched(is.pieces.size(), false);
    for (const Piece& p : was.pieces) {
        bool done = false;
        for (size_t k = 0; k < is.pieces.size() && !done; ++k)
            if (!matched[k] && is.pieces[k] == p) matched[k] = done = true;
        for (size_t k = 0; k < is.pieces.size() && !done; ++k) {
            const Piece& q = is.pieces[k];
            if (matched[k] || q.texture != p.texture || q.tint != p.tint) continue;
            const bool fill = !p.texture;
            const bool sameSource = fill || (q.src.x == p.src.x && q.src.y == p.src.y && q.src.w == p.src.w && q.src.h == p.src.h);
            if (!sameSource) continue;
            if ((fill || p.src.w == 1) && stretchedAlike(p.rect, q.rect, true)) {
                damage_.add({std::min(p.rect.x0, q.rect.x0), p.rect.y0, std::max(p.rect.x0, q.rect.x0), p.rect.y1});
                damage_.add({std::min(p.rect.x1, q.rect.x1), p.rect.y0, std::max(p.rect.x1, q.rect.x1), p.rect.y1});
                matched[k] = done = true;
            } else if ((fill || p.src.h == 1) && stretchedAlike(p.rect, q.rect, false)) {
                damage_.add({p.rect.x0, std::min(p.rect.y0, q.rect.y0), p.rect.x1, std::max(p.rect.y0, q.rect.y0)});
                damage_.add({p.rect.x0, std::min(p.rect.y1, q.rect.y1), p.rect.x1, std::max(p.rect.y1, q.rect.y1)});
                matched[k] = done = true;
            }
        }
        if (!done) damage_.add(p.rect);
    }
    for (size_t k = 0; k < is.pieces.size(); ++k)
        if (!matched[k]) damage_.add(is.pieces[k].rect);
}

bool SdlRenderer::measured(const PixelRect& rect) {
    if (!measuring_) return false;
    measuring_->piecewise = false;
    // Filtered edges of an accelerated draw may reach the pixel beyond its whole-pixel rectangle.
    const int wider = keepsPicture_ ? 1 : 0;
    measuring_->rect = measuring_->rect.united({rect.x0 - wider, rect.y0 - wider, rect.x1 + wider, rect.y1 + wider});
    return true;
}

FrameImage SdlRenderer::readOutput() {
    if (!partialPresent_ || !frameFinished_ || inFrame_ || !onScreen_) return {};
    return readPixels(static_cast<int>(last_.outputSize().x), static_cast<int>(last_.outputSize().y));
}

size_t SdlRenderer::backdropUnder(const FrameRecord& record) const {
    return windowed_ && backdrop_.valid && record.startsWith(backdrop_.record) ? backdrop_.record.size() : 0;
}

size_t SdlRenderer::prepareBackdrop(const FrameRecord& record, size_t stable) {
    // A window that keeps its picture draws again only what changed, clipped to it: a backdrop would
    // save little there and cost a screen of memory.
    if (partialPresent_) return 0;
    // The draws this frame shares with the two before it: a still start that has lasted.
    const size_t lasting = std::min(stable, previousStable_);
    previousStable_ = stable;
    if (const size_t held = backdropUnder(record)) {
        // Made while more was moving (tiles flying in), it is made again once a longer start has lasted.
        if (lasting <= held || lasting >= record.size() || record.coverage(lasting) - record.coverage(held) < backdropGrowth)
            return held;
        stable = lasting;
    }
    backdrop_.valid = false;
    // A frame drawn again unchanged (window exposed) tells nothing about which part stays still.
    if (stable == 0 || stable >= record.size() || record.coverage(stable) < backdropMinCoverage) return 0;
    const int w = static_cast<int>(record.outputSize().x), h = static_cast<int>(record.outputSize().y);
    if (w <= 0 || h <= 0) return 0;
    if (!backdrop_.texture || backdrop_.width != w || backdrop_.height != h) {
        if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
        backdrop_.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        backdrop_.width = w;
        backdrop_.height = h;
        if (!backdrop_.texture) {
            // Frames are still drawn in full; only the saving is lost.
            static bool reported = false;
            if (!reported) Log::info(std::string("render: no backdrop texture, drawing frames in full: ") + SDL_GetError());
            reported = true;
            return 0;
        }
        // Copied one to one and opaque: nothing to filter or blend.
        SDL_SetTextureBlendMode(backdrop_.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop_.texture, SDL_ScaleModeNearest);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, backdrop_.texture) != 0) return 0;
    backdrop_.record.assignPrefix(record, stable);
    execute(backdrop_.record);
    SDL_SetRenderTarget(renderer_, previous);
    backdrop_.valid = true;
    return stable;
}

bool SdlRenderer::compose(const FrameRecord& record, size_t underneath) {
    prepare(record);
    if (underneath > 0) SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
    execute(record, underneath);
    // What was made for a draw that then went another way is not kept.
    readyShapes_.clear();
    readyTexts_.clear();
    return underneath > 0;
}

void SdlRenderer::setVisible(bool visible) {
    if (visible && !visible_) onScreen_ = false;
    visible_ = visible;
}

struct SdlRenderer::Executor final : FrameRecord::Sink {
    SdlRenderer& r;
    explicit Executor(SdlRenderer& renderer) : r(renderer) {}
    void picture(const Picture& p, const PictureDraw& d) override { r.executePicture(p, d); }
    void text(const std::string& t, const TextDraw& d) override { r.executeText(t, d); }
    void polyline(const std::vector<Vec2>& p, float w0, float w1, Color c) override { r.executePolyline(p, w0, w1, c); }
    void gradient(Vec2 c, Vec2 s, Color t, Color b) override { r.executeGradient(c, s, t, b); }
};

bool SdlRenderer::firstDrawCoversOutput(const FrameRecord& record) const {
    if (!softwareSampling_ || ownedSurface_ || record.size() == 0) return false;
    struct First final : FrameRecord::Sink {
        Vec2 out;
        bool covers = false;
        void picture(const Picture&, const PictureDraw&) override {}
        void text(const std::string&, const TextDraw&) override {}
        void polyline(const std::vector<Vec2>&, float, float, Color) override {}
        void gradient(Vec2 center, Vec2 size, Color top, Color bottom) override {
            const SDL_Rect at = gradientPixels(center, size);
            covers = toSdl(top).a == 255 && toSdl(bottom).a == 255 && at.x <= 0 && at.y <= 0 && at.x + at.w >= out.x &&
                     at.y + at.h >= out.y;
        }
    } first;
    first.out = record.outputSize();
    record.replay(first, 0, 1);
    return first.covers;
}

void SdlRenderer::execute(const FrameRecord& record, size_t from) {
    ++frameNumber_;
    if (from == 0 && !firstDrawCoversOutput(record)) {
        SDL_Color c = toSdl(record.clearColor());
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Executor executor(*this);
    record.replay(executor, from, record.size());
    trimShapes();
}

void SdlRenderer::prepare(const FrameRecord& record) {
    preparing_ = true;
    Executor executor(*this);
    record.replay(executor, 0, record.size());
    preparing_ = false;
    if (shapeJobs_.size() + textJobs_.size() < 2) {
        // Nothing worth threads: what little there is is made as it is drawn.
        shapeJobs_.clear();
        textJobs_.clear();
        return;
    }
    std::vector<raster::Pixels> shapes(shapeJobs_.size());
    std::vector<std::vector<raster::Pixels>> texts;
    texts.reserve(textJobs_.size());
    std::vector<std::function<void()>> pieces;
    for (size_t i = 0; i < shapeJobs_.size(); ++i) pieces.push_back([&, i] { shapes[i] = shapeJobs_[i].second(); });
    for (auto& [font, jobs] : textJobs_) {
        std::vector<raster::Pixels>& made = texts.emplace_back(jobs.size());
        pieces.push_back([&made, font = font, &jobs = jobs] {
            for (size_t i = 0; i < jobs.size(); ++i) made[i] = renderText(font, jobs[i].utf8, jobs[i].multiLine, jobs[i].align);
        });
    }
    runInParallel(pieces);
    for (size_t i = 0; i < shapeJobs_.size(); ++i) readyShapes_[shapeJobs_[i].first] = std::move(shapes[i]);
    size_t group = 0;
    for (auto& [font, jobs] : textJobs_) {
        // A text that failed is left to the draw, which says why.
        for (size_t i = 0; i < jobs.size(); ++i)
            if (!texts[group][i].empty()) readyTexts_[jobs[i].key] = std::move(texts[group][i]);
        ++group;
    }
    shapeJobs_.clear();
    textJobs_.clear();
}

raster::Pixels SdlRenderer::shapePixels(const ShapeKey& key, std::function<raster::Pixels()> make) {
    if (auto ready = readyShapes_.find(key); ready != readyShapes_.end()) {
        raster::Pixels pixels = std::move(ready->second);
        readyShapes_.erase(ready);
        return pixels;
    }
    if (preparing_) {
        // A shape drawn twice in the frame is made once.
        if (std::none_of(shapeJobs_.begin(), shapeJobs_.end(), [&](const auto& job) { return job.first == key; }))
            shapeJobs_.emplace_back(key, std::move(make));
        return {};
    }
    return make();
}

void SdlRenderer::executeDraw(const FrameRecord& record, size_t i) {
    Executor executor(*this);
    record.replay(executor, i, i + 1);
}

FrameImage SdlRenderer::readFrame() {
    if (!frameFinished_ || inFrame_) {
        Log::error("render: no finished frame to read");
        return {};
    }
    if (!windowed_) return readPixels(static_cast<int>(size_.x), static_cast<int>(size_.y));
    // The window draws straight to its back buffer, which cannot be read after presenting: the last frame
    // is drawn once more into a texture that lives only for this read.
    const int w = static_cast<int>(last_.outputSize().x), h = static_cast<int>(last_.outputSize().y);
    if (w <= 0 || h <= 0) return {};
    if (SDL_Surface* surface = directTarget()) {
        // A software window's picture can be read and put back: the frame is drawn again over it by the
        // same code that drew it (into a texture, large stretched copies would go through SDL instead).
        SDL_RenderFlush(renderer_);
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        const std::vector<uint8_t> kept(pixels, pixels + static_cast<size_t>(surface->pitch) * surface->h);
        compose(last_, backdropUnder(last_));
        FrameImage img = readPixels(w, h);
        std::memcpy(pixels, kept.data(), kept.size());
        return img;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target || SDL_SetRenderTarget(renderer_, target) != 0) {
        // Without render targets the back buffer is drawn again and read before anything presents it.
        Log::info(std::string("render: no texture to read the frame into, reading the back buffer: ") + SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        compose(last_, backdropUnder(last_));
        onScreen_ = false;  // the back buffer was used: the next frame presents again
        return readPixels(w, h);
    }
    compose(last_, backdropUnder(last_));
    FrameImage img = readPixels(w, h);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    return img;
}

FrameImage SdlRenderer::readPixels(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    FrameImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, img.rgba.data(), w * 4) != 0) {
        Log::error(std::string("render: reading the frame failed: ") + SDL_GetError());
        return {};
    }
    return img;
}

bool SdlRenderer::savePng(const std::string& path) {
    FrameImage img = readFrame();
    if (img.empty()) {
        Log::error("render: cannot save " + path + ": no frame");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                              SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        Log::error("render: cannot save " + path + ": " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::error("render: cannot save " + path + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

SDL_Texture* SdlRenderer::upload(const raster::Pixels& pixels) {
    if (pixels.empty() || !renderer_) return nullptr;
    // On the software renderer a streaming texture's pixels can be read back, so stretchBlend samples them.
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       softwareSampling_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       pixels.width, pixels.height);
    if (!t) {
        Log::error(std::string("render: cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, pixels.argb.data(), pixels.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ++stats_.textureUploads;
    return t;
}

TTF_Font* SdlRenderer::emojiFont() {
    settlePreload();
    if (emojiFontTried_) return emojiFont_;
    emojiFontTried_ = true;
    if (!libs_.textReady()) return nullptr;
    std::vector<std::string> problems;
    emojiFont_ = openEmojiFont(problems);
    for (const std::string& p : problems) Log::error(p);
    return emojiFont_;
}

void SdlRenderer::adopt(std::unique_ptr<EmojiPreload> preload) { preload_ = std::move(preload); }

void SdlRenderer::settlePreload() {
    if (!preload_) return;
    EmojiPreload::Result made = preload_->take();
    preload_.reset();
    for (const std::string& p : made.problems) Log::error(p);
    if (made.fontTried && !emojiFontTried_) {
        emojiFontTried_ = true;
        emojiFont_ = made.font;
    } else if (made.font) {
        const std::lock_guard ttf(ttfMutex());
        TTF_CloseFont(made.font);
    }
    for (EmojiPreload::Emoji& e : made.emoji)
        keepImage(emoji_[std::u32string(e.codepoints.begin(), e.codepoints.end())], std::move(e.image));
}

SdlRenderer::Bitmap& SdlRenderer::emojiBitmap(const PictureDesc& desc) {
    settlePreload();
    std::u32string key(desc.codepoints.begin(), desc.codepoints.end());
    auto found = emoji_.find(key);
    if (found != emoji_.end()) return found->second;
    Bitmap& bitmap = emoji_[key];
    BitmapImage image;
    if (makeImage(desc, image)) keepImage(bitmap, std::move(image));
    return bitmap;
}

SdlRenderer::Bitmap& SdlRenderer::fileBitmap(const PictureDesc& desc) {
    auto found = files_.find(desc.file);
    if (found != files_.end()) return found->second;
    Bitmap& bitmap = files_[desc.file];
    BitmapImage image;
    if (makeImage(desc, image)) keepImage(bitmap, std::move(image));
    return bitmap;
}

bool SdlRenderer::makeImage(const PictureDesc& desc, BitmapImage& out) {
    if (desc.kind == PictureKind::Emoji) {
        TTF_Font* font = emojiFont();
        if (!font) {
            Log::error("render: emoji " + describe(desc) + " drawn as a plain tile: no emoji font");
            return false;
        }
        if (const std::string problem = renderEmoji(font, desc.codepoints, out); !problem.empty()) {
            Log::error("render: emoji " + describe(desc) + " " + problem);
            return false;
        }
        return true;
    }
    std::string bytes, problem;
    if (readAssetFile(desc.file, "", maxPictureBytes, bytes, problem) == AssetRead::Read)
        problem = pictureFileProblem(desc.file, bytes);
    if (!problem.empty()) {
        Log::error("render: picture not drawn: " + problem);
        return false;
    }
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) {
        Log::error("render: cannot load picture " + describe(desc) + ": " + IMG_GetError());
        return false;
    }
    raster::Pixels image = readSurface(surface);
    SDL_FreeSurface(surface);
    if (image.empty()) {
        Log::error("render: cannot convert picture " + describe(desc));
        return false;
    }
    out.base = placeOnCanvas(image, 0, 0, image.width, image.height, image.width, image.height, out.boxX, out.boxY);
    out.boxW = image.width;
    out.boxH = image.height;
    raster::bleedColour(out.base);
    return true;
}

void SdlRenderer::keepImage(Bitmap& bitmap, BitmapImage image) {
    bitmap.base = std::move(image.base);
    bitmap.width = bitmap.base.width;
    bitmap.height = bitmap.base.height;
    bitmap.boxX = image.boxX;
    bitmap.boxY = image.boxY;
    bitmap.boxW = image.boxW;
    bitmap.boxH = image.boxH;
    bitmap.failed = false;
}

bool SdlRenderer::bitmapSource(Bitmap& bitmap, const PictureDesc& desc, float drawPixels, Source& out) {
    if (bitmap.failed || !renderer_) return false;
    // Linear filtering alone shimmers when shrinking more than twofold; use a halved copy instead.
    int level = 0;
    float boxPixels = static_cast<float>(std::max(bitmap.boxW, bitmap.boxH));
    while (level < maxBitmapLevel && drawPixels > 0 && boxPixels / (1 << (level + 1)) >= drawPixels &&
           (bitmap.width >> (level + 1)) >= 8)
        ++level;
    if (bitmap.levels.size() <= static_cast<size_t>(level)) bitmap.levels.resize(level + 1, nullptr);
    if (!bitmap.levels[level]) {
        // The pixels are let go once a level is made from them: most pictures are drawn at one size.
        if (bitmap.base.empty()) {
            BitmapImage again;
            if (!makeImage(desc, again) || again.base.width != bitmap.width || again.base.height != bitmap.height)
                return false;
            bitmap.base = std::move(again.base);
        }
        raster::Pixels pixels = std::move(bitmap.base);
        bitmap.base = {};
        for (int i = 0; i < level; ++i) pixels = raster::halve(pixels);
        bitmap.levels[level] = upload(pixels);
        if (!bitmap.levels[level]) return false;
    }
    float tw = static_cast<float>(bitmap.width), th = static_cast<float>(bitmap.height);
    out.texture = bitmap.levels[level];
    out.texW = (bitmap.width + (1 << level) - 1) >> level;
    out.texH = (bitmap.height + (1 << level) - 1) >> level;
    out.u0 = bitmap.boxX / tw;
    out.v0 = bitmap.boxY / th;
    out.u1 = (bitmap.boxX + bitmap.boxW) / tw;
    out.v1 = (bitmap.boxY + bitmap.boxH) / th;
    // The whole margin is drawn too, so edges stay soft when rotated.
    out.padU = static_cast<float>(std::min(bitmap.boxX, bitmap.width - bitmap.boxX - bitmap.boxW)) / bitmap.boxW;
    out.padV = static_cast<float>(std::min(bitmap.boxY, bitmap.height - bitmap.boxY - bitmap.boxH)) / bitmap.boxH;
    out.aspect = static_cast<float>(bitmap.boxW) / bitmap.boxH;
    return true;
}

bool SdlRenderer::shapeSource(const PictureDesc& given, Vec2 drawSize, Source& out, bool sliceable) {
    // Non-finite parameters would never match a cache key; treat them as zero.
    PictureDesc desc = given;
    for (float* v : {&desc.cornerRadius, &desc.thickness, &desc.softness})
        if (!std::isfinite(*v)) *v = 0;
    if (sliceable && edgesSource(desc, drawSize, out)) return true;
    float longer = std::min(std::max(drawSize.x, drawSize.y), static_cast<float>(maxShapeEdge));
    float shorter = std::min(std::min(drawSize.x, drawSize.y), longer);
    // A soft edge holds no detail finer than its blur, so a very soft shape (glow, vignette) is rasterised
    // small, with the blur about softDetail pixels wide, and stretched by the draw.
    const float blur = std::max(desc.softness, 0.0f) * shorter;
    const float reduce = blur > softDetail ? softDetail / blur : 1.0f;
    int big = std::min(raster::quantiseSize(longer * reduce), maxShapeEdge);
    int w = big, h = big;
    int small = std::max(1, static_cast<int>(std::lround(big * raster::quantiseRatio(shorter / longer))));
    (drawSize.x >= drawSize.y ? h : w) = small;
    const bool round = desc.shape == ShapeKind::Circle || desc.shape == ShapeKind::Ring;
    ShapeKey key{desc.shape, desc.cornerRadius, desc.thickness, desc.softness, w, h, 0};
    auto found = shapes_.find(key);
    if (found == shapes_.end()) {
        // Round shapes are laid out in a square and squeezed to the draw's aspect ratio, as drawn.
        const Vec2 sample = round ? Vec2{static_cast<float>(big), static_cast<float>(big)} : Vec2{};
        SDL_Texture* t =
            upload(shapePixels(key, [desc, w, h, sample] { return raster::rasteriseShape(desc, w, h, shapePad, sample); }));
        if (!t) return false;
        found = shapes_.emplace(key, ShapeEntry{t, 0}).first;
    }
    found->second.lastUsed = frameNumber_;
    float tw = static_cast<float>(w + 2 * shapePad), th = static_cast<float>(h + 2 * shapePad);
    out.texture = found->second.texture;
    out.texW = w + 2 * shapePad;
    out.texH = h + 2 * shapePad;
    out.u0 = shapePad / tw;
    out.v0 = shapePad / th;
    out.u1 = (shapePad + w) / tw;
    out.v1 = (shapePad + h) / th;
    out.padU = static_cast<float>(shapePad) / w;
    out.padV = static_cast<float>(shapePad) / h;
    out.aspect = round ? 1 : drawSize.x / drawSize.y;
    return true;
}

SDL_Texture* SdlRenderer::gradientColumn(SDL_Color top, SDL_Color bottom, int rows) {
    const GradientKey key{(Uint32(top.r) << 16) | (Uint32(top.g) << 8) | top.b,
                          (Uint32(bottom.r) << 16) | (Uint32(bottom.g) << 8) | bottom.b, rows};
    auto found = gradients_.find(key);
    if (found == gradients_.end()) {
        if (gradients_.size() >= maxGradients) {
            for (auto& [k, e] : gradients_) {
                trimUncut(e.texture);
                SDL_DestroyTexture(e.texture);
            }
            gradients_.clear();
            texturesDropped_ = true;
        }
        raster::Pixels column;
        column.width = 1;
        column.height = rows;
        column.argb.resize(static_cast<size_t>(rows));
        for (int y = 0; y < rows; ++y) {
            const float f = (y + 0.5f) / rows;
            auto mix = [f](Uint8 a, Uint8 b) { return static_cast<Uint32>(std::lround(a + (b - a) * f)); };
            column.argb[static_cast<size_t>(y)] =
                0xFF000000u | (mix(top.r, bottom.r) << 16) | (mix(top.g, bottom.g) << 8) | mix(top.b, bottom.b);
        }
        SDL_Texture* texture = upload(column);
        if (!texture) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        found = gradients_.emplace(key, ShapeEntry{texture, 0}).first;
    }
    found->second.lastUsed = frameNumber_;
    return found->second.texture;
}

void SdlRenderer::trimShapes() {
    if (shapes_.size() <= maxShapes) return;
    std::vector<long long> ages;
    ages.reserve(shapes_.size());
    for (auto& [key, e] : shapes_) ages.push_back(e.lastUsed);
    std::nth_element(ages.begin(), ages.begin() + maxShapes / 2, ages.end(), std::greater<>());
    long long keepFrom = ages[maxShapes / 2];
    for (auto it = shapes_.begin(); it != shapes_.end();) {
        if (it->second.lastUsed < keepFrom && it->second.lastUsed != frameNumber_) {
            trimUncut(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = shapes_.erase(it);
            texturesDropped_ = true;
        } else {
            ++it;
        }
    }
}

bool SdlRenderer::sourceFor(const Picture& picture, Vec2 drawSize, Source& out, bool sliceable) {
    const PictureDesc& desc = *picture.desc();
    switch (desc.kind) {
        case PictureKind::Emoji: return bitmapSource(emojiBitmap(desc), desc, std::max(drawSize.x, drawSize.y), out);
        case PictureKind::File: return bitmapSource(fileBitmap(desc), desc, std::max(drawSize.x, drawSize.y), out);
        case PictureKind::Shape: return shapeSource(desc, drawSize, out, sliceable);
        case PictureKind::None: return false;
    }
    return false;
}

bool SdlRenderer::recordable() {
    if (inFrame_) return true;
    if (!outsideFrameReported_) Log::error("render: drawing outside beginFrame/endFrame is ignored");
    outsideFrameReported_ = true;
    return false;
}

void SdlRenderer::drawPicture(const Picture& picture, const PictureDraw& draw) {
    if (picture.empty()) return;
    ++stats_.pictures;
    if (recordable()) recording_.addPicture(picture, draw);
}

void SdlRenderer::executePicture(const Picture& picture, const PictureDraw& draw) {
    if (!(draw.size.x > 0) || !(draw.size.y > 0) || !(draw.tint.a > 0)) return;
    if (!std::isfinite(draw.center.x) || !std::isfinite(draw.center.y) || !std::isfinite(draw.size.x) ||
        !std::isfinite(draw.size.y) || !std::isfinite(draw.rotationDeg))
        return;
    if (draw.fill != FillMethod::None && !(draw.fillAmount > 0)) return;
    Source src;
    PictureDraw d = draw;
    const bool sliceable = draw.rotationDeg == 0 && (draw.fill == FillMethod::None || draw.fillAmount >= 1);
    if (!sourceFor(picture, draw.size, src, sliceable)) {
        if (picture.desc()->kind != PictureKind::Emoji || preparing_) return;
        // A missing emoji still shows where its tile is.
        static const PictureDesc fallback = [] {
            PictureDesc f;
            f.kind = PictureKind::Shape;
            f.shape = ShapeKind::RoundRect;
            f.cornerRadius = 0.2f;
            return f;
        }();
        if (!shapeSource(fallback, draw.size, src)) return;
        d.tint = Color::hex(0x8C96A8) * draw.tint;
    }
    Vec2 size = d.size;
    if (d.preserveAspect && src.aspect > 0) {
        if (size.x / size.y > src.aspect)
            size.x = size.y * src.aspect;
        else
            size.y = size.x / src.aspect;
        // Shapes are rasterised at the drawn aspect ratio: a round one fitted into its box needs its own.
        if (size != d.size && picture.desc()->kind == PictureKind::Shape &&
            !shapeSource(*picture.desc(), size, src, sliceable))
            return;
    }
    if (!preparing_) drawQuad(src, d, size);
}

void SdlRenderer::drawQuad(const Source& src, const PictureDraw& draw, Vec2 size) {
    if (src.edgeX || src.edgeY) return drawEdges(src, draw, size);
    // Geometry is built in the picture's own units (its box spans -0.5..0.5), then placed on screen.
    float hx = 0.5f + src.padU, hy = 0.5f + src.padV;
    std::vector<Vec2> local;  // triangle list
    float amount = clamp01(draw.fillAmount);
    if (draw.fill == FillMethod::Radial360 && amount < 1) {
        // Clockwise from the top, like a pie timer: a fan through the box corners that fall in the sweep.
        float end = amount * 2 * pi;
        float corner = std::atan2(hx, hy);
        float stops[] = {corner, pi - corner, pi + corner, 2 * pi - corner};
        auto edgePoint = [&](float angle) { return sweepEdge(angle, hx, hy); };
        if (measuring_ && softwareSampling_) {
            const SDL_Color c = toSdl(draw.tint);
            measuring_->sweep = {src.texture, draw.center, size, draw.rotationDeg, amount, hx, hy,
                                 (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a};
        }
        float prev = 0;
        for (float stop : stops) {
            if (stop >= end) break;
            local.insert(local.end(), {Vec2{0, 0}, edgePoint(prev), edgePoint(stop)});
            prev = stop;
        }
        local.insert(local.end(), {Vec2{0, 0}, edgePoint(prev), edgePoint(end)});
    } else {
        float right = hx;
        if (draw.fill == FillMethod::Horizontal && amount < 1) right = std::min(hx, -0.5f + amount);
        if (softwareSampling_) {
            // Copies get bilinear filtering on the software renderer; its triangles would be unfiltered.
            auto texel = [](float uv, int size) { return static_cast<int>(std::lround(uv * size)); };
            int sx0 = texel(src.u0 + (0.5f - hx) * (src.u1 - src.u0), src.texW);
            int sx1 = texel(src.u0 + (right + 0.5f) * (src.u1 - src.u0), src.texW);
            int sy0 = texel(src.v0 + (0.5f - hy) * (src.v1 - src.v0), src.texH);
            int sy1 = texel(src.v0 + (hy + 0.5f) * (src.v1 - src.v0), src.texH);
            SDL_Rect from{sx0, sy0, std::max(sx1 - sx0, 1), std::max(sy1 - sy0, 1)};
            SDL_FRect to{draw.center.x - hx * size.x, draw.center.y - hy * size.y, (right + hx) * size.x,
                         2 * hy * size.y};
            // SDL's own stretching goes in pieces (copy_bands.h); stretchBlend needs none.
            if (draw.rotationDeg == 0 && to.w * to.h > std::min(largeCopyPixels, largeCopyShare * size_.x * size_.y) &&
                !stretchesDirectly(src.texture, static_cast<double>(to.w) * to.h)) {
                const float side = std::min(copyPieceSide, std::min(size_.x, size_.y) * largeCopyShare);
                for (const CopyBand& band : copyBands(from, to, side, size_.x, size_.y))
                    copy(src.texture, band.from, band.to, 0, SDL_FPoint{}, draw.tint);
                return;
            }
            copy(src.texture, from, to, draw.rotationDeg, SDL_FPoint{hx * size.x, hy * size.y}, draw.tint);
            return;
        }
        local.insert(local.end(), {Vec2{-hx, -hy}, Vec2{right, -hy}, Vec2{right, hy}, Vec2{-hx, -hy}, Vec2{right, hy},
                                   Vec2{-hx, hy}});
    }
    float a = draw.rotationDeg * degToRad;
    float cosA = std::cos(a), sinA = std::sin(a);
    SDL_Color color = toSdl(draw.tint);
    vertices_.clear();
    indices_.clear();
    for (Vec2 p : local) {
        Vec2 screen = draw.center + rotateScreen({p.x * size.x, p.y * size.y}, cosA, sinA);
        // Rounding may step just outside 0..1, which the software renderer refuses.
        float u = std::clamp(src.u0 + (p.x + 0.5f) * (src.u1 - src.u0), 0.0f, 1.0f);
        float v = std::clamp(src.v0 + (p.y + 0.5f) * (src.v1 - src.v0), 0.0f, 1.0f);
        indices_.push_back(static_cast<int>(vertices_.size()));
        vertices_.push_back(SDL_Vertex{SDL_FPoint{screen.x, screen.y}, color, SDL_FPoint{u, v}});
    }
    submit(src.texture, vertices_, indices_);
}

void SdlRenderer::trimOffscreenTexels(SDL_Rect& src, SDL_FRect& dst) const {
    // The software renderer stretches a copy that reaches past the target into a scratch image of the
    // whole destination first (17 MB for a vignette larger than a 1080p screen). Whole source texels that
    // land off the target are dropped instead; one more stays on each side, so filtering at the new edge
    // is still off screen.
    auto trim = [](int& s0, int& sLen, float& d0, float& dLen, float limit) {
        if (sLen <= 2 || !(dLen > 0)) return;
        const float texel = dLen / static_cast<float>(sLen);
        // Texels wholly past an edge, less the one kept; counted in float so a huge draw cannot overflow.
        auto past = [&](float overhang) {
            return overhang > 0 ? std::max(static_cast<int>(std::min(std::floor(overhang / texel), float(sLen))) - 1, 0) : 0;
        };
        const int before = past(-d0), after = past(d0 + dLen - limit);
        if (before + after >= sLen - 1) return;  // nearly all off screen: left as it is
        s0 += before;
        sLen -= before + after;
        d0 += static_cast<float>(before) * texel;
        dLen -= static_cast<float>(before + after) * texel;
    };
    trim(src.x, src.w, dst.x, dst.w, size_.x);
    trim(src.y, src.h, dst.y, dst.h, size_.y);
}

void SdlRenderer::copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to, float rotationDeg,
                       SDL_FPoint pivot, Color tint) {
    SDL_Rect src = from;
    SDL_FRect dst = to;
    if (rotationDeg == 0 && softwareSampling_) trimOffscreenTexels(src, dst);
    // Where the software renderer puts an upright copy: it cuts the rectangle's position and size to whole
    // pixels.
    const SDL_Rect landed{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (measuring_) {
        if (rotationDeg == 0) {
            const PixelRect at{landed.x, landed.y, landed.x + landed.w, landed.y + landed.h};
            const SDL_Color c = toSdl(tint);
            measuredPiece(Piece{at, texture, src, (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a});
            if (softwareSampling_ && (landed.w != src.w || landed.h != src.h) &&
                !stretchesDirectly(texture, static_cast<double>(landed.w) * landed.h))
                measuring_->scaled.push_back({at, UncutKey{texture, src.x, src.y, src.w, src.h, landed.w, landed.h}});
        } else {
            // Turned about the pivot: within the circle through the farthest corner.
            const float px = dst.x + pivot.x, py = dst.y + pivot.y;
            const float rx = std::max(pivot.x, dst.w - pivot.x), ry = std::max(pivot.y, dst.h - pivot.y);
            const float radius = std::sqrt(rx * rx + ry * ry) + 2;
            measuring_->turned = true;
            measured({static_cast<int>(std::floor(px - radius)), static_cast<int>(std::floor(py - radius)),
                      static_cast<int>(std::ceil(px + radius)), static_cast<int>(std::ceil(py + radius))});
        }
        return;
    }
    SDL_Color c = toSdl(tint);
    // Wholly outside the clip it leaves every pixel as it was.
    if (rotationDeg == 0 && cut_ &&
        (landed.x + landed.w <= cut_->x || landed.y + landed.h <= cut_->y || landed.x >= cut_->x + cut_->w ||
         landed.y >= cut_->y + cut_->h))
        return;
    if (rotationDeg == 0 && (landed.w != src.w || landed.h != src.h) && stretchDirectly(texture, src, landed, c)) return;
    // SDL blends a tinted copy one pixel at a time through its generic blitter (45 % of a link's frame);
    // one to one, stretchBlend samples each texel as it is.
    if (rotationDeg == 0 && landed.w == src.w && landed.h == src.h && (c.r & c.g & c.b & c.a) != 255 &&
        samplesDirectly(texture) && blendDirectly(texture, src, landed, c))
        return;
    if (rotationDeg == 0 && cut_ && softwareSampling_ && cutsScaledCopy(src, landed)) {
        copyUncut(texture, src, landed, c);
        return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    int rc = rotationDeg == 0 ? SDL_RenderCopyF(renderer_, texture, &src, &dst)
                              : SDL_RenderCopyExF(renderer_, texture, &src, &dst, -rotationDeg, &pivot, SDL_FLIP_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (rc != 0) {
        static bool reported = false;
        if (!reported) Log::error(std::string("render: copying a texture failed: ") + SDL_GetError());
        reported = true;
    }
}

SDL_Surface* SdlRenderer::directTarget() const {
    if (!softwareSampling_ || !stretchBlend_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* s = ownedSurface_;
    if (!s) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!s || !s->pixels || (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888))
        return nullptr;
    return s;
}

bool SdlRenderer::stretchesDirectly(SDL_Texture* texture, double outputPixels) const {
    return outputPixels >= static_cast<double>(stretchBlendFrom) && samplesDirectly(texture);
}

bool SdlRenderer::samplesDirectly(SDL_Texture* texture) const {
    if (!softwareSampling_ || !stretchBlend_) return false;
    Uint32 format = 0;
    int access = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    return SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 &&
           format == SDL_PIXELFORMAT_ARGB8888 && access == SDL_TEXTUREACCESS_STREAMING &&
           SDL_GetTextureBlendMode(texture, &mode) == 0 && mode == SDL_BLENDMODE_BLEND && directTarget();
}

bool SdlRenderer::stretchDirectly(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, SDL_Color tint) {
    return stretchesDirectly(texture, static_cast<double>(to.w) * to.h) && blendDirectly(texture, src, to, tint);
}

bool SdlRenderer::blendDirectly(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, SDL_Color tint) {
    void* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    // What SDL has queued lands first.
    SDL_RenderFlush(renderer_);
    SDL_Surface* target = directTarget();
    const SDL_Rect all{0, 0, target->w, target->h};
    const SDL_Rect clip = cut_ ? *cut_ : all;
    stretchBlend({static_cast<uint32_t*>(pixels), w, h, pitch / 4}, {src.x, src.y, src.w, src.h},
                 {static_cast<uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4},
                 {to.x, to.y, to.w, to.h}, {clip.x, clip.y, clip.w, clip.h}, tint.r, tint.g, tint.b, tint.a);
    SDL_UnlockTexture(texture);
    return true;
}

bool SdlRenderer::cutsScaledCopy(const SDL_Rect& src, const SDL_Rect& to) const {
    if (to.w == src.w && to.h == src.h) return false;
    return to.x < cut_->x || to.y < cut_->y || to.x + to.w > cut_->x + cut_->w || to.y + to.h > cut_->y + cut_->h;
}

void SdlRenderer::copyUncut(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& to, SDL_Color tint) {
    // The software renderer scales a copy into a picture of its size and blends that in; cut by a clip,
    // it would scale only the part inside, from a source rectangle rounded anew, and the pixels would
    // shift. Scaling the whole copy first and blending it one to one under the clip gives the same pixels.
    if (to.w <= 0 || to.h <= 0) return;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    // An animation cuts the same copies frame after frame (a pulsing tile's neighbours): they are kept
    // while they are used, within a quarter of the output (a timer bar's strip at rest meets a row of
    // vignette pieces).
    const UncutKey key{texture, src.x, src.y, src.w, src.h, to.w, to.h};
    auto found = uncut_.find(key);
    SDL_Texture* whole = found != uncut_.end() ? found->second.texture : nullptr;
    if (!whole) {
        whole = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, to.w, to.h);
        if (!whole || SDL_SetRenderTarget(renderer_, whole) != 0) {
            if (whole) SDL_DestroyTexture(whole);
            static bool reported = false;
            if (!reported) Log::error(std::string("render: cannot scale a copy on its own: ") + SDL_GetError());
            reported = true;
            return;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        const SDL_Rect all{0, 0, to.w, to.h};
        SDL_RenderCopy(renderer_, texture, &src, &all);
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, cut_);
        const long long pixels = static_cast<long long>(to.w) * to.h;
        if ((uncutPixels_ + pixels) * 4 <= static_cast<long long>(size_.x * size_.y)) {
            found = uncut_.emplace(key, ShapeEntry{whole, 0}).first;
            uncutPixels_ += pixels;
        }
    }
    SDL_SetTextureBlendMode(whole, blend);
    SDL_SetTextureColorMod(whole, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(whole, tint.a);
    SDL_RenderCopy(renderer_, whole, nullptr, &to);
    if (found != uncut_.end()) found->second.lastUsed = presents_;
    else SDL_DestroyTexture(whole);
}

void SdlRenderer::trimUncut(const SDL_Texture* source) {
    // Kept for the next frame only, and never past the source they were scaled from.
    for (auto it = uncut_.begin(); it != uncut_.end();) {
        if (it->first.source == source || (!source && it->second.lastUsed < presents_ - 1)) {
            uncutPixels_ -= static_cast<long long>(it->first.w) * it->first.h;
            SDL_DestroyTexture(it->second.texture);
            it = uncut_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty()) return;
    if (measuring_) {
        float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : vertices) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        measured({static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                  static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1});
        return;
    }
    if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size())) != 0) {
        static bool reported = false;
        if (!reported) Log::error(std::string("render: drawing triangles failed: ") + SDL_GetError());
        reported = true;
    }
}

TTF_Font* SdlRenderer::font(FontFace face, int pixelSize) {
    settlePreload();
    auto key = std::make_pair(static_cast<int>(face), pixelSize);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    std::string unreadable;
    const bool regular = libs_.textReady() && regularAssetFile(fontPath(face), "", unreadable) == AssetRead::Read;
    std::unique_lock ttf(ttfMutex());
    TTF_Font* f = regular ? TTF_OpenFont(fontPath(face), pixelSize) : nullptr;
    const std::string why = f ? "" : unreadable.empty() ? std::string(fontPath(face)) + ": " + TTF_GetError() : unreadable;
    ttf.unlock();
    if (!f && fontFacesReported_.insert(static_cast<int>(face)).second) Log::error("render: cannot open font " + why);
    fonts_[key] = f;
    return f;
}

SdlRenderer::TextEntry* SdlRenderer::textTexture(const std::string& utf8, FontFace face, int pixelSize, TextAlign align) {
    bool multiLine = utf8.find('\n') != std::string::npos;
    std::string key;
    key.reserve(utf8.size() + 16);
    key += face == FontFace::Bold ? 'B' : 'R';
    key += std::to_string(pixelSize);
    if (multiLine) key += static_cast<char>('0' + static_cast<int>(align));
    key += '|';
    key += utf8;
    auto found = textIndex_.find(key);
    if (found != textIndex_.end()) {
        texts_.splice(texts_.begin(), texts_, found->second);
        return &*found->second;
    }
    TTF_Font* f = font(face, pixelSize);
    if (!f) return nullptr;
    raster::Pixels pixels;
    if (auto ready = readyTexts_.find(key); ready != readyTexts_.end()) {
        pixels = std::move(ready->second);
        readyTexts_.erase(ready);
    } else if (preparing_) {
        // A text drawn twice in the frame is made once.
        std::vector<TextJob>& jobs = textJobs_[f];
        if (std::none_of(jobs.begin(), jobs.end(), [&](const TextJob& job) { return job.key == key; }))
            jobs.push_back({key, utf8, multiLine, align});
        return nullptr;
    } else {
        std::string why;
        pixels = renderText(f, utf8, multiLine, align, &why);
        if (pixels.empty()) {
            Log::error("render: cannot render text '" + utf8.substr(0, 40) + "': " + why);
            return nullptr;
        }
    }
    SDL_Texture* t = upload(pixels);
    if (!t) return nullptr;
    texts_.push_front(TextEntry{key, t, pixels.width, pixels.height});
    textIndex_[key] = texts_.begin();
    while (texts_.size() > maxTexts) {
        textIndex_.erase(texts_.back().key);
        trimUncut(texts_.back().texture);
        SDL_DestroyTexture(texts_.back().texture);
        texts_.pop_back();
        texturesDropped_ = true;
    }
    return &texts_.front();
}

raster::Pixels SdlRenderer::renderText(TTF_Font* f, const std::string& utf8, bool multiLine, TextAlign align,
                                       std::string* why) {
    SDL_Surface* surface = nullptr;
    SDL_Color white{255, 255, 255, 255};
    std::unique_lock ttf(ttfMutex());
    if (multiLine) {
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
    }
    if (!surface && why) *why = TTF_GetError();
    ttf.unlock();
    if (!surface) return {};
    raster::Pixels pixels = readSurface(surface);
    SDL_FreeSurface(surface);
    return pixels;
}

void SdlRenderer::drawText(const std::string& utf8, const TextDraw& draw) {
    ++stats_.texts;
    if (recordable()) recording_.addText(utf8, draw);
}

void SdlRenderer::executeText(const std::string& utf8, const TextDraw& draw) {
    if (utf8.empty() || !(draw.pixelSize > 0) || !(draw.color.a > 0)) return;
    int px = std::clamp(static_cast<int>(std::lround(draw.pixelSize)), 1, 1000);
    TextEntry* entry = textTexture(utf8, draw.face, px, draw.align);
    if (!entry || preparing_) return;
    float scale = draw.pixelSize / px;
    float w = entry->width * scale, h = entry->height * scale;
    float left = draw.align == TextAlign::Left    ? -draw.boxSize.x / 2
                 : draw.align == TextAlign::Right ? draw.boxSize.x / 2 - w
                                                  : -w / 2;
    Vec2 corners[4] = {{left, -h / 2}, {left + w, -h / 2}, {left + w, h / 2}, {left, h / 2}};
    Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float a = draw.rotationDeg * degToRad;
    float cosA = std::cos(a), sinA = std::sin(a);
    Vec2 snap{0, 0};
    if (draw.rotationDeg == 0 && scale == 1) {
        // Unrotated text at its own size lands on whole pixels so it stays crisp.
        Vec2 topLeft = draw.center + corners[0];
        snap = Vec2{std::round(topLeft.x), std::round(topLeft.y)} - topLeft;
    }
    if (softwareSampling_) {
        Vec2 topLeft = draw.center + corners[0] + snap;
        SDL_FRect to{topLeft.x, topLeft.y, w, h};
        copy(entry->texture, SDL_Rect{0, 0, entry->width, entry->height}, to, draw.rotationDeg,
             SDL_FPoint{-corners[0].x, -corners[0].y}, draw.color);
        return;
    }
    SDL_Color color = toSdl(draw.color);
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < 4; ++i) {
        Vec2 p = draw.center + rotateScreen(corners[i], cosA, sinA) + snap;
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{uvs[i].x, uvs[i].y}});
    }
    indices_ = {0, 1, 2, 0, 2, 3};
    submit(entry->texture, vertices_, indices_);
}

Vec2 SdlRenderer::measureText(const std::string& utf8, float pixelSize, FontFace face) {
    if (utf8.empty() || !(pixelSize > 0)) return {0, 0};
    int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 1000);
    TTF_Font* f = font(face, px);
    if (!f) return {0, 0};
    float scale = pixelSize / px;
    int widest = 0, lines = 0;
    size_t start = 0;
    const std::lock_guard ttf(ttfMutex());
    while (true) {
        size_t end = utf8.find('\n', start);
        std::string line = utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    float height = static_cast<float>(TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f));
    return {widest * scale, height * scale};
}

void SdlRenderer::drawPolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) {
    if (points.size() < 2) return;
    ++stats_.lines;
    if (recordable()) recording_.addPolyline(points, startWidth, endWidth, color);
}

void SdlRenderer::executePolyline(const std::vector<Vec2>& points, float startWidth, float endWidth, Color color) {
    if (preparing_) return;
    if (!(color.a > 0) || !(startWidth >= 0) || !(endWidth >= 0) || !(std::max(startWidth, endWidth) > 0) ||
        !std::isfinite(startWidth) || !std::isfinite(endWidth))
        return;
    for (Vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Log::error("render: polyline with a non-finite point skipped");
            return;
        }
    }
    if (ownedSurface_) {
        // Straight into the software target: its triangle rasteriser works in half pixels, which loses the
        // one-pixel fringe; earlier queued drawing is flushed first so the order stays right.
        SDL_RenderFlush(renderer_);
        if (SDL_LockSurface(ownedSurface_) == 0) {
            raster::blendPolyline(static_cast<uint32_t*>(ownedSurface_->pixels), ownedSurface_->w, ownedSurface_->h,
                                  ownedSurface_->pitch, points, startWidth, endWidth, color);
            SDL_UnlockSurface(ownedSurface_);
        }
        return;
    }
    vertices_.clear();
    indices_.clear();
    appendPolyline(points, startWidth, endWidth, toSdl(color), vertices_, indices_);
    submit(nullptr, vertices_, indices_);
}

void SdlRenderer::drawGradientRect(Vec2 center, Vec2 size, Color top, Color bottom) {
    ++stats_.quads;
    if (recordable()) recording_.addGradient(center, size, top, bottom);
}

void SdlRenderer::executeGradient(Vec2 center, Vec2 size, Color top, Color bottom) {
    if (preparing_) return;
    if (!(size.x > 0) || !(size.y > 0)) return;
    SDL_Color t = toSdl(top), b = toSdl(bottom);
    float x0 = center.x - size.x / 2, x1 = center.x + size.x / 2;
    float y0 = center.y - size.y / 2, y1 = center.y + size.y / 2;
    if (softwareSampling_ && !ownedSurface_ && t.a == 255 && b.a == 255) {
        // The software renderer fills a blended triangle through a temporary surface of its size (80 ms on
        // a full 1080p screen); an opaque stretched column of the gradient copies in a few.
        const SDL_Rect to = gradientPixels(center, size);
        const int left = to.x, top0 = to.y, cols = to.w, rows = to.h;
        if (SDL_Texture* column = gradientColumn(t, b, rows)) {
            if (measured({left, top0, left + cols, top0 + rows})) return;
            if (cut_) {
                // Every column is the one source column and rows map one to one, so the part inside the
                // clip is copied as it is, not cut by SDL (which may round the one column away).
                const SDL_Rect part = intersection(to, *cut_);
                const SDL_Rect rowsOf{0, part.y - top0, 1, part.h};
                if (part.w > 0 && part.h > 0) SDL_RenderCopy(renderer_, column, &rowsOf, &part);
            } else if (!stretchDirectly(column, SDL_Rect{0, 0, 1, rows}, to, SDL_Color{255, 255, 255, 255})) {
                SDL_RenderCopy(renderer_, column, nullptr, &to);
            }
            return;
        }
    }
    if (ownedSurface_) {
        // Row fills: the software triangle path interpolates colours per pixel and is slow on a full screen.
        SDL_RenderFlush(renderer_);
        raster::blendGradient(static_cast<uint32_t*>(ownedSurface_->pixels), ownedSurface_->w, ownedSurface_->h,
                              ownedSurface_->pitch, x0, y0, x1, y1, top, bottom);
        return;
    }
    vertices_ = {SDL_Vertex{{x0, y0}, t, {0, 0}}, SDL_Vertex{{x1, y0}, t, {0, 0}}, SDL_Vertex{{x1, y1}, b, {0, 0}},
                 SDL_Vertex{{x0, y1}, b, {0, 0}}};
    indices_ = {0, 1, 2, 0, 2, 3};
    // Opaque fills need not read what lies below: a software rasteriser saves a read per pixel.
    const bool opaque = t.a == 255 && b.a == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    submit(nullptr, vertices_, indices_);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

}  // namespace engine
