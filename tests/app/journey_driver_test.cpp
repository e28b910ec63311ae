// The Journey played through the headless driver on the real scenes: the level map's progress, taps
// and drags, a room won both ways and lost, and bad stored or scene data. Plus a map built in code for
// the camera's start on the next level and an entry without pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/journey_driver.h"
#include "app/script_registry.h"
#include "engine/runtime/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/camera.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/scene_walk.h"
#include "engine/ui/text.h"
#include "engine/ui/sprite_renderer.h"
#include "ads/admobs.h"
#include "progress/camera_controls.h"
#include "progress/level_selection_logic.h"
#include "progress/save_level.h"

namespace {
using engine::Log;
using engine::Prefs;
using pairo::Json;

class JourneyDriver : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        pairo::registerAllScripts();
        pairo::registerJourneyDriver();
        Admobs::resetRunState();  // the rooms' ad controller keeps its slots for a run
        engine::EngineConfig config;
        config.assetsDir = PAIRO_SOURCE_ASSETS;
        config.soundDir = PAIRO_SOUND_DIR;
        engine_ = std::make_unique<engine::Engine>(config);
        Prefs::install(engine::PrefStore::open(":memory:"));
        // Consent is asked on the home screen; the rooms' ad controller finds it answered.
        Prefs::setString("services.consentStatus", "Obtained");
        ASSERT_TRUE(engine_->scenes().readBuildList());
        driver_ = std::make_unique<pairo::Driver>(*engine_, 1.0 / 30);
    }
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        Admobs::resetRunState();
        Prefs::install(nullptr);
    }
    // Runs a command that must succeed.
    Json ok(const std::string& line) {
        Json reply = Json::parse(driver_->handle(line));
        EXPECT_TRUE(reply["ok"].get<bool>()) << line << " -> " << reply.dump();
        return reply;
    }
    Json state() { return ok("state"); }
    std::string scene() { return state()["scene"]; }
    Json entry(int i) { return state()["map"]["levelList"][i]; }
    Json room() { return state()["room"]; }
    void tapAt(const Json& position) {
        ok("tap " + std::to_string(position[0].get<float>()) + " " + std::to_string(position[1].get<float>()));
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<pairo::Driver> driver_;
};

TEST_F(JourneyDriver, FreshMapShowsOnlyTheSceneUnlockedEntries) {
    ok("load SelectLevel");
    ok("frames 2");
    Json map = state()["map"];
    ASSERT_GE(map["levelList"].size(), 12u);
    for (size_t i = 0; i < map["levelList"].size(); ++i) {
        const Json& e = map["levelList"][i];
        EXPECT_EQ(e["LevelIndex"], static_cast<int>(i));
        EXPECT_EQ(e["unlocked"].get<bool>(), i <= 1) << i;
        EXPECT_EQ(e["badgeShown"].get<bool>(), i <= 1) << "badges hidden on locked entries " << i;
        EXPECT_FALSE(e["isFinished"].get<bool>());
    }
    EXPECT_EQ(map["camera"], Json::array({-1640.0, 0.0, 0.0})) << "the camera stays where the scene put it";
    EXPECT_TRUE(Log::take().empty());
}

TEST_F(JourneyDriver, FinishedEntriesUnlockTheirSuccessorsAndShowTheirStars) {
    ok("prefs-set isFinished0 int 1");
    ok("prefs-set isFinished1 int 1");
    ok("prefs-set startsCount1 int 2");
    ok("load SelectLevel");
    ok("frames 1");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entry(i)["unlocked"].get<bool>(), i <= 2) << i;
    EXPECT_EQ(entry(1)["starsCount"], 2);
    const Json badge = ok("get \"Map/Stops/Stop 1/Stars\" SpriteRenderer.picture")["value"];
    EXPECT_NE(badge.dump().find("2B50-2B50"), std::string::npos) << badge.dump();
    EXPECT_EQ(badge.dump().find("2B50-2B50-2B50"), std::string::npos) << "two stars, not three";
}

TEST_F(JourneyDriver, AShortPressOpensTheLevelAndStoresTheCameraALongOneOpensNothing) {
    ok("load SelectLevel");
    ok("frames 2");
    const Json one = entry(1)["position"];
    const std::string x = std::to_string(one[0].get<float>()), y = std::to_string(one[1].get<float>());
    ok("drag " + x + " " + y + " " + x + " " + y + " 9");  // held for 0.3 s
    ok("frames 4");
    EXPECT_EQ(scene(), "SelectLevel");
    EXPECT_FALSE(Prefs::hasKey("currentCamPos"));
    tapAt(entry(2)["position"]);  // locked
    ok("frames 4");
    EXPECT_EQ(scene(), "SelectLevel");
    ok("drag " + x + " " + y + " " + x + " " + y + " 2");  // held for 0.1 s
    EXPECT_TRUE(state()["map"]["text"].get<bool>());
    ok("frames 3");
    EXPECT_EQ(scene(), "LV1");
    // The camera position as a Float block: 00, then -1640, 0, 0 little-endian.
    std::vector<uint8_t> block{0};
    for (float f : {-1640.0f, 0.0f, 0.0f}) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        block.insert(block.end(), b, b + 4);
    }
    EXPECT_EQ(Prefs::getString("currentCamPos"), base64Encode(block));
    EXPECT_EQ(SaveLevel::GetVector3("currentCamPos"), engine::Vec3(-1640, 0, 0));
}

// A quick click or a fast tap: the press and its release come in one frame, and the room opens as
// after any short press; a tap one frame long does too.
TEST_F(JourneyDriver, APressAndReleaseInOneFrameOpensTheRoom) {
    for (const char* apart : {"0", "1"}) {
        SCOPED_TRACE(apart);
        ok("load SelectLevel");
        ok("frames 2");
        const Json one = entry(1)["position"];
        ok("tap " + std::to_string(one[0].get<float>()) + " " + std::to_string(one[1].get<float>()) + " " + apart);
        ok("frames 3");
        EXPECT_EQ(scene(), "LV1");
    }
    const Json bad = Json::parse(driver_->handle("tap 0 0 -1"));
    EXPECT_FALSE(bad["ok"].get<bool>());
    EXPECT_NE(bad["error"].get<std::string>().find("FRAMES"), std::string::npos) << bad.dump();
}

