// The best-scores table: a mode's ten best won levels kept in order in the store, a won level recorded
// once with its own points, stars, time and level, and the home screen's card showing each mode's.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/prefs/pref_store.h"
#include "game/best_scores.h"
#include "live_driver.h"

namespace {
using pairo::Json;

// Each test starts with the consent answer already stored. The first test works on BestScoresStore
// directly; the second drives the play and Home scenes by text commands, then compares the store
// with what the card shows.
class BestScoresTest : public LiveDriverTest {
protected:
    void SetUp() override {
        LiveDriverTest::SetUp();
        // Consent is asked on the home screen, so an answer stored beforehand keeps the question
        // away from the clicks made there.
        engine::Prefs::setString("services.consentStatus", "Obtained");
    }
};

TEST_F(BestScoresTest, TheTableKeepsTheTenBestInOrder) {
    // Scores 0, 50, ..., 550 added out of order, and one tie with fewer seconds.
    for (int k : {3, 11, 0, 7, 5, 9, 1, 10, 2, 8, 4, 6})
        BestScoresStore::add("Mode", {"2027-01-0" + std::to_string(1 + k % 9), k * 50, k % 4, 100 - k, 1 + k % 8});
    // The 500 already stored (k = 10) took 90 seconds, so this one, at 1 second, goes ahead of it.
    // The table was full at 550 down to 100; the 100 drops out and 150 becomes the tenth.
    EXPECT_TRUE(BestScoresStore::add("Mode", {"2027-01-02", 500, 2, 1, 3})) << "a tie that took less time goes first";
    EXPECT_FALSE(BestScoresStore::add("Mode", {"2027-01-02", 10, 0, 9, 1})) << "below the tenth";
    const std::vector<BestScore> table = BestScoresStore::read("Mode");
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table[0].score, 550);
    EXPECT_EQ(table[1].score, 500);
    EXPECT_EQ(table[1].seconds, 1);
    EXPECT_EQ(table[2].score, 500);
    for (size_t k = 1; k < table.size(); ++k) EXPECT_GE(table[k - 1].score, table[k].score);
    // What does not read is skipped, and said.
    engine::Prefs::setString("OddBestScores", "2027-01-01,90,3,40,2;nonsense;2027-01-01,x,1,1,1;2027-01-03,30,1,20,1");
    // Emptied first, so that the message looked for below can only come from this read.
    engine::Log::clear();
    const std::vector<BestScore> odd = BestScoresStore::read("Odd");
    // Of the four entries between semicolons, "nonsense" and the one with "x" for a score are
    // dropped; the good ones on either side survive.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].score, 90);
    EXPECT_EQ(odd[1].date, "2027-01-03");
    EXPECT_TRUE(engine::Log::contains("OddBestScores"));
}

TEST_F(BestScoresTest, AWonLevelIsRecordedOnceAndTheCardShowsIt) {
    ok("load play");
    ok("frames 90");
    ok("key Return");
    ok("layout 0 0 1 1 2 2 / 3 3 4 4 5 5 / 6 6 7 7 8 8 / 9 9 10 10 11 11");
    // Play time before the first link, which gives the recorded seconds their lower bound of 3.
    ok("run 3");
    // Twelve pairs lie side by side. Linked tiles no longer count, so tiles 0 and 1 are the next
    // pair on each pass.
    for (int link = 0; link < 12; ++link) {
        ok("tile 0");
        ok("tile 1");
    }
    ok("frames 60");
    ASSERT_EQ(ok("state")["controller"]["State"], "GameSuccess");
    ok("call GameManager Success");  // a second announcement of the same win
    ok("frames 2");
    const std::vector<BestScore> table = BestScoresStore::read("ClassicEasy");
    ASSERT_EQ(table.size(), 1u) << "one win, one entry";
    EXPECT_EQ(table[0].score, 780) << "the level's own points";
    EXPECT_EQ(table[0].stars, 3);
    EXPECT_EQ(table[0].level, 1);
    EXPECT_GE(table[0].seconds, 3);
    EXPECT_LE(table[0].seconds, 5);
    // Only the date's form is checked, since its value depends on the day the test runs.
    EXPECT_TRUE(std::regex_match(table[0].date, std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]"))) << table[0].date;

    ok("load Home");
    ok("frames 1");
    ok("click Canvas/SettingsButton");
    ok("click Canvas/Settings/Statistics");
    ok("click Canvas/Statistics/BestScores");
    ok("frames 1");
    // The path is quoted because names such as "Row 0" contain a space.
    auto text = [&](const std::string& path) { return ok("get \"" + path + "\" Text.text")["value"].get<std::string>(); };
    EXPECT_EQ(text("Canvas/BestScores/Mode"), "Classic \xC2\xB7 Easy");
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Score"), "780");
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Stars"), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85");
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Level"), "1");
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Date"), table[0].date);
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Rank"), "1");
    EXPECT_EQ(text("Canvas/BestScores/Row 1/Score"), "");
    EXPECT_EQ(text("Canvas/BestScores/Row 1/Rank"), "") << "no rank for an empty row";
    EXPECT_EQ(text("Canvas/BestScores/Empty"), "");
    // Medium has no wins here, so its first row is blank and the Empty text appears.
    ok("click Canvas/BestScores/Following");
    EXPECT_EQ(text("Canvas/BestScores/Mode"), "Classic \xC2\xB7 Medium");
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Score"), "");
    EXPECT_NE(text("Canvas/BestScores/Empty"), "");
    ok("click Canvas/BestScores/Previous");
    EXPECT_EQ(text("Canvas/BestScores/Row 0/Score"), "780");
    ok("key Escape");
    ok("frames 1");
    EXPECT_FALSE(ok("active Canvas/BestScores")["active"].get<bool>());
    EXPECT_TRUE(ok("active Canvas/Statistics")["active"].get<bool>()) << "Back returns to the statistics";
}

}  // namespace
