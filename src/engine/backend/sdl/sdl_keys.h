// Keyboard names on SDL: an SDL key code as the id of its key name (key_names.h), and any spelling of a
// key name ("left", "Left") as SDL's own spelling. Pure table look-ups; no SDL subsystem needs to run.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// The id of the key's SDL name (the fixed Key:: codes for Escape, F11 and Space); 0 for an unknown key.
int sdlKeyId(int sdlKeycode);
// SDL's spelling of a key name, or "" when SDL knows no such key.
std::string canonicalKeyName(std::string_view name);
// A game controller button as the key it stands for (d-pad: arrows, A: Return, B: Escape, Start: P);
// 0 for a button that means nothing.
int sdlControllerButtonKeyId(int sdlButton);

}  // namespace engine
