// Links: the outside pages the home screen opens (social pages, rating page, the maker's games, privacy
// policy, store links), read from the build's settings file assets/settings/links.json; the store page
// (to rate and to share) is the link prefix followed by the running program's application id. A missing or
// broken file, or a field that is not a string, logs one line and leaves that link empty; opening an
// empty link logs and does nothing. Opening goes through engine::Services (safe schemes only).
#pragma once
#include <string>

struct Links {
    std::string faceBookLink, twitterLink, rateGameLink;
    std::string moreGamesLink, privacyLink, storeLinkPrefix;
    std::string shareStoreLink;

    // From assetsDir + "/settings/links.json".
    static Links load(const std::string& assetsDir);
    // From the current world's assets folder (all empty without a world).
    static Links current();
    // Hands url to the link service; false (with a log line naming `what`) when empty or refused.
    static bool open(const std::string& url, const std::string& what);
};
