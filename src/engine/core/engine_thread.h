// Which threads may reach the engine's shared state (the world, the scene manager, Prefs). A thread that
// loads or opens beside the engine's own (the emoji worker, the sound device's opener, the renderer's
// helpers, and the window's caller while the start scene loads on a thread of its own) keeps off it until
// it is joined; it says so with a KeepOffEngine for as long as that holds, and the entry points assert it.
#pragma once
#include <cassert>

namespace engine {

// Marks the calling thread as one that must not reach the engine while this lives. Nests.
class KeepOffEngine {
public:
    KeepOffEngine();
    ~KeepOffEngine();
    KeepOffEngine(const KeepOffEngine&) = delete;
    KeepOffEngine& operator=(const KeepOffEngine&) = delete;
};

// False on a thread inside a KeepOffEngine.
bool engineAccessAllowed();

// An engine bug when it fires: a loading thread reached the engine before it was joined.
inline void assertEngineAccess() {
    assert(engineAccessAllowed() && "engine reached from a loading thread before it was joined");
}

}  // namespace engine
