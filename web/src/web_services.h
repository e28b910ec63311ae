// The page's outside world: links open in a new browser tab, sharing goes through the Web Share sheet
// where the browser has one and to the clipboard otherwise (a notice says how that ended, once the
// browser answers), and game events buzz the phone where it can.
#pragma once
#include <memory>

#include "engine/services/services.h"

namespace pairo {

std::unique_ptr<engine::Services> makeWebServices();

// The page takes its next animation frame at once, though the game was quiet (web_main.cpp): something
// from outside the engine's frame changed what it shows.
void wakeFrames();

}  // namespace pairo
