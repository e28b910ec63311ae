// Keeping every shared library loaded now from being unloaded later (the sanitizer builds' leak checks
// need the libraries that leaked still loaded at exit to name them). Safe while other threads load
// libraries. Reports nothing: a library that cannot be pinned is left as it was.
#pragma once

namespace engine {

void pinLoadedLibraries();

}  // namespace engine
