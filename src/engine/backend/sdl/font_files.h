// Where the fonts the renderer draws with are looked for: first where the system's font list says, then
// where Debian and its neighbours install them (and where the browser build packs them).
#pragma once
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// The files to try for text of this face, best first, without repeats.
std::vector<std::string> textFontFiles(FontFace face);

// The files to try for colour emoji, best first, without repeats.
std::vector<std::string> emojiFontFiles();

}  // namespace engine
