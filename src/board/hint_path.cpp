#include "board/hint_path.h"

#include <limits>

#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

bool HintPath::current() const {
    const HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board || !board->HintShown()) return false;
    const PairoItem* start = board->hint1.get();
    const PairoItem* other = board->hint2.get();
    return start == from_.get() && other == to_.get() && start->centre() == fromAt_ && other->centre() == toAt_;
}

std::vector<engine::Vec2> HintPath::wanted() const { return current() ? path_ : std::vector<engine::Vec2>{}; }

void HintPath::update() {
    engine::LineRenderer* drawn = line.get();
    if (!drawn) {
        if (!missingLogged_) engine::Log::error("HintPath on \"" + gameObject().path() + "\": no line is set; no hint path is drawn");
        missingLogged_ = true;
        return;
    }
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (board && board->HintShown() && !current() && board->restingGrid()) {
        // A new hint (or its pair moved): the link search from the second tile to the first, as a tap on
        // the first and then the second would link them.
        PairoItem* start = board->hint1.get();
        PairoItem* other = board->hint2.get();
        from_ = start;
        to_ = other;
        fromAt_ = start->centre();
        toAt_ = other->centre();
        path_ = other->LinkPath(start);
    }
    std::vector<engine::Vec3> positions;
    for (const engine::Vec2& p : wanted()) positions.push_back({p, 0});
    if (drawn->positions != positions) drawn->setPositions(positions);
}

double HintPath::quietFor() const {
    const engine::LineRenderer* drawn = line.get();
    if (!drawn) return missingLogged_ ? std::numeric_limits<double>::infinity() : 0;
    const HandleGameplay* board = HandleGameplay::Instance.get();
    // A hint whose path is not worked out yet, or a line out of step, is a frame's work.
    if (board && board->HintShown() && !current()) return 0;
    const std::vector<engine::Vec2> points = wanted();
    if (drawn->positions.size() != points.size()) return 0;
    for (size_t k = 0; k < points.size(); ++k)
        if (!(drawn->positions[k] == engine::Vec3{points[k], 0})) return 0;
    return std::numeric_limits<double>::infinity();
}