TEST_F(JourneyDriver, TheCameraFollowsItsAxesAndNeverLeavesTheMap) {
    ok("load SelectLevel");
    ok("frames 2");
    ok("set \"Main Camera\" CameraControls.dragAxes \"y\"");
    ok("drag 0 0 -300 -200 10");
    Json cam = state()["map"]["camera"];
    EXPECT_EQ(cam[0], -1640.0) << "a y-only drag leaves x alone";
    EXPECT_NE(cam[1], 0.0);
    ok("set \"Main Camera\" CameraControls.dragAxes \"XY\"");
    const Json limits = state()["map"]["limits"];
    for (const char* line : {"drag 0 0 -3000 -3000 5", "drag 0 0 3000 3000 5", "drag 0 0 -3000 3000 5"}) {
        ok(line);
        cam = state()["map"]["camera"];
        EXPECT_GE(cam[0].get<float>(), limits["minX"].get<float>()) << line;
        EXPECT_LE(cam[0].get<float>(), limits["maxX"].get<float>()) << line;
        EXPECT_GE(cam[1].get<float>(), limits["minY"].get<float>()) << line;
        EXPECT_LE(cam[1].get<float>(), limits["maxY"].get<float>()) << line;
    }
    EXPECT_EQ(limits["maxX"], 1640.0);
    EXPECT_EQ(limits["maxY"], 360.0);
}

// By keys alone: the first key focuses the current stop, arrows step between unlocked stops (never onto a
// locked one), the camera glides after the focused stop within its limits, and Enter opens the stop's
// room the way a tap does. A locked stop's button opens nothing even when pressed.
TEST_F(JourneyDriver, KeysAloneReachAnUnlockedStopTheCameraFollowsAndEnterOpensIt) {
    for (int i = 0; i < 6; ++i) ok("prefs-set isFinished" + std::to_string(i) + " int 1");
    ok("load SelectLevel");
    ok("frames 2");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(entry(i)["unlocked"].get<bool>(), i <= 6) << i;
    auto focused = [] {
        const engine::GameObject* o = engine::Focus::focused();
        return o ? o->path() : std::string();
    };
    auto camX = [&] { return state()["map"]["camera"][0].get<float>(); };
    EXPECT_EQ(camX(), -1640.0f);
    ok("key Down");  // the first key only shows the focus: on the current stop
    EXPECT_EQ(focused(), "Map/Stops/Stop 6");
    ok("frames 60");
    const float six = entry(6)["position"][0].get<float>();
    EXPECT_NEAR(camX(), six, 1) << "the camera glides to the focused stop";
    ok("key Left");
    EXPECT_EQ(focused(), "Map/Stops/Stop 5");
    ok("frames 60");
    EXPECT_NEAR(camX(), entry(5)["position"][0].get<float>(), 1);
    ok("key Right");
    ok("key Right");
    EXPECT_EQ(focused(), "Map/Stops/Stop 6") << "stop 7 is locked: the focus does not land on it";
    // Back to the first room: the camera stops at its left limit instead of centring on the stop.
    for (int i = 0; i < 5; ++i) {
        ok("key Left");
        ok("frames 30");
    }
    EXPECT_EQ(focused(), "Map/Stops/Stop 1");
    ok("frames 60");
    EXPECT_EQ(camX(), state()["map"]["limits"]["minX"].get<float>());
    // A drag after the keys still moves the view and opens nothing.
    ok("drag 900 500 500 500 10");
    EXPECT_GT(camX(), state()["map"]["limits"]["minX"].get<float>());
    EXPECT_EQ(scene(), "SelectLevel");
    // The locked stop's button, pressed anyway, opens nothing.
    ok("set \"Map/Stops/Stop 7\" Button.focusable true");
    ok("call \"Map/Stops/Stop 7\" Click");
    ok("frames 3");
    EXPECT_EQ(scene(), "SelectLevel");
    EXPECT_FALSE(state()["map"]["text"].get<bool>());
    ok("key Right");  // the first key after the pointer shows the focus on the current stop again
    EXPECT_EQ(focused(), "Map/Stops/Stop 6");
    ok("key Left");
    ok("key Return");
    EXPECT_EQ(scene(), "LV5");
    EXPECT_TRUE(Prefs::hasKey("currentCamPos")) << "the camera is stored as for a tap";
    // Back on the map, Enter alone opens the current stop.
    ok("load SelectLevel");
    ok("frames 2");
    ok("key Return");
    EXPECT_EQ(scene(), "LV6");
}

