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

// How a share ended, told back through pairo_share_settled once the browser answers.
enum ShareOutcome { shared = 0, copied = 1, cancelled = 2, clipboardRefused = 3, nothingToUse = 4, failed = 5 };

// The share sheet where the browser has one, else the clipboard; both answer later. A sheet the browser
// refuses (no gesture, nothing it can share) falls back to the clipboard; the player closing it does not.
EM_JS(void, web_share, (const char* subject, const char* text), {
    const title = UTF8ToString(subject), body = UTF8ToString(text);
    const settle = function(outcome) { Module.ccall("pairo_share_settled", null, ["number"], [outcome]); };
    const copy = function() {
        if (!navigator.clipboard || !navigator.clipboard.writeText) return settle(4);
        navigator.clipboard.writeText(body).then(function() { settle(1); }, function(e) {
            console.log("clipboard: " + e);
            settle(e && e.name === "NotAllowedError" ? 3 : 5);
        });
    };
    if (!navigator.share) return copy();
    navigator.share({title : title, text : body}).then(function() { settle(0); }, function(e) {
        console.log("share: " + e);
        if (e && e.name === "AbortError") settle(2);
        else copy();
    });
});

// A short buzz where the browser can (phones); the player's switch is the "Vibration" preference, on by
// default on a touch screen.
EM_JS(void, web_vibrate, (int kind), {
    if (!navigator.vibrate) return;
    const patterns = [[15], [40, 60, 40], [60, 80, 120]];
    navigator.vibrate(patterns[kind] || [15]);
});
EM_JS(int, web_touch_screen, (), { return navigator.maxTouchPoints > 0 ? 1 : 0; });
// Full screen goes through page.js, which also asks for it again from the home screen after a tab switch
// while the player wants it. The browser takes the request inside a tap's activation (the frame after it).
EM_JS(int, web_offers_full_screen, (), { return document.fullscreenEnabled && window.pairo.fullScreen ? 1 : 0; });
EM_JS(int, web_full_screen, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(void, web_set_full_screen, (int on), { window.pairo.fullScreen(!!on); });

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
        web_share(subject.c_str(), text.c_str());
        return true;
    }
    void vibrate(Buzz buzz) override {
        if (vibrationOn()) web_vibrate(static_cast<int>(buzz));
    }
    bool vibrationByDefault() const override { return web_touch_screen() != 0; }
    bool offersFullScreen() const override { return web_offers_full_screen() != 0; }
    bool fullScreen() const override { return web_full_screen() != 0; }
    void setFullScreen(bool on) override { web_set_full_screen(on ? 1 : 0); }
    // The notice says what became of the share (nothing when the sheet took it or the player closed it).
    void shareSettled(int outcome) {
        record("share outcome " + std::to_string(outcome));
        const char* text = outcome == copied             ? "Copied to clipboard"
                           : outcome == clipboardRefused ? "Could not copy: the browser did not allow the clipboard"
                           : outcome == nothingToUse     ? "Could not share: this browser has no share sheet or clipboard"
                           : outcome == failed           ? "Could not copy to the clipboard"
                                                         : nullptr;
        if (text) showNotice(text, engine::Time::realtimeSinceStartup() + 2.5);
    }
};

}  // namespace

std::unique_ptr<engine::Services> makeWebServices() { return std::make_unique<WebServices>(); }

}  // namespace pairo

extern "C" EMSCRIPTEN_KEEPALIVE void pairo_share_settled(int outcome) {
    if (auto* web = dynamic_cast<pairo::WebServices*>(&engine::Services::get())) web->shareSettled(outcome);
    pairo::wakeFrames();
}
