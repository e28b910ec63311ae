/*
 * Keeps a per-thread count of live KeepOffEngine objects, so nested ones add up.
 */
#include "engine/core/engine_thread.h"

namespace engine {
namespace {
thread_local int keptOff = 0;
}  // namespace

KeepOffEngine::KeepOffEngine() { ++keptOff; }
KeepOffEngine::~KeepOffEngine() { --keptOff; }

bool engineAccessAllowed() { return keptOff == 0; }

}  // namespace engine
