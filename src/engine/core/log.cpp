#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
std::vector<LogLine>& kept() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& echo() {
    static bool on = true;
    return on;
}
// Keeps a long unattended run from growing without bound.
constexpr size_t maxKeptLines = 20000;

void write(LogLevel level, std::string_view text) {
    auto& lines = kept();
    if (lines.size() >= maxKeptLines) lines.erase(lines.begin(), lines.begin() + maxKeptLines / 2);
    lines.push_back({level, std::string(text)});
    if (echo()) {
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                     static_cast<int>(text.size()), text.data());
    }
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

std::vector<LogLine> Log::take() {
    std::vector<LogLine> out;
    out.swap(kept());
    return out;
}
const std::vector<LogLine>& Log::lines() { return kept(); }
void Log::clear() { kept().clear(); }
void Log::setEcho(bool on) { echo() = on; }
bool Log::contains(std::string_view text) {
    for (const auto& line : kept())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
