#include "engine/backend/sdl/picture_raster.h"

#include <algorithm>
#include <cmath>

namespace engine::raster {
namespace {

float boxDistance(float px, float py, float hx, float hy, float radius) {
    float qx = std::fabs(px) - hx + radius;
    float qy = std::fabs(py) - hy + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float shapeCoverage(const PictureDesc& desc, float width, float height, float px, float py) {
    float shorter = std::min(width, height);
    float soft = std::max(desc.softness, 0.0f) * shorter;
    // A soft edge fades out exactly at the box border, so the shape itself sits half the blur inside.
    float hx = std::max(width / 2 - soft / 2, 0.0f);
    float hy = std::max(height / 2 - soft / 2, 0.0f);
    float inner = 2 * std::min(hx, hy);
    float thickness = std::clamp(desc.thickness, 0.0f, 1.0f) * inner;
    float d = 0;
    switch (desc.shape) {
        case ShapeKind::Rect: d = boxDistance(px, py, hx, hy, 0); break;
        case ShapeKind::RoundRect:
            d = boxDistance(px, py, hx, hy, std::clamp(desc.cornerRadius, 0.0f, 0.5f) * inner);
            break;
        case ShapeKind::Circle: d = std::sqrt(px * px + py * py) - inner / 2; break;
        case ShapeKind::Ring:
            d = std::fabs(std::sqrt(px * px + py * py) - inner / 2 + thickness / 2) - thickness / 2;
            break;
        case ShapeKind::RoundRectOutline: {
            float box = boxDistance(px, py, hx, hy, std::clamp(desc.cornerRadius, 0.0f, 0.5f) * inner);
            d = std::fabs(box + thickness / 2) - thickness / 2;
            break;
        }
    }
    if (soft <= 1) return std::clamp(0.5f - d, 0.0f, 1.0f);
    return 1 - smoothstep(-soft / 2, soft / 2, d);
}

Pixels rasteriseShape(const PictureDesc& desc, int width, int height, int pad) {
    Pixels out;
    if (width <= 0 || height <= 0 || pad < 0) return out;
    out.width = width + 2 * pad;
    out.height = height + 2 * pad;
    out.argb.assign(static_cast<size_t>(out.width) * out.height, 0x00FFFFFFu);
    // Circles keep their round shape in the box's shorter edge; the draw stretches them.
    for (int y = 0; y < height; ++y) {
        float py = y + 0.5f - height / 2.0f;
        for (int x = 0; x < width; ++x) {
            float px = x + 0.5f - width / 2.0f;
            float c = shapeCoverage(desc, static_cast<float>(width), static_cast<float>(height), px, py);
            uint32_t a = static_cast<uint32_t>(std::lround(c * 255));
            out.at(x + pad, y + pad) = (a << 24) | 0x00FFFFFFu;
        }
    }
    return out;
}

Pixels halve(const Pixels& src) {
    Pixels out;
    if (src.empty()) return out;
    out.width = std::max(1, (src.width + 1) / 2);
    out.height = std::max(1, (src.height + 1) / 2);
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(2 * x + dx, src.width - 1), sy = std::min(2 * y + dy, src.height - 1);
                    uint32_t p = src.at(sx, sy);
                    uint32_t a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xFF) * a;
                    sg += ((p >> 8) & 0xFF) * a;
                    sb += (p & 0xFF) * a;
                    ++n;
                }
            }
            uint32_t pixel = 0;
            if (sa > 0) {
                uint32_t r = (sr + sa / 2) / sa, g = (sg + sa / 2) / sa, b = (sb + sa / 2) / sa;
                pixel = (((sa + n / 2) / n) << 24) | (r << 16) | (g << 8) | b;
            } else {
                pixel = src.at(std::min(2 * x, src.width - 1), std::min(2 * y, src.height - 1)) & 0x00FFFFFFu;
            }
            out.at(x, y) = pixel;
        }
    }
    return out;
}

void bleedColour(Pixels& pixels) {
    if (pixels.empty()) return;
    // Two passes reach the pixels a bilinear tap can touch from a visible one, even after a halving.
    for (int pass = 0; pass < 2; ++pass) {
        Pixels src = pixels;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                if (src.at(x, y) >> 24) continue;
                uint32_t sr = 0, sg = 0, sb = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= pixels.width || ny >= pixels.height) continue;
                        uint32_t p = src.at(nx, ny);
                        // In the second pass bled pixels (alpha 0, colour set) spread further too.
                        bool usable = (p >> 24) != 0 || (pass > 0 && (p & 0x00FFFFFFu) != 0);
                        if (!usable) continue;
                        sr += (p >> 16) & 0xFF;
                        sg += (p >> 8) & 0xFF;
                        sb += p & 0xFF;
                        ++n;
                    }
                }
                if (n) pixels.at(x, y) = ((sr / n) << 16) | ((sg / n) << 8) | (sb / n);
            }
        }
    }
}

int quantiseSize(float pixels) {
    if (!(pixels > 0)) return 1;
    if (pixels <= 8) return static_cast<int>(std::ceil(pixels));
    constexpr float growth = 1.12f;
    float steps = std::ceil(std::log(pixels / 8) / std::log(growth) - 1e-4f);
    int size = static_cast<int>(std::ceil(8 * std::pow(growth, steps) - 1e-3f));
    return std::max(size, static_cast<int>(std::ceil(pixels)));
}

float quantiseRatio(float ratio) {
    if (!(ratio > 0)) return 1;
    ratio = std::min(ratio, 1.0f);
    constexpr float step = 1.03f;
    float steps = std::round(std::log(ratio) / std::log(step));
    return std::min(1.0f, std::pow(step, steps));
}

}  // namespace engine::raster
