// HintPath: while a hinted pair is marked on the board (HandleGameplay::HintShown), draws on its object's
// line faintly the path a link between the two would take, as the link line lays it out, so a newcomer
// sees why they link (round the ring too). Worked out once per hint and again when the pair moves, on a
// board at rest; with no hint, or while tiles slide, the line holds no points. Lives with the play scene;
// without its line it draws nothing and says so once.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/effects/line_renderer.h"

class PairoItem;

class HintPath : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> line;

    void update() override;
    // A frame only when the line is out of step with the board's hint.
    double quietFor() const override;

    template <class B> static void reflect(B& b) { b.field("line", &HintPath::line); }

private:
    // Whether the path kept is the one of the hint on the board now (the same pair, where it was).
    bool current() const;
    // The points the line should hold now.
    std::vector<engine::Vec2> wanted() const;
    engine::Ref<PairoItem> from_, to_;
    engine::Vec2 fromAt_, toAt_;
    std::vector<engine::Vec2> path_;
    bool missingLogged_ = false;
};
