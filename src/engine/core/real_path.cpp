/*
 * Resolves both paths to canonical form and compares them part by part, so links and ".." are
 * settled before the test.
 */
#include "engine/core/real_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

bool realPathInside(const std::string& file, const std::string& folder, std::string& problem,
                    const char* folderName) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(file, error)) return false;
    const fs::path real = fs::canonical(file, error);
    const fs::path realFolder = error ? fs::path() : fs::canonical(folder, error);
    if (error || realFolder.empty()) {
        problem = file + ": its real path cannot be resolved (" + error.message() + ")";
        return false;
    }
    // Whole path parts are compared, so /data/assets2 does not pass as inside /data/assets, as it
    // would with a string prefix. The folder itself is refused too, since nothing of real is left
    // after it.
    const auto inside = std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    if (inside.first != realFolder.end() || inside.second == real.end()) {
        problem = file + ": its real path leaves " + folderName + " (a link to outside?)";
        return false;
    }
    return true;
}

}  // namespace engine
