#include "engine/backend/sdl/copy_bands.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<CopyBand> copyBands(const SDL_Rect& from, const SDL_FRect& to, float maxBandHeight, float outputHeight) {
    if (from.h < 2 || !(to.h > 0) || !(maxBandHeight > 0)) return {{from, to}};
    const float rowHeight = to.h / static_cast<float>(from.h);
    const int rowsPerBand = std::max(1, static_cast<int>(maxBandHeight / rowHeight));
    std::vector<CopyBand> bands;
    for (int row = 0; row < from.h; row += rowsPerBand) {
        const int rows = std::min(rowsPerBand, from.h - row);
        const float top = std::round(to.y + row * rowHeight), bottom = std::round(to.y + (row + rows) * rowHeight);
        if (bottom <= top || bottom <= 0 || top >= outputHeight) continue;
        bands.push_back({SDL_Rect{from.x, from.y + row, from.w, rows}, SDL_FRect{to.x, top, to.w, bottom - top}});
    }
    return bands;
}

}  // namespace engine
