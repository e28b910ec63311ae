// Which draws of two records' middles (between their shared start and shared end) appeared and which
// went, found by matching equal draws in order (the shortest edit script, Myers' algorithm). Whatever a
// matched draw covers looks the same in both frames unless a draw that appeared or went covers it too, so
// a presenter need redraw only the places of those. No errors: more differences than asked for is a
// plain "no" (the caller then damages the whole middle).
#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/frame_record.h"

namespace engine {

struct DrawDiff {
    std::vector<size_t> went;      // indices in the record shown
    std::vector<size_t> appeared;  // indices in the next record
    // Each draw of the next record's middle that stands for one of the shown record's (npos when new),
    // indexed from `prefix`.
    std::vector<size_t> matchOf;
};

// Compares draws [prefix, size - suffix) of each; false (out left as it is) when more than maxEdits draws
// appeared and went together.
bool diffDraws(const FrameRecord& shown, const FrameRecord& next, size_t prefix, size_t suffix, size_t maxEdits,
               DrawDiff& out);

}  // namespace engine
