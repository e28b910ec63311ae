// Shared set-up of the libFuzzer harnesses: one headless engine on the shipped assets with every component
// type registered, made once per process (and kept to the end, so it is no leak), and per-input resets of
// the caches a loader fills, so memory stays flat over a long run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script_registry.h"
#include "engine/anim/animator_controller.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/template_asset.h"

namespace fuzz {

inline engine::Engine& engineOnShippedAssets() {
    static engine::Engine* engine = [] {
        engine::Log::setEcho(false);
        pairo::registerAllScripts();
        engine::EngineConfig config;
        config.assetsDir = PAIRO_SOURCE_ASSETS;
        config.soundDir = PAIRO_SOUND_DIR;
        config.headless = true;
        return new engine::Engine(config);
    }();
    return *engine;
}

inline void resetCaches() {
    engine::Log::clear();
    engine::Template::clearCache();
    engine::AnimatorController::clearCache();
}

inline std::string text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The start of a JSON harness: the engine made, the caches reset, the input read by the capped reader as
// a loader reads a file. False when the input is not JSON (nothing further to try).
inline bool jsonInput(const uint8_t* data, size_t size, engine::Json& json) {
    engineOnShippedAssets();
    resetCaches();
    std::string problem;
    return engine::parseJsonText(text(data, size), json, problem);
}

}  // namespace fuzz
