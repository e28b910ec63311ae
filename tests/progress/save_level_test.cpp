// Typed values over the preference store: the exact stored text, the read-back, and how rejected data
// reads (empty, one log line, nothing changed).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "progress/save_level.h"

using engine::Color;
using engine::Log;
using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

namespace {

// Pins the stored form of typed values and the way good, missing and damaged data reads. Tests
// write either through SaveLevel or straight into Prefs, read back through SaveLevel, and then
// drain the log to see what was reported. Each test on this fixture gets an empty in-memory store,
// so short keys such as "b" can be reused between tests. The log is shared within a test, so lines
// left by one step count against the next check unless they are taken first.
class SaveLevelTest : public ::testing::Test {
protected:
    // The log is cleared last, so nothing logged while the store is installed counts against the
    // test.
    void SetUp() override {
        Log::setEcho(false);
        Prefs::install(engine::PrefStore::open(":memory:"));
        Log::clear();
    }
    // Prefs is global: without this the store would stay installed after the test.
    void TearDown() override { Prefs::install(nullptr); }
    // Goes past SaveLevel to the raw text, so a test can pin the format itself and not merely that
    // writer and reader agree.
    static std::string stored(const std::string& key) { return Prefs::getString(key); }
    // The single error line logged since the last call.
    static std::string onlyError() {
        // Taking empties the log, so each call covers only what was logged since the one before.
        auto lines = Log::take();
        // Any other count comes back as text such as "lines: 0", which matches no expected message
        // and shows the count in the failure. The level of the line is not checked.
        if (lines.size() != 1) return "lines: " + std::to_string(lines.size());
        return lines[0].text;
    }
};

// These texts are the storage format. A change that still reads its own output but alters them
// would leave existing stores unreadable, which a round trip alone would not show.
TEST_F(SaveLevelTest, WorkedExamplesGiveTheirStoredText) {
    ASSERT_TRUE(SaveLevel::SetVector3("v", {1.5f, -2, 0}));
    ASSERT_TRUE(SaveLevel::SetIntArray("i", {1, -1}));
    // Flags are packed lowest bit first: the first eight give 1 + 4 + 8 = 13, and the ninth is bit
    // 0 of a second byte.
    ASSERT_TRUE(SaveLevel::SetBoolArray("b", {true, false, true, true, false, false, false, false, true}));
    // The lengths 2, 0 and 3 go in the Base64 part before the bar; the strings follow it, joined
    // without separators.
    ASSERT_TRUE(SaveLevel::SetStringArray("s", {"ab", "", "xyz"}));
    // An empty array still stores a value, so its key exists and later reads do not fall back to a
    // default.
    ASSERT_TRUE(SaveLevel::SetFloatArray("f", {}));
    ASSERT_TRUE(SaveLevel::SetBoolArray("none", {}));
    const struct {
        const char* key;
        const char* text;
    } cases[] = {{"v", "AAAAwD8AAADAAAAAAA=="}, {"i", "AQEAAAD/////"}, {"b", "AgkAAAANAQ=="},
                 {"s", "AwIAAw==|abxyz"},       {"f", "AA=="},         {"none", "AgAAAAA="}};
    for (const auto& c : cases) EXPECT_EQ(stored(c.key), c.text) << c.key;

    EXPECT_EQ(SaveLevel::GetVector3("v"), Vec3(1.5f, -2, 0));
    EXPECT_EQ(SaveLevel::GetIntArray("i"), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(SaveLevel::GetBoolArray("b"), (std::vector<bool>{true, false, true, true, false, false, false, false, true}));
    EXPECT_EQ(SaveLevel::GetStringArray("s"), (std::vector<std::string>{"ab", "", "xyz"}));
    EXPECT_TRUE(SaveLevel::GetFloatArray("f").empty());
    EXPECT_TRUE(SaveLevel::GetBoolArray("none").empty());
    EXPECT_TRUE(Log::take().empty());
}

TEST_F(SaveLevelTest, VectorKindsRoundTrip) {
    SaveLevel::SetVector2Array("v2", {{1, 2}, {-3, 4.5f}});
    SaveLevel::SetVector3Array("v3", {{1, 2, 3}});
    SaveLevel::SetQuaternionArray("q", {{0, 0, 0.5f, 0.5f}});
    SaveLevel::SetColorArray("c", {{0.25f, 0.5f, 0.75f, 1}});
    SaveLevel::SetQuaternion("q1", {1, 2, 3, 4});
    // 0.1f and the like have no exact binary form, yet exact comparison works below because the
    // float's bits are stored, not a decimal text.
    SaveLevel::SetColor("c1", {0.1f, 0.2f, 0.3f, 0.4f});
    SaveLevel::SetVector2("p", {7, 8});
    EXPECT_EQ(SaveLevel::GetVector2Array("v2"), (std::vector<Vec2>{{1, 2}, {-3, 4.5f}}));
    EXPECT_EQ(SaveLevel::GetVector3Array("v3"), (std::vector<Vec3>{{1, 2, 3}}));
    EXPECT_EQ(SaveLevel::GetQuaternionArray("q"), (std::vector<Quaternion>{{0, 0, 0.5f, 0.5f}}));
    // Stops here on an empty result, because the next line indexes element 0.
    ASSERT_EQ(SaveLevel::GetColorArray("c").size(), 1u);
    EXPECT_EQ(SaveLevel::GetColorArray("c")[0].b, 0.75f);
    EXPECT_EQ(SaveLevel::GetQuaternion("q1"), (Quaternion{1, 2, 3, 4}));
    EXPECT_EQ(SaveLevel::GetColor("c1").a, 0.4f);
    EXPECT_EQ(SaveLevel::GetVector2("p", {0, 0}), Vec2(7, 8));
    // A colour read as a 3D vector gives r, g, b.
    EXPECT_EQ(SaveLevel::GetVector3("c1"), Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(SaveLevel::GetFloatArray("v3").size(), 0u) << "a Vector3 block is not a Float array";
    Log::take();
}

// A long is kept as two 32-bit ints under the key plus a suffix. -1 has every bit set, so both
// halves read as -1; 2^32 gives a low half of 0 and a high half of 1.
TEST_F(SaveLevelTest, LongsAndBools) {
    SaveLevel::SetLong("n", -1);
    EXPECT_EQ(Prefs::getInt("n_lowBits"), -1);
    EXPECT_EQ(Prefs::getInt("n_highBits"), -1);
    EXPECT_EQ(SaveLevel::GetLong("n"), -1);
    // The plain key is never written for a long, so Prefs::hasKey must be asked about a half, not
    // about the name given to SetLong.
    EXPECT_FALSE(Prefs::hasKey("n"));
    SaveLevel::SetLong("big", int64_t{1} << 32);
    EXPECT_EQ(Prefs::getInt("big_lowBits"), 0);
    EXPECT_EQ(Prefs::getInt("big_highBits"), 1);
    EXPECT_EQ(SaveLevel::GetLong("big"), int64_t{1} << 32);
    // Only the high half stored: the low half comes from the default.
    Prefs::setInt("half_highBits", 2);
    // Each half falls back by itself: the stored 2 replaces the default's high half of 5, while
    // its low half of 7 stays.
    EXPECT_EQ(SaveLevel::GetLong("half", 0x0000000500000007LL), 0x0000000200000007LL);

    SaveLevel::SetBool("t", true);
    EXPECT_EQ(Prefs::getInt("t"), 1);
    EXPECT_TRUE(SaveLevel::GetBool("t"));
    Prefs::setInt("two", 2);
    // 1 reads as true but 2 does not, so a bool is not simply "non-zero".
    EXPECT_FALSE(SaveLevel::GetBool("two"));
    EXPECT_TRUE(SaveLevel::GetBool("missing", true));
    EXPECT_FALSE(SaveLevel::GetBool("missing"));
}

TEST_F(SaveLevelTest, DefaultsOnlyForMissingKeys) {
    // The arguments after the key are the default value and then how many times to repeat it: 4
    // and 3 give three fours.
    EXPECT_EQ(SaveLevel::GetIntArray("x", 4, 3), (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(SaveLevel::GetStringArray("x", "a", 2), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(SaveLevel::GetVector3("x", {1, 2, 3}), Vec3(1, 2, 3));
    // Two floats are too few for a colour or a quaternion, which take four.
    SaveLevel::SetFloatArray("short", {1, 2});
    // The key exists: a too-short read gives zero, not the default.
    const Color c = SaveLevel::GetColor("short", {1, 1, 1, 1});
    // r is 0 although the first stored float is 1: a short block is not used in part.
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.a, 0);
    EXPECT_EQ(SaveLevel::GetQuaternion("short"), Quaternion{});
    // A rejected read is empty even with a default.
    SaveLevel::SetIntArray("ints", {5});
    EXPECT_TRUE(SaveLevel::GetVector3Array("ints", {1, 1, 1}, 4).empty());
    Log::take();
}

// Each rejected stored value: the one line logged, an empty read, and the stored text untouched.
TEST_F(SaveLevelTest, RejectedValuesReadEmptyWithOneLine) {
    // The first four values are well formed and fail only because they are read as another kind.
    // The raw texts after them bypass SaveLevel's setters and are damaged in themselves, except
    // "notstr", which holds a block of the wrong kind.
    SaveLevel::SetVector3("v3", {1, 2, 3});
    SaveLevel::SetIntArray("one", {5});
    SaveLevel::SetBoolArray("bools", {true});
    SaveLevel::SetIntArray("ints", {1, 2});
    Prefs::setString("notb64", "@@@@");
    Prefs::setString("shortb", "AgAA");                   // 3 bytes
    Prefs::setString("negcount", "Av////8=");             // count -1
    Prefs::setString("hugecount", "Av///38A");            // count 2^31-1, one byte of bits
    Prefs::setString("bar3", "AwE|a");                    // "|" at index 3
    Prefs::setString("runpast", "AwU=|ab");              // length 5, text 2
    Prefs::setString("strnotb64", "A!A=|ab");
    Prefs::setString("notstr", "AAAAAAAA|x");
    Prefs::setString("badutf", "AwE=|\xff");
    // Which line is logged depends on whether the block's size fits the kind asked for. A Vector3
    // block is 1 + 12 bytes, a possible Vector3 array, so its type is what is refused; one int
    // makes 1 + 4 bytes, which fits no number of vectors and reads as corrupt. In the same way two
    // ints (1 + 8 bytes) could be floats, while one bool (1 + 4 + 1 bytes) cannot be ints.
    const struct {
        const char* what;
        std::function<bool()> readEmpty;
        std::string line;
    } cases[] = {
        {"Vector3 block read as Vector3 array", [] { return SaveLevel::GetVector3Array("v3").empty(); },
         "v3 is not a Vector3 array"},
        {"5-byte int block as Vector3", [] { return SaveLevel::GetVector3Array("one").empty(); },
         "Corrupt preference file for one"},
        {"int array as floats", [] { return SaveLevel::GetFloatArray("ints").empty(); }, "ints is not a Float array"},
        {"bools as ints", [] { return SaveLevel::GetIntArray("bools").empty(); }, "Corrupt preference file for bools"},
        {"ints as bools", [] { return SaveLevel::GetBoolArray("ints").empty(); }, "ints is not a boolean array"},
        {"not Base64", [] { return SaveLevel::GetIntArray("notb64").empty(); }, "Corrupt preference file for notb64"},
        {"not Base64 bools", [] { return SaveLevel::GetBoolArray("notb64").empty(); },
         "Corrupt preference file for notb64"},
        {"short bool block", [] { return SaveLevel::GetBoolArray("shortb").empty(); },
         "Corrupt preference file for shortb"},
        {"negative count", [] { return SaveLevel::GetBoolArray("negcount").empty(); },
         "Corrupt preference file for negcount"},
        {"count far past the bits", [] { return SaveLevel::GetBoolArray("hugecount").empty(); },
         "Corrupt preference file for hugecount"},
        {"bar at index 3", [] { return SaveLevel::GetStringArray("bar3").empty(); },
         "Corrupt preference file for bar3"},
        {"lengths run past", [] { return SaveLevel::GetStringArray("runpast").empty(); },
         "Corrupt preference file for runpast"},
        {"string block not Base64", [] { return SaveLevel::GetStringArray("strnotb64").empty(); },
         "Corrupt preference file for strnotb64"},
        {"float block as strings", [] { return SaveLevel::GetStringArray("notstr").empty(); },
         "notstr is not a string array"},
        {"text not UTF-8", [] { return SaveLevel::GetStringArray("badutf").empty(); },
         "Corrupt preference file for badutf"},
    };
    const auto before = Prefs::all();
    // Starts from an empty log, so the first case's count holds only its own line.
    Log::take();
    for (const auto& c : cases) {
        EXPECT_TRUE(c.readEmpty()) << c.what;
        // Also empties the log for the next case, so a reader that logs twice fails in its own
        // row.
        EXPECT_EQ(onlyError(), c.line) << c.what;
    }
    const auto after = Prefs::all();
    ASSERT_EQ(before.size(), after.size());
    // Pairs entries by position, so it relies on Prefs::all() giving the same order both times.
    // Every value in this test is a string, so stringValue is enough.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].stringValue, after[i].stringValue);
}

// The count decides the size of the result, not the number of stored bits: missing bits read as
// false and surplus ones are ignored. The cap limits how far a small block can be padded, so a
// damaged count cannot ask for a huge array.
TEST_F(SaveLevelTest, BoolCountPastTheBitsReadsFalse) {
    Prefs::setString("b", "AgwAAAAB");  // count 12, bits 00000001
    EXPECT_EQ(SaveLevel::GetBoolArray("b"),
              (std::vector<bool>{true, false, false, false, false, false, false, false, false, false, false, false}));
    Prefs::setString("cut", "AgIAAAD/");  // count 2, eight set bits
    EXPECT_EQ(SaveLevel::GetBoolArray("cut"), (std::vector<bool>{true, true}));
    // Padding reaches the cap however few bits are stored; one past it is corrupt.
    const auto withCount = [](int32_t count) {
        // A bool block: type 2, four bytes of count filled in below, then one byte of bits with
        // only the first flag set.
        std::vector<uint8_t> block{2, 0, 0, 0, 0, 0x01};
        // The count goes in lowest byte first: 300 is stored as 44, 1, 0, 0. The cast to unsigned
        // keeps the shift independent of the sign.
        for (int i = 0; i < 4; ++i) block[1 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        return base64Encode(block);
    };
    const int32_t cap = static_cast<int32_t>(SaveLevel::kMaxBoolArrayCount);
    Prefs::setString("cap", withCount(cap));
    const std::vector<bool> padded = SaveLevel::GetBoolArray("cap");
    ASSERT_EQ(padded.size(), SaveLevel::kMaxBoolArrayCount);
    EXPECT_TRUE(padded[0]);
    // Together with padded[0] this shows that every flag after the first is false, padding
    // included.
    EXPECT_EQ(std::count(padded.begin(), padded.end(), true), 1);
    EXPECT_TRUE(Log::take().empty());
    Prefs::setString("pastcap", withCount(cap + 1));
    EXPECT_TRUE(SaveLevel::GetBoolArray("pastcap").empty());
    EXPECT_EQ(onlyError(), "Corrupt preference file for pastcap");
    // A block that really holds more bits than the cap reads whole.
    std::vector<bool> large(SaveLevel::kMaxBoolArrayCount + 9, false);
    // Only the last flag is set, so a result cut at the cap, or padded from there, would differ.
    large.back() = true;
    ASSERT_TRUE(SaveLevel::SetBoolArray("large", large));
    EXPECT_EQ(SaveLevel::GetBoolArray("large"), large);
}

// Strings are checked before anything is stored: a refused array logs one line and leaves its key
// absent. Accepted ones are split again on reading by their lengths alone.
TEST_F(SaveLevelTest, StringArrays) {
    // 255 is the largest length that fits in the single byte kept for each string; 256 would not.
    const std::string max(255, 'x');
    EXPECT_TRUE(SaveLevel::SetStringArray("ok", {max}));
    EXPECT_EQ(SaveLevel::GetStringArray("ok"), std::vector<std::string>{max});
    EXPECT_FALSE(SaveLevel::SetStringArray("long", {max + "x"}));
    EXPECT_EQ(onlyError(), "Strings cannot be longer than 255 characters when setting long");
    EXPECT_FALSE(Prefs::hasKey("long"));
    // The element type is spelled out because a null entry can only be expressed with optional
    // strings.
    EXPECT_FALSE(SaveLevel::SetStringArray("null", std::vector<std::optional<std::string>>{"a", std::nullopt}));
    EXPECT_EQ(onlyError(), "Can't save null entries in the string array when setting null");
    EXPECT_FALSE(Prefs::hasKey("null"));
    // Text that is not UTF-8 could not be split again on reading: refused, one line, nothing stored.
    const std::string notUtf8[] = {"\xff", "ab\xc3", "\xed\xa0\x80"};
    // Three kinds of bad text: a byte that UTF-8 never uses, a lead byte with nothing after it,
    // and an encoded surrogate half.
    for (const std::string& bad : notUtf8) {
        // The bad string comes second, so a good one before it must not be stored on its own.
        EXPECT_FALSE(SaveLevel::SetStringArray("bad", {"fine", bad})) << bad;
        EXPECT_EQ(onlyError(), "Strings must be UTF-8 text when setting bad");
        EXPECT_FALSE(Prefs::hasKey("bad"));
    }
    // Bars inside the strings survive.
    SaveLevel::SetStringArray("bars", {"a|b", "|"});
    // Only the first bar in the stored text ends the lengths; later ones belong to the strings.
    EXPECT_EQ(SaveLevel::GetStringArray("bars"), (std::vector<std::string>{"a|b", "|"}));
    // Lengths count 16-bit units: "é" is one, the dog emoji two.
    const std::string text[] = {"caf\xc3\xa9", "\xf0\x9f\x90\xb6!"};
    SaveLevel::SetStringArray("utf", {text[0], text[1]});
    std::vector<uint8_t> block;
    const std::string value = stored("utf");
    // Takes the part before the first bar, which holds the type byte and the lengths.
    ASSERT_TRUE(base64Decode(value.substr(0, value.find('|')), block));
    // 3 is the string type, 4 counts c, a, f and é, and the last 3 is two for the emoji plus one
    // for "!". Counted in UTF-8 bytes, both lengths would be 5.
    EXPECT_EQ(block, (std::vector<uint8_t>{3, 4, 3}));
    EXPECT_EQ(SaveLevel::GetStringArray("utf"), (std::vector<std::string>{text[0], text[1]}));
}

TEST_F(SaveLevelTest, ShowArrayTypeNamesTheBlock) {
    // A missing key logs nothing at all, neither a type nor an error.
    SaveLevel::ShowArrayType("missing");
    EXPECT_TRUE(Log::take().empty());
    SaveLevel::SetBoolArray("b", {true});
    SaveLevel::SetStringArray("s", {"a"});
    // The block's type has no name, so the line shows its number instead.
    Prefs::setString("odd", "CQ==");
    const std::pair<const char*, const char*> cases[] = {
        {"b", "b is a Bool array"}, {"s", "s is a String array"}, {"odd", "odd is a 9 array"}};
    for (const auto& [key, line] : cases) {
        SaveLevel::ShowArrayType(key);
        auto lines = Log::take();
        ASSERT_EQ(lines.size(), 1u) << key;
        EXPECT_EQ(lines[0].text, line);
        // The answer is information, so it must not be logged as an error.
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    }
}

// Needs no store, so it runs outside the fixture. Decoding is strict: each block has one accepted
// text, and anything else is refused instead of repaired.
TEST(Base64, RoundTripsAndRefusesNonCanonicalText) {
    // Lengths 0 to 7 meet each remainder of division by 3 at least twice, so endings with no, one
    // and two padding signs are covered.
    for (size_t n = 0; n < 8; ++n) {
        std::vector<uint8_t> bytes(n);
        // The cast wraps past 255: the third byte is 274, stored as 18. Bytes above 127 occur too,
        // such as the first, 200.
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 200);
        std::vector<uint8_t> back;
        ASSERT_TRUE(base64Decode(base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    std::vector<uint8_t> out;
    // In order: lengths that are not a multiple of four, padding before data, padding alone, text
    // after the padding, and a line break. The last has four characters, so its length alone would
    // not give it away.
    for (const char* bad : {"A", "AAA", "A=AA", "AA=A", "====", "AA==AA==", "AA\nA"}) EXPECT_FALSE(base64Decode(bad, out)) << bad;
}

}  // namespace
