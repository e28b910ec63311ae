// The bomb badge of an explosive tile sits inside its own tile at every size, even at the top of its
// pulse, so no neighbour seems to carry it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {
using Json = nlohmann::json;

Json read(const std::string& file) {
    std::ifstream in(std::string(PAIRO_SOURCE_ASSETS) + "/" + file);
    return Json::parse(in, nullptr, false);
}

TEST(TileBadges, TheBombBadgeStaysInsideItsTileAtTheTopOfItsPulse) {
    const Json bomb = read("animations/bomb.json");
    ASSERT_FALSE(bomb.is_discarded());
    float largest = 1;
    for (const Json& state : bomb["states"])
        for (const Json& track : state["clip"]["tracks"])
            if (track["property"] == "scale")
                for (const Json& key : track["keys"]) largest = std::max(largest, key[1].get<float>());
    ASSERT_GT(largest, 1.0f) << "the badge pulses";
    for (const char* name : {"Tile", "TileMedium", "TileLarge"}) {
        SCOPED_TRACE(name);
        const Json tile = read(std::string("templates/") + name + ".json");
        ASSERT_FALSE(tile.is_discarded());
        const float half = tile["size"][0].get<float>() / 2;
        const Json* badge = nullptr;
        for (const Json& child : tile["children"])
            if (child["name"] == "ExplosionObject") badge = &child;
        ASSERT_TRUE(badge);
        float reach = 0;  // the badge's farthest point from the tile's centre along an axis
        for (const Json& part : (*badge)["children"])
            for (int axis = 0; axis < 2; ++axis)
                reach = std::max(reach, std::fabs((*badge)["position"][axis].get<float>()) +
                                            part["size"][axis].get<float>() / 2 * largest);
        EXPECT_LT(reach, half) << "the badge reaches " << reach << " of the tile's " << half;
    }
}

}  // namespace
