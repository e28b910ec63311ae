/*
 * Turns a JSON settings file into a set of outside addresses and passes a chosen one to the
 * platform. An unreadable or malformed file gives up the whole set, while a bad field costs only
 * itself. The empty string stands for "no link" throughout, and open() is where it turns into a
 * refusal.
 */
#include "game/links.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/asset_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/services.h"

Links Links::load(const std::string& assetsDir) {
    Links links;
    const std::string file = assetsDir + "/settings/links.json";
    std::string text, problem;
    const engine::AssetRead read = engine::readAssetFile(file, assetsDir, engine::settingsFileBytes, text, problem);
    if (read == engine::AssetRead::Refused) {
        engine::Log::error(problem + "; the link buttons do nothing");
        return links;
    }
    if (read == engine::AssetRead::Missing) {
        engine::Log::error("no links file at " + file + ": the link buttons do nothing");
        return links;
    }
    // With exceptions switched off, bad syntax comes back as a discarded value instead of
    // throwing. A valid array or number is refused too, since the fields are looked up by key.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::error(file + ": not a JSON object; the link buttons do nothing");
        return links;
    }
    const std::pair<const char*, std::string*> fields[] = {
        {"faceBookLink", &links.faceBookLink}, {"twitterLink", &links.twitterLink},
        {"moreGamesLink", &links.moreGamesLink}, {"privacyLink", &links.privacyLink},
        {"storeLinkPrefix", &links.storeLinkPrefix},
    };
    for (const auto& [key, out] : fields) {
        if (!j.contains(key)) {
            engine::Log::error(file + ": \"" + key + "\" is missing; its button does nothing");
        } else if (!j[key].is_string()) {
            engine::Log::error(file + ": \"" + key + "\" must be a string; its button does nothing");
        } else {
            *out = j[key].get<std::string>();
        }
    }
    // One store page, the running program's: the file holds no application id of its own.
    const std::string id = engine::Services::get().applicationId();
    // Both halves must be present, or both links stay empty and open() refuses them: prefix
    // "p?id=" with id "a.b" gives "p?id=a.b" twice.
    if (!links.storeLinkPrefix.empty() && !id.empty()) links.rateGameLink = links.shareStoreLink = links.storeLinkPrefix + id;
    return links;
}

// Nothing is cached: each call reads and parses the file again.
Links Links::current() { return engine::World::exists() ? load(engine::World::current().assetsDir()) : Links{}; }

bool Links::open(const std::string& url, const std::string& what) {
    if (url.empty()) {
        engine::Log::error(what + ": no link is set");
        return false;
    }
    return engine::Services::get().openUrl(url);
}
