/*
 * Keeps a running average of the frame time in update and writes it as text in onGui. The static
 * shown_ flag is the master state, and the Text's enabled state is brought into line with it.
 */
#include "scene_scripts/fps_display.h"

#include <cstdio>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

void FPSDisplay::start() {
    fpstxt = getComponent<engine::Text>();
    if (!fpstxt) engine::Log::error("FPSDisplay on \"" + gameObject().name() + "\" has no Text on its object");
}

void FPSDisplay::update() {
    // Real frame time: a paused game still draws frames.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    if (engine::Input::keyPressed("F3")) shown_ = !shown_;
    // This also applies the kept choice to a newly loaded scene's Text.
    if (fpstxt && fpstxt->enabled() != shown_) fpstxt->setEnabled(shown_);
}

double FPSDisplay::quietFor() const {
    const bool textShown = fpstxt && fpstxt->enabled();
    // A Text still enabled counts as showing until update has hidden it.
    return shown_ || textShown ? 0 : std::numeric_limits<double>::infinity();
}

void FPSDisplay::onGui() {
    if (!fpstxt) return;
    char line[64];
    // The zero check avoids a division by zero; 0.0167 s gives 59.9, printed as 60.
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, fps);
    fpstxt->text = line;
}
