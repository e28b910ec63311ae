// A store written by the build before SaveLevel's same-shape runs became one template (tests/fixtures/store,
// make_store.py --typed: classic and arcade rounds, a Journey room won, then one value of every kind
// typed_values.cc writes) opened by today's code: the driver's dump is the one recorded when it was
// written, every typed value reads back through SaveLevel, and reading changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/journey_driver.h"
#include "engine/core/log.h"
#include "progress/save_level.h"
#include "../app/fixture_store.h"

namespace {
using engine::Color;
using engine::Vec2;
using engine::Vec3;
using pairo::Json;

// Opens a copy of the game's saved state through the fixture and checks it from both sides: the
// driver's "prefs" reply gives the raw keys and values, SaveLevel gives the typed ones. The dump
// on disk is the expected side, so the open store is never compared only with itself. The raw
// comparison brackets the typed reads, and the scene is loaded last, so nothing it writes can
// reach that comparison.
class SaveLevelStore : public FixtureStoreTest {
protected:
    // recorded() uses the same stem for the dump, so the store and its JSON are renamed together
    // or not at all.
    SaveLevelStore() : FixtureStoreTest("written-before-save-level-shrank") {}
    // The driver is already registered by the time the base set-up runs; keep this order.
    void SetUp() override {
        pairo::registerJourneyDriver();
        FixtureStoreTest::SetUp();
    }
    static Json recorded() {
        std::ifstream in(fixtures() / "written-before-save-level-shrank.prefs.json");
        return Json::parse(in);
    }
};

// Works in three stages: the raw dump, one typed read per key, then the map built from the same
// data. A new "typed" key in the store needs a row in the table, or the coverage loop fails.
TEST_F(SaveLevelStore, EveryValueReadsAsWritten) {
    const Json dump = recorded()["prefs"];
    // A mismatch ends the test here, since the typed cases would then be reading some other data.
    ASSERT_EQ(ok("prefs")["prefs"], dump) << "the store opens with every key, type and value it was written with";

    // Expected in three places: currentCamPos, the second entry of typedVector3s and the map's
    // camera at the end. The lambdas that need it capture by reference, which holds because it
    // outlives the table.
    const Vec3 room1Camera{-1640, 0, 0};
    const struct {
        const char* key;
        std::function<bool()> readsBack;
    } cases[] = {
        // What the game itself keeps through SaveLevel's format.
        {"currentCamPos", [&] { return SaveLevel::GetVector3("currentCamPos") == room1Camera; }},
        {"isFinished1", [] { return SaveLevel::GetBool("isFinished1"); }},
        // One of every kind.
        {"typedTrue", [] { return SaveLevel::GetBool("typedTrue") && SaveLevel::GetBool("typedTrue", false); }},
        {"typedFalse", [] { return !SaveLevel::GetBool("typedFalse") && !SaveLevel::GetBool("typedFalse", true); }},
        {"typedLongMinusOne", [] { return SaveLevel::GetLong("typedLongMinusOne") == -1; }},
        {"typedLong2p32", [] { return SaveLevel::GetLong("typedLong2p32", 7) == int64_t{1} << 32; }},
        {"typedLongMin", [] { return SaveLevel::GetLong("typedLongMin") == INT64_MIN; }},
        {"typedVector2",
         [] {
             // The default differs from the stored value here and in the cases below, so a read
             // that fell back to it would fail.
             return SaveLevel::GetVector2("typedVector2", {0, 0}) == Vec2(7, -8.25f);
         }},
        {"typedVector3",
         [] {
             return SaveLevel::GetVector3("typedVector3", {9, 9, 9}) == Vec3(1.5f, -2, 0);
         }},
        {"typedQuaternion",
         [] {
             // Compared exactly, without a tolerance: the stored float bits must come back
             // unchanged.
             return SaveLevel::GetQuaternion("typedQuaternion") == Quaternion{0, 0, 0.70710677f, 0.70710677f} &&
                    SaveLevel::GetQuaternion("typedQuaternion", {}) == Quaternion{0, 0, 0.70710677f, 0.70710677f};
         }},
        {"typedColor",
         [] {
             return SaveLevel::GetColor("typedColor") == Color{0.25f, 0.5f, 0.75f, 1} &&
                    SaveLevel::GetColor("typedColor", Color::clear()) == Color{0.25f, 0.5f, 0.75f, 1};
         }},
        {"typedFloats",
         [] {
             const std::vector<float> f = SaveLevel::GetFloatArray("typedFloats");
             // -0.0f equals 0.0f under ==, so only signbit shows that the sign survived. A
             // fallback would give nine ones instead of these four values.
             return f == std::vector<float>{3.25f, -0.0f, 1e-3f, 3.4e38f} && std::signbit(f[1]) &&
                    SaveLevel::GetFloatArray("typedFloats", 1, 9) == f;
         }},
        {"typedFloatsEmpty",
         [] {
             // A stored empty array is not a missing key: the default of two ones must not appear.
             return SaveLevel::GetFloatArray("typedFloatsEmpty").empty() &&
                    SaveLevel::GetFloatArray("typedFloatsEmpty", 1, 2).empty();
         }},
        {"typedInts",
         [] {
             return SaveLevel::GetIntArray("typedInts") == std::vector<int32_t>{1, -1};
         }},
        {"typedIntsEdges",
         [] {
             // The two ends of the 32-bit range, where a slip in sign or width would show.
             return SaveLevel::GetIntArray("typedIntsEdges", 5, 1) == std::vector<int32_t>{INT32_MIN, 0, INT32_MAX};
         }},
        {"typedVector2s",
         [] {
             return SaveLevel::GetVector2Array("typedVector2s") == std::vector<Vec2>{{1, 2}, {-3, 4.5f}};
         }},
        {"typedVector3s",
         [&] {
             return SaveLevel::GetVector3Array("typedVector3s", {}, 1) == std::vector<Vec3>{{1, 2, 3}, room1Camera};
         }},
        {"typedQuaternions",
         [] {
             return SaveLevel::GetQuaternionArray("typedQuaternions") ==
                    std::vector<Quaternion>{{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}};
         }},
        {"typedColors",
         [] {
             return SaveLevel::GetColorArray("typedColors", Color::white(), 3) ==
                    std::vector<Color>{{1, 0, 0, 1}, {0, 0, 0, 0}};
         }},
        {"typedBools",
         [] {
             // Nine flags need a second byte of bits, so this covers the step past the first
             // eight.
             return SaveLevel::GetBoolArray("typedBools") ==
                    std::vector<bool>{true, false, true, true, false, false, false, false, true};
         }},
        {"typedBoolsEmpty", [] { return SaveLevel::GetBoolArray("typedBoolsEmpty", true, 4).empty(); }},
        {"typedStrings",
         [] {
             // The empty middle string leaves no trace in the joined text; only its stored length
             // of 0 keeps "xyz" third.
             return SaveLevel::GetStringArray("typedStrings") == std::vector<std::string>{"ab", "", "xyz"};
         }},
        {"typedStringsText",
         [] {
             // Covers a bar inside a string, characters of more than one byte, and 255, the
             // longest length a string may have.
             return SaveLevel::GetStringArray("typedStringsText", "-", 1) ==
                    std::vector<std::string>{"a|b", "caf\xc3\xa9", "\xf0\x9f\x90\xb6!", std::string(255, 'x')};
         }},
    };
    // Drops what opening the store logged, so the check after the loop sees only lines from these
    // reads.
    engine::Log::take();
    std::set<std::string> covered;
    for (const auto& c : cases) {
        EXPECT_TRUE(c.readsBack()) << c.key;
        covered.insert(c.key);
    }
    EXPECT_TRUE(engine::Log::take().empty()) << "nothing in the store reads as rejected";

    // Every typed value the store holds has its case (a long under its two halves).
    std::set<std::string> typed;
    for (const auto& [key, value] : dump.items()) {
        if (key.rfind("typed", 0) != 0) continue;
        // With neither suffix, half is npos and substr keeps the whole key.
        // "typedLong2p32_lowBits" and "typedLong2p32_highBits" both become "typedLong2p32", which
        // the set holds once.
        const size_t half = key.find("_lowBits") != std::string::npos ? key.find("_lowBits") : key.find("_highBits");
        typed.insert(key.substr(0, half));
    }
    for (const std::string& key : typed) EXPECT_TRUE(covered.count(key)) << key << " has no case";

    // Must stay ahead of the scene load, because a running scene may write preferences of its own.
    EXPECT_EQ(ok("prefs")["prefs"], dump) << "reading changed nothing";
    // The map starts on the camera stored when room 1 was opened, and room 2 is open.
    ok("load SelectLevel");
    ok("frames 2");
    const Json map = ok("state")["map"];
    EXPECT_EQ(map["camera"][0], room1Camera.x);
    // The list is indexed by room number here, and isFinished1 was read as true above.
    EXPECT_TRUE(map["levelList"][2]["unlocked"].get<bool>());
}

}  // namespace