// The map camera's limits at every window shape are where the view's edges meet the map's: the view
// shows at least the 16:9 reference of its camera's size (half height 540, half width 960) and more on
// the long side, so halfWidth = halfHeight x width / height. Upright the map stands on its end (x from
// -520 to 520, y from -2700 to 2700) under a closer camera (half height 290 at 16:9), so a drag runs along
// its length; sideways (twice as wide as tall) the landscape map under a closer camera (half height 500).
// A resize while the map is up takes new limits at once.
TEST_F(JourneyDriver, DragsStopWhereTheViewMeetsTheMapEdgeAtEveryShape) {
    const struct {
        const char* shape;
        engine::Vec2 output;
        bool upright;
        float size;
    } shapes[] = {{"4:3", {1440, 1080}, false, 540},    {"16:9", {1920, 1080}, false, 540},
                  {"21:9", {2520, 1080}, false, 500},   {"9:16", {1080, 1920}, true, 290},
                  {"1:1", {1000, 1000}, false, 540},    {"19.5:9", {2340, 1080}, false, 500},
                  {"390x844", {390, 844}, true, 290},   {"844x390", {844, 390}, false, 500},
                  {"2:1", {2160, 1080}, false, 500},    {"16:9 again", {1920, 1080}, false, 540}};
    ok("load SelectLevel");
    ok("frames 2");
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.shape);
        engine_->setRenderer(engine::makeHeadlessRenderer(s.output));
        ok("frames 1");
        const float size = s.size;
        const engine::Vec2 map = s.upright ? engine::Vec2{520, 2700} : engine::Vec2{2600, 900};
        const float halfHeight = std::max(size, size * 16 / 9 * s.output.y / s.output.x);
        const float halfWidth = halfHeight * s.output.x / s.output.y;
        const Json limits = state()["map"]["limits"];
        EXPECT_NEAR(limits["maxX"].get<float>(), map.x - halfWidth, 0.05);
        EXPECT_NEAR(limits["minX"].get<float>(), -map.x + halfWidth, 0.05);
        EXPECT_NEAR(limits["maxY"].get<float>(), map.y - halfHeight, 0.05);
        EXPECT_NEAR(limits["minY"].get<float>(), -map.y + halfHeight, 0.05);
        ok("drag 0 0 -6000 -6000 5");  // the map follows the finger: the camera goes right and up
        Json cam = state()["map"]["camera"];
        EXPECT_NEAR(cam[0].get<float>(), map.x - halfWidth, 0.05) << "the view's right edge is the map's";
        // Up stops at the upper limit; a view taller than the map stays on the map's middle, and stays put
        // from frame to frame.
        auto expectY = [&](float y, float limit) {
            if (halfHeight <= map.y) EXPECT_NEAR(y, limit, 0.05);
            else EXPECT_NEAR(y, 0, 0.05);
            ok("frames 1");
            EXPECT_EQ(state()["map"]["camera"][1].get<float>(), y) << "no jump between frames";
        };
        expectY(cam[1].get<float>(), map.y - halfHeight);
        ok("drag 0 0 6000 6000 5");
        cam = state()["map"]["camera"];
        EXPECT_NEAR(cam[0].get<float>(), -map.x + halfWidth, 0.05) << "the view's left edge is the map's";
        expectY(cam[1].get<float>(), -map.y + halfHeight);
        // The world under the screen's left edge is the map's left edge.
        const engine::Vec2 left = engine::Camera::screenToWorldPoint({0, s.output.y / 2});
        EXPECT_NEAR(left.x, -map.x, 0.1);
    }
}

// Upright the map stands on its end: the stops climb the screen from the shop at the bottom within the
// upright map's width, the upright backdrop shows instead of the landscape one, the view comes to the
// current stop and the ring stays on it; turned back, every stop is where the scene put it.
TEST_F(JourneyDriver, UprightTheMapStandsOnItsEnd) {
    ok("load SelectLevel");
    ok("frames 2");
    auto find = [&](const std::string& path) { return engine_->sceneRoot().find(path); };
    std::vector<engine::Vec3> landscape;
    for (int i = 0; i <= 12; ++i) landscape.push_back(find("Map/Stops/Stop " + std::to_string(i))->worldPosition());
    for (const engine::Vec2 phone : {engine::Vec2{390, 844}, engine::Vec2{1080, 1920}}) {
        engine_->setRenderer(engine::makeHeadlessRenderer(phone));
        ok("frames 2");
        EXPECT_TRUE(find("Map/Tall")->activeInHierarchy());
        EXPECT_FALSE(find("Map/Land")->activeInHierarchy());
        float below = -1e9f;
        for (int i = 0; i <= 12; ++i) {
            const engine::Vec3 p = find("Map/Stops/Stop " + std::to_string(i))->worldPosition();
            EXPECT_GT(p.y, below + 300) << "stop " << i << " stands above the one before";
            EXPECT_LE(std::fabs(p.x) + 85, 520) << "stop " << i << " within the map's width";
            below = p.y;
        }
        // The current stop (the first, on a fresh store) is on screen, the ring on it, a thumb wide.
        const engine::Vec3 current = find("Map/Stops/Stop 1")->worldPosition();
        const engine::Vec2 seen = engine::Camera::worldToScreenPoint(current.xy());
        EXPECT_TRUE(seen.x > 0 && seen.x < phone.x && seen.y > 0 && seen.y < phone.y) << seen.x << ", " << seen.y;
        EXPECT_EQ(find("Map/Current")->worldPosition().xy(), current.xy());
        const float stopPixels = (engine::Camera::worldToScreenPoint({85, 0}) - engine::Camera::worldToScreenPoint({-85, 0})).x;
        EXPECT_GE(stopPixels * 390 / phone.x, 44) << "a stop a thumb wide on a 390-px phone";
    }
    engine_->setRenderer(engine::makeHeadlessRenderer({1920, 1080}));
    ok("frames 2");
    EXPECT_TRUE(find("Map/Land")->activeInHierarchy());
    EXPECT_FALSE(find("Map/Tall")->activeInHierarchy());
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(find("Map/Stops/Stop " + std::to_string(i))->worldPosition(), landscape[i]) << "stop " << i;
    EXPECT_EQ(find("Map/Current")->worldPosition().xy(), landscape[1].xy());
}

