// The game's own driver commands and state sections: `mode`, `tile`, `layout` and the controller,
// mode, board, panel, sound and star parts of `state`. Installed once, before the driver runs; every
// command answers a clear error (no board, bad index, wrong row count...) and changes nothing then.
#pragma once
#include <string>
#include <vector>

namespace pairo {

// Adds the game commands and state sections to the driver (idempotent).
void installGameDriver();

// One cell of a `layout` row: a kind, or removed ('.'), with the locked (L) and explosive (X) marks.
struct LayoutCell {
    bool removed = false;
    int kind = 0;
    bool locked = false;
    bool explosive = false;
};

// Parses "0 1L / 2X ." into rows of cells; false with a message naming the bad cell.
bool parseLayout(const std::string& text, std::vector<std::vector<LayoutCell>>& rows, std::string& error);

}  // namespace pairo
