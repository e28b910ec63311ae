// A room's number comes from where "LV0" stands in the build list, wherever that is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "progress/journey_rooms.h"

namespace {
namespace fs = std::filesystem;

int roomWith(const std::string& buildList, int buildIndex) {
    const fs::path dir = fs::path(testing::TempDir()) / ("pairo_rooms_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << buildList;
    engine::EngineConfig config;
    config.assetsDir = dir.string();
    config.headless = true;
    int room = -2;
    {
        engine::Engine engine(config);
        EXPECT_TRUE(engine.scenes().readBuildList());
        room = journey::roomOf(buildIndex);
    }
    fs::remove_all(dir);
    return room;
}

TEST(JourneyRooms, ARoomIsItsBuildIndexLessTheIndexOfLV0) {
    engine::Log::setEcho(false);
    const struct {
        const char* list;
        int index, room;
        bool error;
    } cases[] = {
        {R"({"scenes": ["Home", "SelectLevel", "play", "LV0", "LV1", "LV2"]})", 5, 2, false},
        {R"({"scenes": ["Home", "SelectLevel", "play", "LV0", "LV1", "LV2"]})", 3, 0, false},
        {R"({"scenes": ["Home", "LV0", "LV1"]})", 2, 1, false},  // a list with a scene less before the rooms
        {R"({"scenes": ["Home", "LV0", "LV1"]})", 0, -1, true},  // before the rooms
        {R"({"scenes": ["Home", "play"]})", 1, -1, true},        // no rooms at all
        {R"({"scenes": ["Home", "LV0"]})", -1, -1, false},       // no scene from the list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " at " + std::to_string(c.index));
        engine::Log::clear();
        EXPECT_EQ(roomWith(c.list, c.index), c.room);
        EXPECT_EQ(engine::Log::contains("Journey: "), c.error);
    }
}

}  // namespace