// The map opens where the camera was when a room was opened, in the hold it opens in: the same spot in
// the same hold, and in the other hold the same part of the path (the stop it was on, where that stop
// stands there); a phone sideways keeps the landscape places.
TEST_F(JourneyDriver, TheMapOpensOnTheSavedStopInEitherHold) {
    const engine::Vec2 wide{1920, 1080}, tall{390, 844}, side{844, 390};
    const struct {
        const char* name;
        engine::Vec2 saved, opened;
        int stop;  // the stop the view is on when the room opens
    } cases[] = {{"upright, then landscape", tall, wide, 3},  {"landscape, then upright", wide, tall, 6},
                 {"upright, then upright", tall, tall, 9},    {"landscape, then landscape", wide, wide, 6},
                 {"sideways, then upright", side, tall, 5},   {"upright, then sideways", tall, side, 4}};
    auto find = [&](const std::string& path) { return engine_->sceneRoot().find(path); };
    auto stop = [&](int i) { return find("Map/Stops/Stop " + std::to_string(i))->worldPosition().xy(); };
    auto camera = [&] {
        const Json c = state()["map"]["camera"];
        return engine::Vec2{c[0].get<float>(), c[1].get<float>()};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::deleteKey("currentCamPos");
        Prefs::deleteKey("currentCamUpright");
        engine_->setRenderer(engine::makeHeadlessRenderer(c.saved));
        ok("load SelectLevel");
        ok("frames 2");
        // The view on the stop (as near as the limits allow), then the first room opened from there.
        const engine::Vec2 on = stop(c.stop);
        find("Main Camera")->setWorldPosition({on.x, on.y, find("Main Camera")->worldPosition().z});
        ok("frames 1");
        const engine::Vec2 saved = camera();
        ok("call Map OpenLevel 1");
        ok("frames 3");
        ASSERT_EQ(scene(), "LV1");
        engine_->setRenderer(engine::makeHeadlessRenderer(c.opened));
        ok("load SelectLevel");
        ok("frames 2");
        const Json limits = state()["map"]["limits"];
        const engine::Vec2 there = stop(c.stop);
        const engine::Vec2 expected =
            c.saved == c.opened ? saved
                                : engine::Vec2{std::clamp(there.x, limits["minX"].get<float>(), limits["maxX"].get<float>()),
                                               std::clamp(there.y, limits["minY"].get<float>(), limits["maxY"].get<float>())};
        const engine::Vec2 at = camera();
        EXPECT_NEAR(at.x, expected.x, 1) << "stop " << c.stop << " at " << there.x << ", " << there.y;
        EXPECT_NEAR(at.y, expected.y, 1) << "stop " << c.stop << " at " << there.x << ", " << there.y;
        const engine::Vec2 seen = engine::Camera::worldToScreenPoint(there);
        EXPECT_TRUE(seen.x > 0 && seen.x < c.opened.x && seen.y > 0 && seen.y < c.opened.y) << seen.x << ", " << seen.y;
    }
}

// A room's mission reads clear of the door and its label in every hold, in every room: upright in the
// strip between the band and the floor, otherwise beside the door in the row only the door takes.
TEST_F(JourneyDriver, TheMissionReadsClearOfTheDoor) {
    struct Box {
        std::string what;
        engine::Vec2 low, high;
    };
    for (const engine::Vec2 output : {engine::Vec2{390, 844}, engine::Vec2{1080, 1920}, engine::Vec2{844, 390},
                                      engine::Vec2{1280, 720}, engine::Vec2{1920, 1080}}) {
        engine_->setRenderer(engine::makeHeadlessRenderer(output));
        for (int n = 1; n <= 12; ++n) {
            SCOPED_TRACE("LV" + std::to_string(n) + " at " + std::to_string(int(output.x)) + "x" + std::to_string(int(output.y)));
            ok("load LV" + std::to_string(n));
            ok("frames 2");
            std::vector<Box> mission, door;
            engine::walkScene(output, engine::WalkPurpose::Draw, [&](const engine::DrawnNode& d) {
                const std::string path = d.object->path();
                const bool isMission = path.rfind("Canvas/Mission", 0) == 0 || path.rfind("Canvas/UprightMission/", 0) == 0;
                const bool isDoor = path == "Door/Frame" || (path.rfind("Door/", 0) == 0 && d.object->getComponent<engine::Text>());
                if (!isMission && !isDoor) return;
                if (isMission && !d.object->getComponent<engine::Text>()) return;
                const engine::Vec2 centre = d.view.toPixels(d.position), half = d.rectSize() * d.view.pixelsPerUnit / 2;
                (isMission ? mission : door).push_back({path, centre - half, centre + half});
            });
            ASSERT_FALSE(mission.empty());
            ASSERT_EQ(door.size(), 2u) << "the frame and one label";
            for (const Box& m : mission)
                for (const Box& d : door) {
                    const bool apart = m.high.x <= d.low.x || d.high.x <= m.low.x || m.high.y <= d.low.y || d.high.y <= m.low.y;
                    EXPECT_TRUE(apart) << m.what << " over " << d.what;
                }
        }
    }
}

// Upright a room turns a quarter turn counter-clockwise, also in the middle of an attempt: every creature
// stands where the turn takes it, the whole floor shows under the top band, taps still pick and clear,
// and the token walks the turned floor; turned back, the creatures are where they were.
TEST_F(JourneyDriver, UprightARoomTurnsAndPlaysOn) {
    ok("load LV3");
    ok("frames 2");
    auto position = [](const Json& p) { return engine::Vec2{p[0].get<float>(), p[1].get<float>()}; };
    const Json before = room()["creatures"];
    const engine::Vec2 phone{390, 844};
    engine_->setRenderer(engine::makeHeadlessRenderer(phone));
    ok("frames 1");
    Json creatures = room()["creatures"];
    ASSERT_EQ(creatures.size(), before.size());
    for (size_t k = 0; k < creatures.size(); ++k) {
        const engine::Vec2 was = position(before[k]["position"]), now = position(creatures[k]["position"]);
        EXPECT_NEAR(now.x, -was.y, 0.01) << creatures[k]["name"];
        EXPECT_NEAR(now.y, was.x, 0.01) << creatures[k]["name"];
    }
    // The floor's corners on screen, below the band's 600 canvas units (122 px at 390 wide).
    const engine::GameObject* floor = engine_->sceneRoot().find("Floor/Outer");
    const engine::Vec2 at = floor->worldPosition().xy(), half = floor->size() / 2;
    EXPECT_GT(half.y, half.x) << "the floor stands upright";
    for (const engine::Vec2 corner : {at - half, at + half, engine::Vec2{at.x - half.x, at.y + half.y}}) {
        const engine::Vec2 seen = engine::Camera::worldToScreenPoint(corner);
        EXPECT_TRUE(seen.x >= 0 && seen.x <= phone.x && seen.y >= 0 && seen.y <= phone.y - 600 * phone.x / 1920)
            << seen.x << ", " << seen.y;
    }
    // A pair picked and cleared by taps where the creatures now stand.
    const Json first = creatures[0];
    Json twin;
    for (const Json& c : creatures)
        if (c["kind"] == first["kind"] && c["name"] != first["name"]) twin = c;
    const int left = room()["KillLeft"].get<int>();
    tapAt(first["position"]);
    ok("run 2");
    EXPECT_EQ(room()["picked"], first["name"]);
    tapAt(twin["position"]);
    ok("run 2");
    EXPECT_EQ(room()["KillLeft"].get<int>(), left - 2);
    // The token walked the turned floor to reach them.
    const engine::Vec2 token = engine_->sceneRoot().find("Room/Player")->worldPosition().xy();
    EXPECT_LE(std::fabs(token.x - at.x), half.x);
    EXPECT_LE(std::fabs(token.y - at.y), half.y);
    engine_->setRenderer(engine::makeHeadlessRenderer({1920, 1080}));
    ok("frames 1");
    creatures = room()["creatures"];  // kept: a range over the temporary itself would outlive it
    for (const Json& c : creatures)
        for (const Json& b : before)
            if (b["name"] == c["name"]) {
                EXPECT_NEAR(position(c["position"]).x, position(b["position"]).x, 0.01) << c["name"];
                EXPECT_NEAR(position(c["position"]).y, position(b["position"]).y, 0.01) << c["name"];
            }
    EXPECT_LT(floor->size().y, floor->size().x) << "the floor lies across again";
}

