// Every key the game keeps in the preference store, each named once with the kind of its value and its
// default: the per-mode records, the Journey's progress and upgrades, the ad gate and (named by the
// engine, listed here) the services' keys. Readers and writers go through these keys and nothing else.
#pragma once
#include <string>

#include "engine/prefs/pref_key.h"
#include "engine/services/service_keys.h"

namespace stored {

using engine::FlagPref;
using engine::IntPref;
using engine::TextPref;

// The top of every count, score and level the game keeps: far above any real record, and far enough below
// the 32-bit limit that adding a level, a play or a room's coins cannot overflow. A stored number outside
// its key's range reads as the range's lowest (level 1, no coins).
inline constexpr int32_t mostCounted = 1'000'000'000;

// ---- A mode's record: its record prefix (ModeEntry::record, GameModeName) followed by a suffix.
inline IntPref reach(const std::string& mode) { return IntPref(mode + "Reach", 1, 1, mostCounted); }
inline IntPref highScore(const std::string& mode) { return IntPref(mode + "HighScore", 0, 0, mostCounted); }
inline IntPref currentScore(const std::string& mode) { return IntPref(mode + "CurrentScore", 0, 0, mostCounted); }
inline IntPref swaps(const std::string& mode) { return IntPref(mode + "SWAP", 0, 0, mostCounted); }
inline IntPref hints(const std::string& mode) { return IntPref(mode + "HINT", 0, 0, mostCounted); }
// Set: the video-ad offer is not to be shown.
inline FlagPref watchedVideoAds(const std::string& mode) { return FlagPref(mode + "isWatchVideoAds"); }
// The mode's statistics: levels won and lost, the longest combo and the seconds played, over every level.
inline IntPref levelsWon(const std::string& mode) { return IntPref(mode + "LevelsWon", 0, 0, mostCounted); }
inline IntPref levelsLost(const std::string& mode) { return IntPref(mode + "LevelsLost", 0, 0, mostCounted); }
inline IntPref bestCombo(const std::string& mode) { return IntPref(mode + "BestCombo", 0, 0, mostCounted); }
inline IntPref secondsPlayed(const std::string& mode) { return IntPref(mode + "SecondsPlayed", 0, 0, mostCounted); }

// ---- The Journey: entry n of the map (n = 0 is the upgrade room).
inline FlagPref finished(int entry) { return FlagPref("isFinished" + std::to_string(entry)); }
// Spelled so in every store ever written.
inline IntPref stars(int entry) { return IntPref("startsCount" + std::to_string(entry), 0); }
// The map's camera when a room was opened, as a Vector3 block (SaveLevel::SetVector3).
inline const TextPref currentCamPos{"currentCamPos"};
// Whether the map was held upright then (the spot is in that hold's places).
inline const FlagPref currentCamUpright{"currentCamUpright"};
// The room last entered, which the game-over scene opens again.
inline const IntPref level{"LEVEL", 0, 0, mostCounted};
// Creatures left in the room being played.
inline const IntPref killLeft{"KillLeft", 0, 0, mostCounted};
// Rooms played (and the home screen's first-run counter); the ads count it too.
// Any stored count reads as it is (a negative one asks for no review); raising it stops at the top.
inline const IntPref playTime{"PlayTime", 0};
inline const IntPref money{"MONEY", 0, 0, mostCounted};
inline const IntPref playerHP{"PlayerHP", 100, 0, mostCounted};
inline const IntPref playerPower{"PlayerPower", 100, 0, mostCounted};

// ---- Settings: the tile set chosen (a tilesets/ name; empty: each level's own).
inline const TextPref tileSet{"TileSet"};
// ---- Settings: music and sound volume in percent (the switches still mute).
inline const IntPref musicVolume{"MusicVolume", 100};
inline const IntPref soundVolume{"SoundVolume", 100};

// ---- The level left in play (a reload, a discarded tab, a closed window), as LevelSnapshot writes it.
inline const TextPref levelInPlay{"LevelInPlay"};

// ---- Ads: the interstitial gate's countdown (its default is the settings' timerset).
inline const IntPref xtimer{"xtimer", 0, 0, mostCounted};

// ---- The services' own keys.
using engine::service_keys::consentStatus;
using engine::service_keys::personalizedAds;
using engine::service_keys::reviewRated;

}  // namespace stored
