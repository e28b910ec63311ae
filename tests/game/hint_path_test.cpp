// The hint's path on the real play scene: a hint draws, faintly, the path the link between its pair
// would take (one, two or three lines, round the ring too), exactly as the link then lays it, and the
// path goes with the hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "live_driver.h"

namespace {
using pairo::Json;

class HintPathTest : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        engine::Prefs::setString("services.consentStatus", "Obtained");
    }
    Json path() { return ok("get Canvas/HintPath LineRenderer.positions")["value"]; }
    // The board's tile list index of a tile name.
    std::string tap(const Json& state, const std::string& name) {
        const Json& tiles = state["board"]["tiles"];
        for (size_t k = 0; k < tiles.size(); ++k)
            if (tiles[k]["name"] == name) return "tile " + std::to_string(k);
        ADD_FAILURE() << "no tile " << name;
        return "tile 0";
    }
};

TEST_F(HintPathTest, AHintDrawsThePathItsLinkTakes) {
    struct Case {
        const char* name;
        const char* layout;
        size_t points;  // segments + 1
    } cases[] = {
        {"one line", "layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11", 2},
        {"two lines", "layout 0 . . . . . / . 0 . . . . / . . . . . . / . . . . . .", 3},
        {"three lines round the ring", "layout 0 1 2 3 4 5 / 6 7 8 9 10 11 / 6 7 8 9 10 11 / 0 1 2 3 4 5", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A won case stores the next level, whose board is another size: each case opens level 1.
        engine::Prefs::deleteAll();
        engine::Prefs::setString("services.consentStatus", "Obtained");
        ok("load play");
        ok("frames 90");
        ok("key Return");
        ok(c.layout);
        ok("frames 40");  // the layout settles
        EXPECT_TRUE(path().empty()) << "no hint, no path";
        ok("key H");
        ok("frames 2");
        const Json shown = path();
        ASSERT_EQ(shown.size(), c.points) << shown.dump();
        const Json s = ok("state");
        // The link, tapped first tile then second, lays the same path.
        ok(tap(s, s["board"]["hint1"]));
        ok(tap(s, s["board"]["hint2"]));
        const Json linked = ok("state")["board"];
        ASSERT_EQ(linked["numberLine"], static_cast<int>(c.points) - 1);
        ASSERT_EQ(linked["Points"].size(), c.points);
        for (size_t k = 0; k < c.points; ++k) {
            EXPECT_FLOAT_EQ(linked["Points"][k][0].get<float>(), shown[k][0].get<float>()) << k;
            EXPECT_FLOAT_EQ(linked["Points"][k][1].get<float>(), shown[k][1].get<float>()) << k;
        }
        ok("frames 2");
        EXPECT_TRUE(path().empty()) << "the hint went with its pair";
    }
}

TEST_F(HintPathTest, ASwapTakesThePathAway) {
    ok("load play");
    ok("frames 90");
    ok("key Return");
    ok("key H");
    ok("frames 2");
    ASSERT_FALSE(path().empty());
    ok("key S");
    ok("frames 2");
    EXPECT_TRUE(path().empty());
}

}  // namespace
