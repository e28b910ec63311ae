// The engine's log: information, warning and error lines. Recent lines are kept in memory (a bounded
// buffer: at most 20,000 lines and 1 MB, the older half dropped first) so the headless
// driver and tests can read it back; standard error shows warnings and errors, and information lines
// too once the console level is lowered (--verbose). What goes to the terminal is
// escaped (control characters, escape sequences, NUL, invalid UTF-8 become \xNN), so text from files or
// input can never drive the terminal; the kept lines hold the text as it was. Never throws. Lines may be
// written from several threads; lines() is for one thread at a time.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };  // rising severity

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);

    // Lines written since the last call, oldest first; the kept lines are cleared.
    static std::vector<LogLine> take();
    // All kept lines, without clearing them.
    static const std::vector<LogLine>& lines();
    static void clear();
    // Whether lines also go to standard error (on by default), and from which level (Warning by default).
    static void setEcho(bool echo);
    static void setConsoleLevel(LogLevel level);
    static const char* levelName(LogLevel level);  // "info", "warning", "error"
    static bool contains(std::string_view text);
    // The text as the terminal shows it: valid UTF-8 kept, controls and bad bytes written as \xNN, \n, \t...
    static std::string escapeForTerminal(std::string_view text);
};

}  // namespace engine
