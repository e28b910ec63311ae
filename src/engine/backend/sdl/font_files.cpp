/*
 * Builds ordered lists of candidate font paths, with the platform's answer ahead of fixed install
 * locations. The paths are not checked for existence here, so a caller must go on to the next when
 * one does not open.
 */
#include "engine/backend/sdl/font_files.h"

#include <algorithm>

#include "engine/platform/platform.h"

namespace engine {
namespace {

std::vector<std::string> listed(const std::string& family, const std::string& style,
                                std::initializer_list<const char*> known) {
    std::vector<std::string> files;
    // An empty answer means no match and adds nothing, leaving the fixed paths to stand alone.
    if (std::string found = platform::findFontFile(family, style); !found.empty()) files.push_back(std::move(found));
    for (const char* path : known)
        if (std::find(files.begin(), files.end(), path) == files.end()) files.emplace_back(path);
    return files;
}

}  // namespace

std::vector<std::string> textFontFiles(FontFace face) {
    if (face == FontFace::Bold)
        return listed("DejaVu Sans", "Bold", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    return listed("DejaVu Sans", "Book", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
}

std::vector<std::string> emojiFontFiles() {
    return listed("Noto Color Emoji", "Regular",
                  {
                      "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                      "/usr/share/fonts/noto/NotoColorEmoji.ttf",
                      "/usr/share/fonts/truetype/noto-color-emoji/NotoColorEmoji.ttf",
                      "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf",
                      "/usr/share/fonts/noto-emoji/NotoColorEmoji.ttf",
                      "/usr/local/share/fonts/NotoColorEmoji.ttf",
                  });
}

}  // namespace engine