TEST_F(JourneyDriver, ClearingEveryCreatureWinsOnceAndLeadsBackToTheMap) {
    ok("load LV1");
    ok("frames 2");
    EXPECT_EQ(room()["KillLeft"], 4);
    // Pick each creature, then its twin.
    for (int pair = 0; pair < 2; ++pair) {
        Json creatures = room()["creatures"];
        const Json first = creatures[0];
        Json twin;
        for (const Json& c : creatures)
            if (c["kind"] == first["kind"] && c["name"] != first["name"]) twin = c;
        tapAt(first["position"]);
        ok("run 2");
        EXPECT_EQ(room()["picked"], first["name"]);
        tapAt(twin["position"]);
        ok("run 2");
    }
    Json r = room();
    EXPECT_EQ(r["KillLeft"], 0);
    EXPECT_TRUE(r["won"].get<bool>());
    EXPECT_EQ(Prefs::getInt("MONEY"), 5000);
    ok("set Room GameOverTimer.timeLeft 0.5");  // the clock would run out under the victory card
    ok("frames 30");
    EXPECT_EQ(Prefs::getInt("PlayTime"), 2) << "one play, not one per frame";
    EXPECT_EQ(Prefs::getInt("isFinished1"), 1);
    EXPECT_EQ(Prefs::getInt("startsCount1"), 3);
    ok("run 2.5");
    EXPECT_EQ(scene(), "Win");
    ok("run 1.2");
    ok("click Canvas/Continue");
    ok("frames 1");
    EXPECT_EQ(scene(), "SelectLevel");
    EXPECT_EQ(Prefs::getInt("LEVEL"), 2) << "the room stored 1, the win screen raised it";
    EXPECT_TRUE(entry(2)["unlocked"].get<bool>());
    EXPECT_EQ(entry(1)["starsCount"], 3);
}

// The last pair's coins and the win are one record set: no commit leaves the room cleared and paid
// without the win, its stars and the play counted (a kill right after it would lose the win).
TEST_F(JourneyDriver, TheLastPairsCoinsAndTheWinAreCommittedTogether) {
    // A purse beyond anything the game keeps reads as empty; the coins are added to that, not overflowed.
    ok("prefs-set MONEY int 2147483647");
    ok("load LV1");
    ok("frames 2");
    int commits = 0, halfWritten = 0;
    Prefs::store().onCommit([&] {
        ++commits;
        halfWritten += Prefs::getInt("KillLeft", -1) == 0 &&
                       (Prefs::getInt("isFinished1") != 1 || Prefs::getInt("startsCount1") != 3 ||
                        Prefs::getInt("PlayTime") != 2);
    });
    for (int pair = 0; pair < 2; ++pair) {
        Json creatures = room()["creatures"];
        const Json first = creatures[0];
        Json twin;
        for (const Json& c : creatures)
            if (c["kind"] == first["kind"] && c["name"] != first["name"]) twin = c;
        tapAt(first["position"]);
        ok("run 2");
        tapAt(twin["position"]);
        ok("run 2");
    }
    ok("frames 30");
    Prefs::store().onCommit(nullptr);
    EXPECT_GT(commits, 1);
    EXPECT_EQ(halfWritten, 0) << "a commit held the last pair's coins without the win";
    EXPECT_EQ(Prefs::getInt("KillLeft", -1), 0);
    EXPECT_EQ(Prefs::getInt("MONEY"), 5000);
    EXPECT_EQ(Prefs::getInt("isFinished1"), 1);
    EXPECT_EQ(Prefs::getInt("startsCount1"), 3);
    EXPECT_EQ(Prefs::getInt("PlayTime"), 2) << "the win is counted once";
}

// The arrows walk towards a creature (one axis at a time, as a player with one finger on the keys would)
// and Enter or Space picks what the token faces; a room is cleared so, with no pointer at all.
TEST_F(JourneyDriver, ARoomIsClearedWithTheKeyboardAlone) {
    for (const char* pickKey : {"Return", "Space"}) {
        SCOPED_TRACE(pickKey);
        Prefs::deleteAll();
        Prefs::setString("services.consentStatus", "Obtained");
        ok("load LV1");
        ok("frames 2");
        int presses = 0;
        for (int step = 0; step < 40 && !room()["won"].get<bool>(); ++step) {
            const Json r = room();
            const Json me = r["player"]["position"];
            // The picked creature's twin, else the nearest creature.
            Json target;
            float best = 1e9f;
            for (const Json& c : r["creatures"]) {
                if (c["name"] == r["picked"]) continue;
                const float dx = c["position"][0].get<float>() - me[0].get<float>();
                const float dy = c["position"][1].get<float>() - me[1].get<float>();
                float d = std::hypot(dx, dy);
                for (const Json& p : r["creatures"])
                    if (p["name"] == r["picked"] && p["kind"] == c["kind"]) d -= 1e6f;  // its twin first
                if (d < best) best = d, target = c;
            }
            ASSERT_FALSE(target.is_null()) << r.dump();
            const float dx = target["position"][0].get<float>() - me[0].get<float>();
            const float dy = target["position"][1].get<float>() - me[1].get<float>();
            // 650 units a second: about 21.7 a frame. Walk the longer way first, then face it and pick.
            const bool across = std::fabs(dx) >= std::fabs(dy);
            const float along = across ? dx : dy;
            const int frames = static_cast<int>(std::fabs(along) / 21.7f);
            if (std::hypot(dx, dy) > r["player"]["reach"].get<float>() * 0.8f && frames > 0) {
                const char* key = across ? (along > 0 ? "Right" : "Left") : (along > 0 ? "Up" : "Down");
                ok(std::string("key ") + key + " " + std::to_string(frames));
                continue;
            }
            ok(std::string("key ") + pickKey);
            ++presses;
            ok("frames 10");
        }
        const Json r = room();
        EXPECT_TRUE(r["won"].get<bool>()) << r.dump();
        EXPECT_EQ(r["KillLeft"], 0);
        EXPECT_GE(presses, 4);
        EXPECT_EQ(Prefs::getInt("MONEY"), 5000);
    }
}

