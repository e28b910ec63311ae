#include "engine/render/draw_diff.h"

#include <algorithm>

namespace engine {

bool diffDraws(const FrameRecord& shown, const FrameRecord& next, size_t prefix, size_t suffix, size_t maxEdits,
               DrawDiff& out) {
    const long n = static_cast<long>(shown.size() - prefix - suffix),
               m = static_cast<long>(next.size() - prefix - suffix);
    const long most = std::min(static_cast<long>(maxEdits), n + m);
    if (std::labs(n - m) > most) return false;
    auto same = [&](long x, long y) { return shown.drawEquals(prefix + x, next, prefix + y); };
    // v[k]: the furthest x reached on diagonal k = x - y. Walking back reads diagonals -d-1..d+1 of the
    // state before step d, so only those are kept: memory grows with the square of the edits, not the draws.
    const long offset = most + 1;
    std::vector<long> v(static_cast<size_t>(2 * offset + 1), 0);
    std::vector<std::vector<long>> trace;
    long found = -1;
    for (long d = 0; d <= most && found < 0; ++d) {
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (long k = -d; k <= d; k += 2) {
            long x = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]) ? v[offset + k + 1]
                                                                                  : v[offset + k - 1] + 1;
            long y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    out.went.clear();
    out.appeared.clear();
    out.matchOf.assign(static_cast<size_t>(m), static_cast<size_t>(-1));
    long x = n, y = m;
    for (long d = found; d >= 0; --d) {
        const std::vector<long>& before = trace[static_cast<size_t>(d)];  // diagonal k at k + d + 1
        const long k = x - y;
        long px = 0, py = 0;
        bool down = false;
        if (d > 0) {
            down = k == -d || (k != d && before[k - 1 + d + 1] < before[k + 1 + d + 1]);
            const long pk = down ? k + 1 : k - 1;
            px = before[pk + d + 1];
            py = px - pk;
        }
        // The run of equal draws that ends at (x, y) starts just after this step's edit.
        const long sx = d > 0 ? (down ? px : px + 1) : 0, sy = d > 0 ? (down ? py + 1 : py) : 0;
        while (x > sx && y > sy) {
            --x, --y;
            out.matchOf[static_cast<size_t>(y)] = prefix + static_cast<size_t>(x);
        }
        if (d == 0) break;
        if (down)
            out.appeared.push_back(prefix + static_cast<size_t>(py));
        else
            out.went.push_back(prefix + static_cast<size_t>(px));
        x = px, y = py;
    }
    return true;
}

}  // namespace engine
