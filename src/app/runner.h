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

int runDesktop(const Options& options);
int runHeadless(const Options& options);
}  // namespace pairo