TEST_F(JourneyDriver, TheDoorWinsWithFewerStarsAndStarsNeverGoDown) {
    for (int stored : {0, 3}) {
        Prefs::deleteAll();
        Prefs::setString("services.consentStatus", "Obtained");
        if (stored) ok("prefs-set startsCount1 int 3");
        ok("load LV1");
        ok("frames 2");
        ok("tap 825 195");
        ok("run 3.5");
        EXPECT_EQ(scene(), "Win");
        EXPECT_EQ(Prefs::getInt("isFinished1"), 1);
        EXPECT_EQ(Prefs::getInt("startsCount1"), stored ? 3 : 1) << "a door exit with nothing cleared: one star";
        EXPECT_FALSE(Prefs::hasKey("PlayTime")) << "only a full clear counts a play";
    }
}

TEST_F(JourneyDriver, HazardsTakeHealthThenTheTryAgainPanelEndsTheAttempt) {
    ok("load LV1");
    ok("frames 2");
    const Json hazard = Json::array({75, -405});
    for (float expect : {65.0f, 30.0f}) {
        tapAt(hazard);
        ok("run 2");
        EXPECT_EQ(room()["player"]["health"], expect);
        EXPECT_FALSE(ok("active Canvas/GameoverPanel")["active"].get<bool>());
    }
    tapAt(hazard);
    ok("run 2");
    EXPECT_TRUE(room()["player"]["down"].get<bool>());
    EXPECT_TRUE(ok("active Canvas/GameoverPanel")["active"].get<bool>());
    EXPECT_EQ(ok("get Canvas/GameoverPanel/Title Text.text")["value"], "Try Again");
    EXPECT_TRUE(Log::contains("Chetroi"));
    EXPECT_TRUE(room()["blocked"].get<bool>());
    ok("click Canvas/GameoverPanel/Retry");
    ok("frames 2");
    EXPECT_EQ(scene(), "LV1");
    EXPECT_EQ(room()["player"]["health"], 100.0);
    EXPECT_FALSE(ok("active Canvas/GameoverPanel")["active"].get<bool>());
}

TEST_F(JourneyDriver, RunningOutOfTimeLeadsToGameOverWhoseTapRetriesTheRoom) {
    ok("load LV1");
    ok("run 45.5");
    EXPECT_EQ(scene(), "GameOver");
    ok("run 1.5");
    ok("tap 0 300");
    EXPECT_EQ(ok("get Canvas/LoadingLabel Text.text")["value"], "Loading...");
    ok("run 3.3");
    EXPECT_EQ(scene(), "LV1");
}

TEST_F(JourneyDriver, ArrowKeysWalkTheTokenAndBadKeysAreRefused) {
    ok("load LV1");
    ok("frames 2");
    ok("key Right 15");
    const Json p = room()["player"]["position"];
    EXPECT_NEAR(p[0].get<float>(), -525 + 650 * 0.5f, 25);
    EXPECT_NEAR(p[1].get<float>(), -105, 1);
    Json bad = Json::parse(driver_->handle("key Bogus"));
    EXPECT_FALSE(bad["ok"].get<bool>());
    EXPECT_NE(bad["error"].get<std::string>().find("unknown key \"Bogus\""), std::string::npos);
    EXPECT_FALSE(Json::parse(driver_->handle("key Up 0"))["ok"].get<bool>());
    EXPECT_EQ(ok("key up")["key"], "Up");
}

TEST_F(JourneyDriver, CorruptStoredCameraReadsEmptyAndStaysStored) {
    ok("prefs-set currentCamPos string @@not-base64");
    ok("prefs-set isFinished1 string yes");
    ok("load SelectLevel");
    ok("frames 2");
    EXPECT_TRUE(Log::contains("Corrupt preference file for currentCamPos"));
    EXPECT_EQ(state()["map"]["camera"], Json::array({-1640.0, 0.0, 0.0}));
    EXPECT_FALSE(entry(1)["isFinished"].get<bool>()) << "a string where a number belongs reads as not finished";
    EXPECT_EQ(Prefs::getString("currentCamPos"), "@@not-base64");
    EXPECT_EQ(Prefs::getString("isFinished1"), "yes");
}

TEST_F(JourneyDriver, EveryJourneySceneLoadsCleanly) {
    for (const char* s : {"SelectLevel", "LV0", "LV1", "LV2", "LV3", "LV4", "LV5", "LV6", "LV7", "LV8", "LV9", "LV10",
                          "LV11", "LV12", "Win", "GameOver", "Home"}) {
        ok(std::string("load ") + s);
        ok("frames 3");
        for (const auto& line : Log::take())
            if (line.level == engine::LogLevel::Error) ADD_FAILURE() << s << ": " << line.text;
    }
    const auto& list = engine_->scenes().buildList();
    for (int n = 0; n <= 12; ++n) EXPECT_EQ(engine_->scenes().indexOf("LV" + std::to_string(n)), n + 3);
    EXPECT_EQ(list.front(), "Home");
    EXPECT_EQ(list[1], "SelectLevel") << "the win screen's button opens build index 1";
}

