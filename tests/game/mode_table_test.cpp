// The shipped scenes agree with the mode table: each branch of the play scene keeps the records, tip,
// title and board modes of its entry, and each mode button of the home screen opens the mode whose
// records it shows, with the entry's picture. The scenes come from the generators' table, so this is
// where the two tables are held together.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/driver.h"
#include "app/game_driver.h"
#include "app/script_registry.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/global_value.h"
#include "live_driver.h"
#include "shared/game_mode.h"

namespace {
using Json = nlohmann::json;
using PairoGame::ModeEntry;
using PairoGame::ModeTable;

Json scene(const std::string& name) {
    std::ifstream in(std::string(PAIRO_SOURCE_ASSETS) + "/scenes/" + name + ".json");
    return Json::parse(in, nullptr, false);
}

// The object at a path of names ("Canvas/_ClassicEasy"), or null.
const Json* at(const Json& file, const std::string& path) {
    const Json* items = &file["objects"];
    const Json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        found = nullptr;
        for (const Json& o : *items)
            if (o.value("name", "") == name) found = &o;
        if (!found) return nullptr;
        if (slash == std::string::npos) return found;
        if (!found->contains("children")) return nullptr;
        items = &(*found)["children"];
        start = slash + 1;
    }
    return found;
}

const Json* componentOf(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

TEST(ModeTableTest, EachPlaySceneBranchKeepsItsEntrysNames) {
    const Json play = scene("play");
    ASSERT_FALSE(play.is_discarded());
    std::set<std::string> branches;
    for (const ModeEntry& e : ModeTable::current().entries()) {
        // A mode without a branch of its own (Gravity) plays the branch of the entry that owns it.
        if (!branches.insert(e.branch).second) continue;
        SCOPED_TRACE(e.name);
        const Json* branch = at(play, "Canvas/" + e.branch);
        ASSERT_TRUE(branch) << "no branch " << e.branch;
        const Json* rules = componentOf(*branch, "GameMode_Classic");
        ASSERT_TRUE(rules);
        EXPECT_EQ((*rules)["GameModeName"], e.record);
        EXPECT_EQ((*rules)["Message"], e.tip);
        // The mode's name for players is not written in the scene: the HUD takes it from this table.
        EXPECT_FALSE(at(play, "Canvas/" + e.branch + "/ModeLabel"));
        int boards = 0;
        for (const Json& child : (*branch)["children"])
            if (const Json* board = componentOf(child, "HandleGameplay")) {
                ++boards;
                EXPECT_EQ((*board)["Mode"], e.name) << child["name"];
            }
        EXPECT_GT(boards, 0);
    }
}

class HomeButtons : public LiveDriverTest {
protected:
    void openStore() override {
        LiveDriverTest::openStore();
        engine::Prefs::setString("services.consentStatus", "Obtained");  // else Home's consent form covers the cards
    }
};

TEST_F(HomeButtons, EachOpensTheModeWhoseRecordsItShows) {
    const Json home = scene("Home");
    ASSERT_FALSE(home.is_discarded());
    int buttons = 0;
    for (const char* panel : {"Classic", "Arcade"}) {
        const Json* holder = at(home, std::string("Canvas/") + panel);
        ASSERT_TRUE(holder);
        for (const Json& button : (*holder)["children"]) {
            const Json* record = componentOf(button, "ModeRecord");
            if (!record) continue;
            ++buttons;
            const std::string path = std::string("Canvas/") + panel + "/" + button["name"].get<std::string>();
            SCOPED_TRACE(path);
            GlobalValue::resetStatics();
            ok("load Home");
            ok("frames 2");
            ok(std::string("click Canvas/Main/") + panel + "Card");
            ok("frames 2");
            ok("click " + path);
            const ModeEntry* mode = ModeTable::current().find(engine::enumName(GlobalValue::gameMode));
            ASSERT_TRUE(mode);
            EXPECT_EQ((*record)["GameModeName"], mode->record);
            const Json* icon = at(home, path + "/Icon");
            ASSERT_TRUE(icon);
            EXPECT_EQ((*componentOf(*icon, "Image"))["picture"]["emoji"], mode->picture);
        }
    }
    EXPECT_EQ(buttons, 6);
}

}  // namespace
