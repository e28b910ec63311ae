// Starts the real window under Xvfb on a fixture scene with images, emoji, text, a line, particles and
// a button, writes a screenshot and checks that it shows a picture rather than a blank frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/child_process.h"

namespace {

using testing_child::Xvfb;

// A scratch path of this process, so test runs side by side never share a store or a screenshot.
std::string scratch(const std::string& name) {
    return testing::TempDir() + "/pairo_smoke_" + std::to_string(getpid()) + "_" + name;
}

TEST(DesktopSmoke, WindowDrawsTheFixtureScene) {
    if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    const Xvfb x;
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::string shot = scratch("window.png");
    std::remove(shot.c_str());
    // Leaks are checked in the sanitizer build; the system's D-Bus library keeps allocations until exit and
    // is suppressed by name (tests/lsan.supp), so a leak in our own code still fails.
    const std::string cmd = x.env() + "ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=" PAIRO_TEST_FIXTURES
                            "/../lsan.supp " + std::string(PAIRO_BINARY) +
                            " --assets " + PAIRO_TEST_FIXTURES + "/smoke --prefs :memory: --size 1280x720" +
                            " --screenshot " + shot + " --after 1.5 >/dev/null 2>&1";
    ASSERT_EQ(testing_child::run("the window with the fixture scene", cmd).status, 0) << cmd;

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->w, 640);
    // Count distinct colours on a coarse grid: a blank or single-colour frame has one or two.
    std::set<uint32_t> colours;
    bool sawWarm = false;  // the ivory tiles and the yellow button
    for (int y = 0; y < s->h; y += 4)
        for (int x = 0; x < s->w; x += 4) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            if (p[0] > 230 && p[1] > 190 && p[2] < 240 && p[0] > p[2] + 10) sawWarm = true;
        }
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 50u) << "the screenshot looks blank";
    EXPECT_TRUE(sawWarm) << "no tile or button colour in the screenshot";
}

// Reddish pixels in the top band of a screenshot, where the lasting notice is drawn; -1 when none was written.
int warningPixelsAtTop(const Xvfb& x, const std::string& prefs, const std::string& shot) {
    std::remove(shot.c_str());
    const std::string cmd = x.env() + "ASAN_OPTIONS=detect_leaks=0 " + std::string(PAIRO_BINARY) + " --assets " +
                            PAIRO_TEST_FIXTURES + "/smoke --prefs " + prefs + " --size 1280x720 --screenshot " + shot +
                            " --after 1 >/dev/null 2>&1";
    if (testing_child::run("the window on store " + prefs, cmd).status != 0) return -1;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return -1;
    int count = 0;
    for (int y = 0; y < s->h / 8; ++y)
        for (int x = s->w / 4; x < s->w * 3 / 4; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[0] > 70 && p[0] > 3 * p[1] && p[0] > 3 * p[2]) ++count;
        }
    SDL_FreeSurface(s);
    return count;
}

TEST(DesktopSmoke, AStoreThatCannotSaveShowsALastingNotice) {
    if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    const Xvfb x;
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::string folder = scratch("store_is_a_folder");
    std::filesystem::create_directories(folder);  // a folder where the store file should be: nothing is kept
    const int withNotice = warningPixelsAtTop(x, folder, scratch("notice.png"));
    const int without = warningPixelsAtTop(x, ":memory:", scratch("plain.png"));
    ASSERT_GE(withNotice, 0);
    ASSERT_GE(without, 0);
    EXPECT_GT(withNotice, 2000) << "no warning pill at the top of the window";
    EXPECT_LT(without, withNotice / 10);
    std::filesystem::remove(folder);
}

TEST(DesktopSmoke, AHealthyStoreSQLiteCannotOpenShowsTheNoticeAndKeepsItsBytes) {
    if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    const Xvfb x;
    ASSERT_TRUE(x.ok()) << x.problem();
    const std::string folder = scratch("journal_in_the_way");
    const std::string store = folder + "/prefs.sqlite";
    std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str());
    // A store the headless game wrote and closed, then a folder where its journal would go.
    ASSERT_EQ(testing_child::run("the headless game writing a store",
                                 std::string(PAIRO_BINARY) + " --headless --prefs " + store + " </dev/null >/dev/null 2>&1")
                  .status,
              0);
    ASSERT_EQ(std::system(("mkdir " + store + "-wal && cp " + store + " " + folder + "/before").c_str()), 0);
    EXPECT_GT(warningPixelsAtTop(x, store, scratch("journal_notice.png")), 2000) << "no warning pill at the top of the window";
    EXPECT_EQ(std::system(("cmp -s " + store + " " + folder + "/before").c_str()), 0) << "the store's bytes changed";
    EXPECT_NE(std::system(("ls " + folder + " | grep -q corrupt").c_str()), 0) << "the store was moved aside";
    std::system(("rm -rf " + folder).c_str());
}

}  // namespace
