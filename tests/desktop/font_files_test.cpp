// The fonts found through the system's font list, with the known install paths behind them.
#include "engine/backend/sdl/font_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/platform/platform.h"

namespace {

namespace fs = std::filesystem;

// Checks font lookup at two levels: single queries by family and style, then the ordered candidate
// lists for text and emoji. Both look at the real file system, so the DejaVu and Noto emoji fonts
// must be installed.
TEST(FontFiles, TheFontListNamesTheFaceAskedForAndNoNearestOne) {
    struct Case {
        const char* family;
        const char* style;
        const char* file;  // the file's name, or "" for none
    };
    for (const Case& c :
         {Case{"DejaVu Sans", "Book", "DejaVuSans.ttf"}, Case{"DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"},
          Case{"Noto Color Emoji", "Regular", "NotoColorEmoji.ttf"}, Case{"No Such Family Anywhere", "Regular", ""}}) {
        const std::string found = engine::platform::findFontFile(c.family, c.style);
        // An empty path has an empty filename, so the unknown family passes through the same
        // comparison.
        EXPECT_EQ(fs::path(found).filename().string(), c.file) << c.family << " " << c.style << ": " << found;
        if (!found.empty()) {
            EXPECT_TRUE(fs::is_regular_file(found)) << found;
        }
    }
}

TEST(FontFiles, EachFaceHasAReadableFirstChoiceAndNoRepeats) {
    for (const auto& files : {engine::textFontFiles(engine::FontFace::Regular),
                              engine::textFontFiles(engine::FontFace::Bold), engine::emojiFontFiles()}) {
        // Must stop the test here, as front() on an empty list is undefined.
        ASSERT_FALSE(files.empty());
        EXPECT_TRUE(fs::is_regular_file(files.front())) << files.front();
        // Each entry is compared only with those after it, which covers every pair once.
        for (auto it = files.begin(); it != files.end(); ++it)
            EXPECT_EQ(std::find(it + 1, files.end(), *it), files.end()) << *it << " twice";
    }
}

}  // namespace
