// Starting the program: builds the engine for the desktop window or for the headless driver from the
// options, opens the preference store, reads the build list and enters the start scene.
#pragma once
#include "app/options.h"

namespace engine {
class Engine;
}

namespace pairo {
// Opens and installs the preference store the options name. A store that cannot keep anything (read-only,
// in use by another process, another program's database) becomes the engine's lasting on-screen notice.
void openStore(const Options& options, engine::Engine& engine);

// The longest step over a stall (a dragged window, a tab in the background), so it does not jump the
// game forward.
constexpr double kMaxStep = 0.1;

// One engine step over the wall time since the last frame (both in seconds since the run started),
// capped at maxStep. Returns the step taken. The desktop window and the browser page both run their
// frames on it; the window passes a longer cap after a wait the game asked for (Engine::quietFor).
double stepWallClock(engine::Engine& engine, double now, double& last, double maxStep = kMaxStep);

// Whether the environment names a display to open a window on (X11, Wayland) or a video driver outright.
bool displayNamed();

// Without a display, says that no window can be opened and how to run headless, and returns 1.
int runDesktop(const Options& options);
int runHeadless(const Options& options);
}  // namespace pairo
