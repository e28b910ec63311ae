// The driver's Journey additions: a "map" state section (entries with lock, finish and stars, the
// camera) and a "room" one (token, health, reach, "KillLeft", creatures, pick, panels). Registered once
// per program; the sections only read the live scene and are absent when their scene is not running.
#pragma once

namespace pairo {
void registerJourneyDriver();
}  // namespace pairo
