// Key names for the keyboard state: every key is known by its SDL key name ("Left", "F3", "Space", "A")
// and carried in PlatformEvent::key as a small id interned here. The fixed ids of Key:: (Escape, F11,
// Space) keep their names. The table lives for the whole program and only grows; unknown ids read as "".
#pragma once
#include <string>
#include <string_view>

namespace engine {

// The id of a key name, interned on first use (never 0).
int keyId(std::string_view name);
// The id if the name was ever interned, else 0 (such a key has never been pressed).
int knownKeyId(std::string_view name);
// The name of an id, or "" for an id never handed out.
const std::string& keyName(int id);

}  // namespace engine
