// Desktop services: links open through SDL_OpenURL (never a shell), sharing puts the text on the
// clipboard and shows a short notice. Refused links log an error line.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/services/services.h"

namespace engine {
class SdlWindow;
// The window is asked for when sharing (the services may be made before it opens).
std::unique_ptr<Services> makeDesktopServices(std::string applicationId, std::function<SdlWindow*()> window);
}  // namespace engine
