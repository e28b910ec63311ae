/*
 * Hands links to the system and shared text to the clipboard of the window that exists at that
 * moment. Both actions call record() before they are attempted, so one that then fails has still
 * been recorded.
 */
#include "engine/backend/sdl/sdl_services.h"

#include <SDL.h>

#include "engine/backend/sdl/sdl_window.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
class DesktopServices final : public Services {
public:
    DesktopServices(std::string id, std::function<SdlWindow*()> window) : id_(std::move(id)), window_(std::move(window)) {}
    bool openUrl(const std::string& url) override {
        // Checked ahead of record(), so a refused link leaves only the error line.
        if (!isSafeUrl(url)) {
            Log::error("refused to open link \"" + url + "\"");
            return false;
        }
        record("open " + url);
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log::error(std::string("could not open link: ") + SDL_GetError());
            return false;
        }
        // True means the system took the request, not that a page loaded.
        return true;
    }
    std::string applicationId() const override { return id_; }
    bool shareText(const std::string& subject, const std::string& text) override {
        record("share " + subject + ": " + text);
        // An empty callback or a null window counts as a failed copy: the notice still appears and
        // the caller gets false.
        SdlWindow* window = window_ ? window_() : nullptr;
        const bool copied = window && window->setClipboardText(text);
        // The last argument is a point in time, not a duration: at 10.0 seconds it is 12.5.
        showNotice(copied ? "Copied to clipboard" : "Could not copy", Time::realtimeSinceStartup() + 2.5);
        return copied;
    }

private:
    std::string id_;
    std::function<SdlWindow*()> window_;
};
}  // namespace

std::unique_ptr<Services> makeDesktopServices(std::string applicationId, std::function<SdlWindow*()> window) {
    return std::make_unique<DesktopServices>(std::move(applicationId), window);
}

}  // namespace engine
