// Driver commands only the page needs: `screen-point world X Y`, `screen-point button PATH` and
// `screen-point card ID` answer where a world point, a button or a service card's button lies on the
// canvas, in its pixels from the top-left corner, mapped as the driver's own taps map them, so a browser
// test can touch them where a player would; `notice` answers the lasting notice drawn over every scene.
// Bad arguments are errors.
#pragma once

namespace pairo {

void installWebDriver();

}  // namespace pairo
