// The link path as up to three straight lines, one line renderer per segment.
#include "board/draw_line_effect.h"

#include "board/handle_gameplay.h"
#include "engine/core/game_object.h"

namespace {

// An unassigned renderer is skipped, so a path can be drawn with fewer than three wired up.
void segment(engine::LineRenderer* line, engine::Vec2 from, engine::Vec2 to) {
    if (!line) return;
    if (line->positionCount() != 2) line->setPositionCount(2);
    line->setPosition(0, engine::Vec3{from, 0});
    line->setPosition(1, engine::Vec3{to, 0});
}

void show(engine::LineRenderer* line, bool on) {
    if (line) line->setEnabled(on);
}

}  // namespace

void DrawLineEffect::awake() {
    for (engine::LineRenderer* line : {lr1.get(), lr2.get(), lr3.get()}) {
        if (!line) continue;
        line->setColor(material);
        line->startWidth = width;
        line->endWidth = width;
    }
}

// The path is read at the moment of enabling, so Points and numberLine must be filled in before
// the copy is activated.
void DrawLineEffect::onEnable() {
    gameObject().setParent(nullptr, true);
    DrawLine();
    startTask(&DrawLineEffect::DelayCo);
}

void DrawLineEffect::DrawLine() {
    // All three go dark first, so a reused copy with a shorter path, or an early return below,
    // shows no stretch of an earlier link.
    show(lr1.get(), false);
    show(lr2.get(), false);
    show(lr3.get(), false);
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return;
    const std::vector<engine::Vec2>& p = board->Points;
    const int segments = board->numberLine;
    // N lines need N + 1 points: numberLine 3 needs at least 4.
    if (segments < 1 || segments > 3 || p.size() < static_cast<size_t>(segments) + 1) return;
    engine::LineRenderer* lines[3] = {lr1.get(), lr2.get(), lr3.get()};
    for (int k = 0; k < segments; ++k) segment(lines[k], p[static_cast<size_t>(k)], p[static_cast<size_t>(k) + 1]);
    for (int k = 0; k < segments; ++k) show(lines[k], true);
}

engine::Task DrawLineEffect::DelayCo() {
    co_await engine::waitSeconds(duration);
    // Looked up after the wait, since the board may be gone by then; the copy is switched off
    // either way.
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (board && board->EffectContainer) gameObject().setParent(board->EffectContainer.get(), true);
    gameObject().setActive(false);
}
