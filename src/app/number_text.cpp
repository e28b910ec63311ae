#include "app/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pairo {

bool parseWhole(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, v);
    if (text.empty() || problem != std::errc() || stop != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool spelledWhole(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool parseFinite(std::string_view text, float& out) {
    // strtof reads up to a NUL and skips leading blanks; the copy ends where the text does, and the first
    // character must already be part of the number. (The page's C++ library has no from_chars for floats.)
    if (text.empty()) return false;
    const char first = text[0];
    if (first != '-' && first != '.' && !std::isdigit(static_cast<unsigned char>(first))) return false;
    const std::string copy(text);
    char* end = nullptr;
    const float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace pairo
