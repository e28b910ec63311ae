// Starting the program: builds the engine for the desktop window or for the headless driver from the
// options, opens the preference store, reads the build list and enters the start scene.
#pragma once
#include "app/options.h"

namespace pairo {
int runDesktop(const Options& options);
int runHeadless(const Options& options);
}  // namespace pairo
