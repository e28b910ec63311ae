/*
 * Funnels the three severities into write(), which keeps each line in a bounded memory buffer and
 * echoes the severe enough ones to standard error. The buffer and its running byte total change
 * together under one mutex, so code that alters one must adjust the other. Text is stored
 * unescaped and made printable just before it is echoed.
 */
#include "engine/core/log.h"

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
// Lines may come from two threads at once (the start scene loads while the window opens).
std::mutex& guard() {
    // A function-local static is built on first use, so logging works even from another file's
    // static initialisers.
    static std::mutex m;
    return m;
}
std::vector<LogLine>& kept() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& echo() {
    static bool on = true;
    return on;
}
LogLevel& consoleLevel() {
    static LogLevel level = LogLevel::Warning;
    return level;
}
// Keeps a long unattended run from growing without bound: the older half goes when the kept lines reach
// either cap (their count, or the bytes they hold); one very long line is kept cut short.
constexpr size_t maxKeptLines = 20000;
constexpr size_t maxKeptBytes = 1u << 20;
constexpr size_t maxKeptLineBytes = 16u << 10;
size_t& keptBytes() {
    static size_t bytes = 0;
    return bytes;
}
// The fixed size of the record counts too, so even empty lines use up the byte cap.
size_t weight(const LogLine& line) { return sizeof(LogLine) + line.text.size(); }

void write(LogLevel level, std::string_view text) {
    const std::lock_guard<std::mutex> hold(guard());
    auto& lines = kept();
    // A text of 20000 bytes keeps its first 16384 and ends with "[3616 more bytes]".
    LogLine line{level, std::string(text.substr(0, maxKeptLineBytes))};
    if (text.size() > maxKeptLineBytes) line.text += " [" + std::to_string(text.size() - maxKeptLineBytes) + " more bytes]";
    if (lines.size() >= maxKeptLines || keptBytes() + weight(line) > maxKeptBytes) {
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2));
        // Half the lines is not half the bytes, so the total is recounted from those that remain.
        keptBytes() = 0;
        for (const LogLine& old : lines) keptBytes() += weight(old);
    }
    keptBytes() += weight(line);
    lines.push_back(std::move(line));
    if (echo() && level >= consoleLevel()) {
        // The terminal gets the full text, not the shortened copy. Printing under the lock keeps
        // lines from two threads apart.
        const std::string shown = Log::escapeForTerminal(text);
        std::fprintf(stderr, "[%s] %s\n", Log::levelName(level), shown.c_str());
    }
}

// Length of the valid UTF-8 sequence at s[i] (0 when invalid), and its code point.
size_t utf8Sequence(std::string_view s, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    size_t n;
    if (b < 0x80) { cp = b; return 1; }
    // Lead bytes C0 and C1 could only start overlong forms, and those above F4 would pass the last
    // code point, 10FFFF.
    if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is invalid; this also keeps the loop from reading
    // past it.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code point for each length, indexed by n. E0 80 AF decodes to 2F, below 800, so
    // this overlong slash is refused, as are surrogates.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

std::string Log::escapeForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buf[16];
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t n = utf8Sequence(text, i, cp);
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += buf;
            // Skipping one byte lets decoding recover at the next: C3 followed by "A" shows as
            // \xC3A.
            ++i;
            continue;
        }
        // Line breaks are escaped as well, so one log call stays on one terminal line.
        if (cp == '\n') out += "\\n";
        else if (cp == '\r') out += "\\r";
        else if (cp == '\t') out += "\\t";
        else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            // C0 and C1 controls (ESC, CSI, NUL, ...) and line separators never reach the terminal raw.
            std::snprintf(buf, sizeof buf, cp < 0x100 ? "\\x%02X" : "\\u%04X", cp);
            out += buf;
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

std::vector<LogLine> Log::take() {
    const std::lock_guard<std::mutex> hold(guard());
    std::vector<LogLine> out;
    // Swapping hands over the buffer without copying the lines and leaves an empty one behind.
    out.swap(kept());
    keptBytes() = 0;
    return out;
}
// This refers to the live buffer, so later writes, take() or clear() change what the caller sees.
const std::vector<LogLine>& Log::lines() { return kept(); }
void Log::clear() {
    const std::lock_guard<std::mutex> hold(guard());
    kept().clear();
    keptBytes() = 0;
}
void Log::setEcho(bool on) { echo() = on; }
void Log::setConsoleLevel(LogLevel level) { consoleLevel() = level; }
const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: break;
    }
    return "error";
}
bool Log::contains(std::string_view text) {
    // Searches the stored text, so dropped lines and cut-off ends are not found.
    const std::lock_guard<std::mutex> hold(guard());
    for (const auto& line : kept())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
