// Services: which links may be opened, and what the headless services record for tests.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"

namespace {
using namespace engine;

TEST(ServicesTest, OnlyWebMailAndStoreLinksOpen) {
    struct Case {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://example.org/pairo", true},
        {"http://example.org", true},
        {"mailto:hello@example.org", true},
        {"market://details?id=com.pairo.game", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"; rm -rf /", false},
        {"https://example.org/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Services::isSafeUrl(c.url), c.safe) << c.url;
}

TEST(ServicesTest, HeadlessServicesRecordRequestsAndRefuseBadLinks) {
    Log::setEcho(false);
    // Cleared first, so that the refusal looked for below must have been logged by this test.
    Log::clear();
    Engine engine(EngineConfig{});
    Services& s = Services::get();
    EXPECT_EQ(s.applicationId(), "com.pairo.game");
    EXPECT_TRUE(s.openUrl("https://example.org/more"));
    EXPECT_FALSE(s.openUrl("file:///tmp/x"));
    EXPECT_TRUE(Log::contains("refused to open link"));
    EXPECT_TRUE(s.shareText("Pairo", "Try Pairo!"));
    // Three calls were made but two entries stand, in call order: the refused link leaves a log
    // line and no request.
    EXPECT_EQ(s.requests(), (std::vector<std::string>{"open https://example.org/more", "share Pairo: Try Pairo!"}));
    EXPECT_FALSE(s.notice().empty()) << "sharing shows a notice";
    EXPECT_GT(s.noticeUntil(), Time::realtimeSinceStartup());
}

}  // namespace
