// The emoji of the scene the desktop window starts with, read from its file so a worker can render them
// while the window opens (SdlWindow::open).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pairo {

// startScene empty: the build list's first scene. Nothing is reported here (it runs on the worker): a
// missing or broken file just gives nothing, and loading the scene says what is wrong.
std::vector<std::vector<uint32_t>> startSceneEmoji(const std::string& assetsDir, const std::string& startScene);

}  // namespace pairo
