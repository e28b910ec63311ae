// The page's outside world: links open in a new browser tab, sharing goes through the Web Share sheet
// where the browser has one and to the clipboard otherwise, with a notice either way.
#pragma once
#include <memory>

#include "engine/services/services.h"

namespace pairo {

std::unique_ptr<engine::Services> makeWebServices();

}  // namespace pairo
