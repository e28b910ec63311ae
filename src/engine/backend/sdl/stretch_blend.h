// Stretched, tinted, blended copies straight into 32-bit pixels, for SDL's software renderer. SDL scales
// such a copy into a temporary surface of its whole destination and blends that in a second pass (a
// vignette over a 1080p window took 21 ms); here each output pixel is sampled and blended at once. Every
// pixel depends only on where it lies in the destination, so a copy cut by a clip gives exactly the pixels
// of the same copy drawn whole.
#pragma once
#include <cstdint>

namespace engine {

// Copies from this many output pixels are worth it: the rows are shared out among threads. Per thread it is
// about as quick as SDL's scaling, so smaller copies are left to SDL.
constexpr long long stretchBlendFrom = 250000;

struct PixelSpan {
    uint32_t* pixels = nullptr;  // ARGB, row after row
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

struct StretchRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Samples `from` of src bilinearly (texel centres aligned, clamped at its edges) over `to` of dst, tints
// the samples (colour and alpha, 0..255 each) and blends them over dst as SDL's blend mode does,
// touching only pixels inside both `clip` and dst.
void stretchBlend(const PixelSpan& src, StretchRect from, const PixelSpan& dst, StretchRect to, StretchRect clip,
                  uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace engine
