// Numbers read from driver lines. The whole text must be the number: no blanks, no '+', nothing after
// it, and within the caller's range; anything else reads as no number. Nothing here throws, so a bad
// line cannot stop the game where exceptions abort (the page).
#pragma once
#include <cstdint>
#include <string_view>

namespace pairo {

// A whole number in decimal from lo to hi.
bool parseWhole(std::string_view text, int64_t lo, int64_t hi, int64_t& out);
// Whether the text is spelled as a whole number (an optional '-' and digits), whatever its size.
bool spelledWhole(std::string_view text);
// A finite number (decimal or exponent form) that a float holds.
bool parseFinite(std::string_view text, float& out);

}  // namespace pairo
