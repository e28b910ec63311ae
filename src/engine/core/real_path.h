// Whether a file really lies inside a folder: links resolved on both sides, so a link inside the assets
// folder (to a file or to a whole sub-folder) cannot lead a read out of it. Reports why not in words.
#pragma once
#include <string>

namespace engine {

// True when file exists and its real path lies inside folder's real path. A missing file answers false
// with problem left empty, so the caller's own "cannot be read" message stands. folderName names the
// folder in the message.
bool realPathInside(const std::string& file, const std::string& folder, std::string& problem,
                    const char* folderName = "the assets folder");

}  // namespace engine
