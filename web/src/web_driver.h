// Driver commands only the page needs: `screen-point X Y` answers where a world point lies on the
// canvas, in the canvas's pixels from its top-left corner, so a browser test can touch a tile where the
// player would. Bad arguments are errors.
#pragma once

namespace pairo {

void installWebDriver();

}  // namespace pairo
