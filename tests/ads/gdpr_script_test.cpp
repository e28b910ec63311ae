// GDPRScript: the consent information's update-and-form sequence with EEA debug settings for the test
// device, and its errors at error level.
#include "ads/gdpr_script.h"
#include "ads_fixture.h"

namespace {
using namespace adstest;
using engine::LogLevel;

class GdprScriptTest : public AdsFixture {
protected:
    void place() { engine::GameObject::create("Consent")->addComponent<GDPRScript>(); }
};

TEST_F(GdprScriptTest, ShowsTheFormWhileConsentIsRequiredAndStopsOnceAnswered) {
    load("AdsTest");
    engine_->services().setMobile(nullptr);  // a fresh backend: no Admobs consent flow mixed in
    engine::Prefs::deleteAll();
    // Only the script asks: the scene's controller is switched off before it starts.
    engine_->sceneRoot().find("Ads")->setActive(false);
    place();
    ASSERT_TRUE(runUntil([&] { return mobile().card() == engine::ServiceCardKind::Consent; }));
    EXPECT_EQ(mobile().consent().consentStatus(), engine::ConsentStatus::Required) << "EEA for the test device";
    ASSERT_TRUE(tapButton("accept"));
    frames(20);
    EXPECT_EQ(mobile().card(), engine::ServiceCardKind::None) << "a fresh form loads but is not shown again";
    EXPECT_EQ(mobile().consent().consentStatus(), engine::ConsentStatus::Obtained);
    for (const auto& l : engine::Log::lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(GdprScriptTest, ConsentErrorsAreLoggedAndEndTheSequence) {
    load("AdsTest");
    engine_->sceneRoot().find("Ads")->setActive(false);
    mobile().failures().consent = true;
    engine::Log::clear();
    place();
    frames(20);
    EXPECT_TRUE(loggedPrefix(LogLevel::Error, "consent form error 1: "));
    EXPECT_EQ(mobile().card(), engine::ServiceCardKind::None);
}

}  // namespace
