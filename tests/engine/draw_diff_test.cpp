// Matching two frames' draws in order: the draws that appeared and went between a shared start and end,
// and which draw of the next frame stands for which of the last.
#include "engine/render/draw_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One draw per letter, a gradient at the letter's place: equal letters are equal draws.
FrameRecord record(const std::string& draws) {
    FrameRecord r;
    r.begin({100, 100}, {0, 0, 0, 1});
    for (char c : draws) r.addGradient({static_cast<float>(c), 0}, {1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1});
    return r;
}

std::string letters(const std::string& draws, const std::vector<size_t>& at) {
    std::string s;
    for (size_t i : at) s += draws[i];
    std::sort(s.begin(), s.end());
    return s;
}

struct Case {
    std::string shown, next;
    size_t prefix, suffix;
    std::string went, appeared;
};

TEST(DrawDiff, FindsTheDrawsThatAppearedAndWent) {
    const Case cases[] = {
        {"abcdef", "abcdef", 0, 0, "", ""},
        {"abcdef", "abdef", 0, 0, "c", ""},      // a tile linked away in the middle
        {"abcdef", "abxcdef", 2, 4, "", "x"},    // a line drawn between the shared ends
        {"abcdef", "axcdyf", 1, 1, "be", "xy"},  // two draws changed far apart
        {"abcdefgh", "acdfgh", 1, 2, "be", ""},  // two tiles gone, the ones between untouched
        {"abc", "cab", 0, 0, "c", "c"},          // an order change is a change
        {"", "ab", 0, 0, "", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + " -> " + c.next);
        const FrameRecord a = record(c.shown), b = record(c.next);
        DrawDiff d;
        ASSERT_TRUE(diffDraws(a, b, c.prefix, c.suffix, 16, d));
        EXPECT_EQ(letters(c.shown, d.went), c.went);
        EXPECT_EQ(letters(c.next, d.appeared), c.appeared);
        ASSERT_EQ(d.matchOf.size(), c.next.size() - c.prefix - c.suffix);
        size_t matched = 0, after = 0;  // one past the last match
        for (size_t j = 0; j < d.matchOf.size(); ++j) {
            if (d.matchOf[j] == static_cast<size_t>(-1)) continue;
            ++matched;
            EXPECT_EQ(c.shown[d.matchOf[j]], c.next[c.prefix + j]) << "a match is an equal draw";
            EXPECT_GE(d.matchOf[j], after) << "matches keep their order";
            after = d.matchOf[j] + 1;
        }
        EXPECT_EQ(matched + d.appeared.size(), d.matchOf.size());
        EXPECT_EQ(matched + d.went.size(), c.shown.size() - c.prefix - c.suffix);
    }
}

TEST(DrawDiff, RefusesMoreChangesThanAskedFor) {
    DrawDiff d;
    EXPECT_FALSE(diffDraws(record("abcdefgh"), record("stuvwxyz"), 0, 0, 8, d));
    EXPECT_TRUE(diffDraws(record("abcdefgh"), record("stuvwxyz"), 0, 0, 16, d));
    EXPECT_EQ(d.went.size(), 8u);
    EXPECT_EQ(d.appeared.size(), 8u);
}

}  // namespace
