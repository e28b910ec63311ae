// The one way the game reads its own files (scenes, templates, tile sets, animations, settings, pictures,
// sounds, fonts). A file's real path is checked against its folder before anything opens it, and only a
// regular file is read: it is opened without blocking and looked at before a byte is read, so a FIFO,
// device or folder put in a file's place is refused at once instead of waited on. Problems come back as
// text naming the file; nothing is logged here.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

enum class AssetRead { Read, Missing, Refused };

// The largest settings file read (ads, links): a few keys.
constexpr size_t settingsFileBytes = 1u << 20;

// The whole file into bytes. folder: the folder its real path must lie in, links resolved (empty: no such
// check). A file over maxBytes is refused. Missing: no file there (a dangling link included).
AssetRead readAssetFile(const std::string& file, const std::string& folder, size_t maxBytes, std::string& bytes,
                        std::string& problem, const char* folderName = "the assets folder");

// For a library that opens the file by its name itself (fonts): Read when it may, after the same checks
// as readAssetFile; the library's own open follows.
AssetRead regularAssetFile(const std::string& file, const std::string& folder, std::string& problem,
                           const char* folderName = "the assets folder");

}  // namespace engine
