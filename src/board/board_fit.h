// BoardFit: fits its board (the HandleGameplay and GridLayout on its object) into the object's rectangle
// on an upright screen: a board wider than tall turns a quarter turn counter-clockwise (columns become
// rows) and the board scales to fill the rectangle, keeping `margin` cells around it for the ring and
// its pitch within maxPitch. On a window at least twice as wide as tall (a phone sideways) it scales the
// same way, unturned; on other landscape windows it leaves the board as the scene made it. Whenever the
// board turns, scales or moves, even in the middle of a level, every world value the board keeps (its
// bounds, its pitch, gliding tiles' targets) follows, so links, hints and sliding go on as before. Owned by
// the board's object; a missing board or grid leaves everything alone.
#pragma once
#include <limits>

#include "engine/core/component.h"
#include "engine/core/math.h"

class BoardFit : public engine::Component {
public:
    float margin = 1;    // cells kept free around the board, in all, on each axis
    float maxPitch = 0;  // canvas units from one tile's centre to the next at most; 0: no cap

    // Whether the board is laid out turned now.
    bool turned() const { return turned_; }
    // Fits the board to the current view at once (the engine's frame calls it too).
    void fit();

    void awake() override;
    void update() override;
    // Nothing to do until the window changes, and a resize brings its own frame.
    double quietFor() const override { return std::numeric_limits<double>::infinity(); }

    template <class B>
    static void reflect(B& b) {
        b.field("margin", &BoardFit::margin).field("maxPitch", &BoardFit::maxPitch);
    }

private:
    bool turned_ = false;
    int dealt_ = 0;      // tiles the board was dealt
    bool seen_ = false;  // origin_ and scale_ hold the board's last world placement
    engine::Vec2 origin_;
    float scale_ = 1;
};
