// Driver commands of desktop play: `focus on|off` (the window gets or loses focus, then one frame) and
// the state section "cursor" (the keyboard cursor's tile). Installed once; bad arguments are errors.
#pragma once

namespace pairo {

void installDesktopDriver();

}  // namespace pairo