TEST_F(JourneyDriver, EveryButtonOnTheWayLeadsWhereItSays) {
    const struct {
        const char* from;
        double wait;  // seconds before the button can be pressed
        const char* button;
        const char* to;
    } cases[] = {{"Home", 0, "Canvas/Journey", "SelectLevel"},  {"SelectLevel", 0, "Canvas/Back", "Home"},
                 {"SelectLevel", 0, "Canvas/Upgrades", "LV0"},   {"LV0", 0, "Canvas/Back", "SelectLevel"},
                 {"LV1", 0, "Canvas/TopBar/MapButton", "SelectLevel"}, {"GameOver", 1.2, "Canvas/Buttons/Leave", "SelectLevel"},
                 {"Win", 1.2, "Canvas/Continue", "SelectLevel"}};
    for (const auto& c : cases) {
        ok(std::string("load ") + c.from);
        ok("frames 1");
        if (c.wait > 0) ok("run " + std::to_string(c.wait));
        ok(std::string("click ") + c.button);
        ok("frames 4");
        EXPECT_EQ(scene(), c.to) << c.from << " " << c.button;
    }
}

TEST_F(JourneyDriver, UpgradesBoughtInTheShopShowInTheRooms) {
    ok("prefs-set MONEY int 25000");
    ok("load LV0");
    ok("frames 1");
    ok("click Canvas/Shop/HealthCard/Buy");
    ok("click Canvas/Shop/PowerCard/Buy");
    // 5000 left: the button is greyed out and takes no tap.
    EXPECT_FALSE(Json::parse(driver_->handle("click Canvas/Shop/PowerCard/Buy"))["ok"].get<bool>());
    EXPECT_EQ(Prefs::getInt("MONEY"), 5000);
    for (const char* buy : {"Canvas/Shop/HealthCard/Buy Button.interactable", "Canvas/Shop/PowerCard/Buy Button.interactable"})
        EXPECT_FALSE(ok(std::string("get ") + buy)["value"].get<bool>()) << "5000 cannot pay: greyed out";
    ok("prefs-set MONEY int 10000");
    ok("frames 1");
    EXPECT_TRUE(ok("get Canvas/Shop/HealthCard/Buy Button.interactable")["value"].get<bool>());
    EXPECT_EQ(ok("get Canvas/Shop/HealthCard/Value Text.text")["value"], "110");
    EXPECT_EQ(ok("get Canvas/Shop/PowerCard/Value Text.text")["value"], "110");
    ok("load LV1");
    ok("frames 2");
    const Json player = room()["player"];
    EXPECT_EQ(player["maxHealth"], 110.0);
    EXPECT_EQ(player["reach"], 330.0);
    EXPECT_EQ(ok("get Canvas/TopBar/Power/Bar Image.fillAmount")["value"], 1.0) << "the bar reads full beside 110";
}

// Room layouts as a player sees them: every creature stands on a floor square, the token's reach ring
// at its start lies wholly on screen, and the mission hint stays clear of the door.
TEST_F(JourneyDriver, RoomsKeepCreaturesOnSquaresAndTheirHintsClearOfTheDoor) {
    const auto object = [&](const std::string& path) {
        std::string error;
        engine::GameObject* o = driver_->resolvePath(path, error);
        EXPECT_NE(o, nullptr) << error;
        return o;
    };
    for (int n = 1; n <= 12; ++n) {
        const std::string name = "LV" + std::to_string(n);
        ok("load " + name);
        ok("frames 1");
        const engine::GameObject* decor = object("Floor/Decor");
        ASSERT_TRUE(decor && decor->childCount() > 0) << name;
        const Json state = room();  // kept: a range-for over a temporary's member would dangle
        for (const Json& c : state["creatures"]) {
            const float x = c["position"][0], y = c["position"][1];
            // A wandering creature circles its square's centre at its wander radius.
            const float wander = ok("get \"Room/Creatures/" + c["name"].get<std::string>() + "\" RoomCreature.wander")["value"];
            bool onSquare = false;
            for (const engine::GameObject* square : decor->children()) {
                const engine::Vec3 p = square->worldPosition();
                onSquare = onSquare || std::hypot(p.x - x, p.y - y) < wander + 1;
            }
            EXPECT_TRUE(onSquare) << name << " " << c["name"] << " at " << x << ", " << y;
        }
        const Json player = room()["player"];
        const float px = player["position"][0], py = player["position"][1], reach = player["reach"];
        EXPECT_TRUE(px - reach >= -960 && px + reach <= 960 && py - reach >= -540 && py + reach <= 540) << name;
        const engine::GameObject* mission = object("Canvas/Mission");
        const engine::GameObject* glow = object("Door/Glow");
        ASSERT_TRUE(mission && glow);
        EXPECT_LT(mission->worldPosition().x + mission->size().x / 2, glow->worldPosition().x - glow->size().x / 2)
            << name;
    }
}

// Clearing a room asks the ad controller for an interstitial, as a won level does; its gate counts it.
TEST_F(JourneyDriver, AWonRoomAsksForAnInterstitial) {
    ok("prefs-set xtimer int 1");
    ok("load LV1");
    ok("run 1");
    EXPECT_EQ(Admobs::slotState("interstitial"), "ready");
    ok("set Room GameControl.kill 0");
    ok("prefs-set KillLeft int 0");
    ok("frames 2");
    EXPECT_TRUE(room()["won"].get<bool>());
    EXPECT_TRUE(Log::contains("Showing interstitial ad."));
    EXPECT_TRUE(Log::contains("Showroi"));
    EXPECT_EQ(Prefs::getInt("xtimer"), 3) << "the gate started its count again";
    EXPECT_EQ(Admobs::slotState("interstitial"), "showing");
}

