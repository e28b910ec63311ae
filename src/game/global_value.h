// GlobalValue: values that live for the whole run (chosen mode, sound and music switches, whether the run
// looked for a level left in play; never stored),
// the stored music and sound volumes, and the readers and writers of each mode's record in the store. Keys are the mode name
// followed by a suffix ("ClassicEasyReach"); absent keys read as their defaults.
#pragma once
#include <string>

#include "shared/game_mode.h"

class GlobalValue {
public:
    GlobalValue() = delete;

    static inline PairoGame::GameMode gameMode = PairoGame::GameMode::ClassicEasy;
    static inline bool isSound = true;
    static inline bool isMusic = true;
    // The run's first home screen has looked for a level left in play (it is offered once, at start).
    static inline bool levelLeftLooked = false;

    static void Mode(PairoGame::GameMode mode);
    static int Reach(const std::string& name);
    static void Reach(const std::string& name, int level);  // level 1 also clears isWatchVideoAds
    static int HighScore(const std::string& name);
    static void HighScore(const std::string& name, int score);
    static int CurrentScore(const std::string& name);
    static void CurrentScore(const std::string& name, int score);
    static void ResetMode(const std::string& name);
    static int SWAP(const std::string& name);
    static void SWAP(const std::string& name, int swap);
    static int HINT(const std::string& name);
    static void HINT(const std::string& name, int hint);
    // Under the current controller's mode name + "isWatchVideoAds".
    static bool isWatchVideoAds();
    static void setIsWatchVideoAds(bool value);
    // The settings' music and sound volumes, 0..1 (1 when never set), stored in percent under
    // "MusicVolume" and "SoundVolume"; the switches above still mute. Out of range reads clamped.
    static float MusicLevel();
    static void MusicLevel(float level);
    static float SoundLevel();
    static void SoundLevel(float level);

    // Back to the values of a program start (tests, the driver).
    static void resetStatics();
};
