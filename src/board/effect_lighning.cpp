// The link path as one lightning polyline above the straight lines.
#include "board/effect_lighning.h"

#include "board/handle_gameplay.h"
#include "engine/core/game_object.h"

namespace {
constexpr float kLightningDepth = 10;
}

// The path is read once, on enabling; the board must have written Points and numberLine by then.
void EffectLighning::onEnable() {
    gameObject().setParent(nullptr, true);
    CreateEffect();
    startTask(&EffectLighning::DelayCo);
}

void EffectLighning::CreateEffect() {
    HandleGameplay* board = HandleGameplay::Instance.get();
    engine::LineRenderer* line = lightning.get();
    if (!board || !line) return;
    const int segments = board->numberLine;
    const std::vector<engine::Vec2>& p = board->Points;
    if (segments < 1 || segments > 3 || p.size() < static_cast<size_t>(segments) + 1) return;
    // One polyline shares its corners: 2 segments take 3 points, which is why the loop below
    // includes k == segments.
    line->setPositionCount(segments + 1);
    for (int k = 0; k <= segments; ++k) line->setPosition(k, engine::Vec3{p[static_cast<size_t>(k)], kLightningDepth});
}

engine::Task EffectLighning::DelayCo() {
    co_await engine::waitSeconds(0.5f);
    // Fetched only after the wait: the board seen at enabling may be gone half a second later.
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (board && board->EffectContainer) gameObject().setParent(board->EffectContainer.get(), true);
    gameObject().setActive(false);
}
