// Where the Journey's rooms stand in the build list: room n is "LV" + n, and the rooms follow "LV0" in
// assets/build.json, so a room's number is its build index less the index of "LV0".
#pragma once

namespace journey {

// The room number of a build index; -1 for no index, and -1 with an error line when the build list has
// no "LV0" or the index stands before it.
int roomOf(int buildIndex);

}  // namespace journey
