#include "web_services.h"

#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace pairo {
namespace {

constexpr const char* applicationId = "com.pairo.game";

// A popup blocker may refuse a tab opened outside a gesture; the answer says whether one opened.
EM_JS(int, web_open_tab, (const char* url), {
    const w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;  // the new tab cannot reach back into the game
    return 1;
});

// 2: the share sheet was offered, 1: copied to the clipboard, 0: neither is available.
EM_JS(int, web_share, (const char* subject, const char* text), {
    const title = UTF8ToString(subject), body = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({title : title, text : body}).catch(function(e) { console.log("share: " + e); });
        return 2;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(body).catch(function(e) { console.log("clipboard: " + e); });
        return 1;
    }
    return 0;
});

class WebServices final : public engine::Services {
public:
    bool openUrl(const std::string& url) override {
        if (!isSafeUrl(url)) {
            engine::Log::error("refused to open link \"" + url + "\"");
            return false;
        }
        record("open " + url);
        if (!web_open_tab(url.c_str())) {
            engine::Log::error("could not open link (the browser blocked the new tab): " + url);
            return false;
        }
        return true;
    }
    std::string applicationId() const override { return pairo::applicationId; }
    bool shareText(const std::string& subject, const std::string& text) override {
        record("share " + subject + ": " + text);
        const int how = web_share(subject.c_str(), text.c_str());
        if (how != 2)
            showNotice(how == 1 ? "Copied to clipboard" : "Could not copy", engine::Time::realtimeSinceStartup() + 2.5);
        return how != 0;
    }
};

}  // namespace

std::unique_ptr<engine::Services> makeWebServices() { return std::make_unique<WebServices>(); }

}  // namespace pairo
