/*
 * Keeps one TimeState for the program, which the accessors read and the setters change.
 */
#include "engine/core/time.h"

#include <limits>

namespace engine {

// Created on the first call, so it is ready even for code that runs during static initialisation.
TimeState& Time::state() {
    static TimeState s;
    return s;
}
float Time::deltaTime() { return state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
// The clock is summed as a double; only the returned copy is narrowed to float.
float Time::time() { return static_cast<float>(state().scaledTime); }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realTime); }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }
uint64_t Time::frameCount() { return state().frameCount; }
double Time::unscaledFor(double scaledSeconds) {
    const double scale = state().timeScale;
    // Tested before the scale, so a wait already over gives 0 even while time stands still.
    // Otherwise 3 scaled seconds at scale 0.5 take 6.
    if (scaledSeconds <= 0) return 0;
    return scale > 0 ? scaledSeconds / scale : std::numeric_limits<double>::infinity();
}

}  // namespace engine
