// Frame time as scripts read it: scaled and unscaled frame time, time since start (scaled), real time,
// the global time scale, the target frame rate and the frame count. The engine advances it once per
// frame; scaled and unscaled values are always named apart.
#pragma once
#include <cstdint>

namespace engine {

struct TimeState {
    double scaledTime = 0;       // seconds of scaled time since start
    double unscaledTime = 0;     // seconds of frame time since start, ignoring the scale
    double realTime = 0;         // wall-clock seconds since start (headless: equals unscaledTime)
    float deltaTime = 0;         // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int targetFrameRate = 60;
    uint64_t frameCount = 0;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();            // scaled time since start
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);  // negative values count as 0
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static uint64_t frameCount();
    static TimeState& state();
    // Unscaled seconds that many scaled seconds take at the current scale (infinite while it is 0).
    static double unscaledFor(double scaledSeconds);
};

}  // namespace engine
