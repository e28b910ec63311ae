/*
 * Maps SDL key codes and controller buttons to the engine's key ids, mostly by passing a key name
 * to keyId, so a button and the key it stands for share an id.
 */
#include "engine/backend/sdl/sdl_keys.h"

#include <SDL.h>

#include "engine/input/key_names.h"
#include "engine/input/platform_event.h"

namespace engine {

// The fixed codes are matched before any name look-up.
int sdlKeyId(int sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_F11: return Key::F11;
        case SDLK_SPACE: return Key::Space;
        case SDLK_UNKNOWN: return 0;
        default: break;
    }
    const char* name = SDL_GetKeyName(sdlKeycode);
    // SDL returns an empty string for a key without a name.
    return (name && *name) ? keyId(name) : 0;
}

int sdlControllerButtonKeyId(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return keyId("Left");
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return keyId("Right");
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return keyId("Up");
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return keyId("Down");
        case SDL_CONTROLLER_BUTTON_A: return keyId("Return");
        case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_START: return keyId("P");
        default: return 0;
    }
}

std::string canonicalKeyName(std::string_view name) {
    if (name.empty()) return {};
    // A string_view need not end in a null, which SDL requires, hence the copy.
    const std::string text(name);
    const SDL_Keycode code = SDL_GetKeyFromName(text.c_str());
    if (code == SDLK_UNKNOWN) return {};
    const char* canonical = SDL_GetKeyName(code);
    return canonical ? std::string(canonical) : std::string();
}

}  // namespace engine