TEST_F(JourneyDriver, GameOverOffersTryAgainBesideTheMap) {
    ok("prefs-set LEVEL int 2");
    ok("load GameOver");
    ok("frames 1");
    EXPECT_FALSE(ok("active Canvas/Buttons")["active"].get<bool>()) << "the buttons come after a second";
    ok("run 1.2");
    EXPECT_TRUE(ok("active Canvas/Buttons/Retry")["active"].get<bool>());
    ok("call Canvas/LoadingLabel Retry");
    ok("call Canvas/LoadingLabel Retry");  // a second press starts nothing more
    EXPECT_EQ(ok("get Canvas/LoadingLabel Text.text")["value"], "Loading...");
    ok("run 3.3");
    EXPECT_EQ(scene(), "LV2");
}

// A map built in code: three entries in a row, the camera on WithNextLevel.
class CodeMap : public JourneyDriver {
protected:
    engine::SpriteRenderer* sprite(const std::string& name, float x) {
        engine::GameObject* o = engine::GameObject::create(name);
        o->setLocalPosition({x, 0, 0});
        return o->addComponent<engine::SpriteRenderer>();
    }
};

TEST_F(CodeMap, WithNextLevelStartsOnTheNewestUnlockedEntry) {
    ok("load Win");  // any scene; the map is built below it
    engine::GameObject* camObject = engine::GameObject::create("Camera");
    camObject->addComponent<engine::Camera>();
    auto* cam = camObject->addComponent<CameraControls>();
    cam->cameraPosition = CameraControls::CameraPosition::WithNextLevel;
    cam->sizeX = {-5000, -5000};
    cam->sizeY = {5000, 5000};
    cam->bounds.extents = {5000, 5000, 0};
    Prefs::setInt("isFinished0", 1);
    Prefs::setInt("isFinished1", 1);
    Prefs::setInt("isFinished2", 1);  // the last entry: no successor, no camera change
    LevelSelectionLogic* map = nullptr;
    engine::GameObject* mapObject = engine::GameObject::create("Map");
    mapObject->setActive(false);
    map = mapObject->addComponent<LevelSelectionLogic>();
    for (int i = 0; i < 3; ++i) {
        LevelList e;
        e.LevelObject = sprite("Entry " + std::to_string(i), 500.0f * i);
        e.Stats = sprite("Badge " + std::to_string(i), 500.0f * i);
        e.LevelIndex = i;
        e.unlocked = i == 0;
        e.levelSettings.LevelUnlocked = engine::Picture::emoji({0x1F438});
        e.levelSettings.LevelLocked = engine::Picture::emoji({0x1F512});
        map->levelList.push_back(e);
    }
    mapObject->setActive(true);
    ok("frames 2");
    for (const auto& e : map->levelList) EXPECT_TRUE(e.unlocked);
    EXPECT_EQ(camObject->worldPosition(), engine::Vec3(1000, 0, 0)) << "entry 2, not past the last one";
}

TEST_F(CodeMap, AnEntryWithoutPicturesOrRenderersIsReportedAndSkipped) {
    ok("load Win");
    engine::GameObject* camObject = engine::GameObject::create("Camera");
    camObject->addComponent<engine::Camera>();
    auto* cam = camObject->addComponent<CameraControls>();
    cam->sizeX = {-5000, -5000};
    cam->sizeY = {5000, 5000};
    cam->bounds.extents = {5000, 5000, 0};
    Prefs::setInt("isFinished0", 1);
    Prefs::setInt("startsCount0", 2);
    engine::GameObject* mapObject = engine::GameObject::create("Map");
    mapObject->setActive(false);
    auto* map = mapObject->addComponent<LevelSelectionLogic>();
    LevelList bare;  // no renderers, no pictures
    LevelList drawn;
    drawn.LevelObject = sprite("Entry", 0);
    drawn.Stats = sprite("Badge", 0);
    drawn.LevelObject->picture = engine::Picture::emoji({0x1F438});
    map->levelList = {bare, drawn};
    map->levelList[1].LevelIndex = 1;
    mapObject->setActive(true);
    ok("frames 2");
    EXPECT_TRUE(Log::contains("entry 0 (level 0) has no LevelObject renderer"));
    EXPECT_TRUE(Log::contains("entry 1 (level 1) has no LevelUnlocked picture"));
    EXPECT_TRUE(map->levelList[1].unlocked);
    EXPECT_EQ(drawn.LevelObject->picture.name(), engine::Picture::emoji({0x1F438}).name()) << "the scene's picture stays";
    ok("tap 0 0");  // taps over the bare entry do nothing
    ok("frames 3");
    EXPECT_EQ(scene(), "LV1") << "the drawn entry opens its level";
}

}  // namespace

// The map's top bar takes the taps that land on it: a quick tap just beside the Upgrades button,
// with the map's last held point still on an open stop, opens nothing, at every window shape.
TEST_F(JourneyDriver, TheMapsTopBarTakesItsTaps) {
    for (const engine::Vec2 size : {engine::Vec2{1920, 1080}, {844, 390}, {390, 844}, {1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ok("load SelectLevel");
        engine_->setRenderer(engine::makeHeadlessRenderer(size));
        ok("frames 2");
        ASSERT_EQ(scene(), "SelectLevel");
        const Json stop = entry(0)["position"];
        ok("set @LevelSelectionLogic LevelSelectionLogic.touchPos " + stop.dump());
        engine::GameObject* upgrades = engine_->sceneRoot().find("Canvas/Upgrades");
        ASSERT_TRUE(upgrades);
        const float scale = engine_->renderer().viewport().canvasScale();
        // 11 px beside it, towards the bar's middle.
        const engine::Vec2 centre = engine::buttonCenterPixels(*upgrades);
        const float side = centre.x < size.x / 2 ? 1.0f : -1.0f;
        const engine::Vec2 beside =
            centre + engine::Vec2{side * (upgrades->size().x * upgrades->worldScale().x / 2 * scale + 11), 0};
        EXPECT_EQ(engine::topButtonAt(beside), nullptr) << "the point is beside the button, on the bar";
        engine::injectTap(beside);
        ok("frames 3");
        EXPECT_EQ(scene(), "SelectLevel") << "a tap on the bar opened a room";
    }
}
