// The environment X's SDL video start reads: the compose table and the session bus.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine/platform/platform.h"

namespace engine::platform {
namespace {

// With no session bus to reach (none named, none at $XDG_RUNTIME_DIR/bus), the D-Bus library SDL starts with
// video forks and runs dbus-launch to start one for the X display: a bus the game has no use for, and a fork
// while the start scene loads on other threads, whose child can wait for good on a lock one of them held (the
// sanitizers' allocator keeps its locks across fork; the window then never opened). An address naming no
// bus makes SDL go on without D-Bus at once, and it does not ask again.
bool busReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

VideoStartEnvironment::VideoStartEnvironment() {
    // The game takes no text input, so the input method X opens for SDL needs no compose table: reading the
    // locale's (thousands of lines) was a third of SDL's video start. A table the player names is still
    // read, and the variable is unset again once the window is open, so programs started later read their own.
    composeSet_ = std::getenv("XCOMPOSEFILE") == nullptr;
    if (composeSet_) setenv("XCOMPOSEFILE", "/dev/null", 0);
    busSet_ = !busReachable();
    if (busSet_) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

VideoStartEnvironment::~VideoStartEnvironment() {
    if (composeSet_) unsetenv("XCOMPOSEFILE");
    if (busSet_) unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace engine::platform
