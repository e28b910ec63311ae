// Data: the level-progress writer of the side scenes. SaveData records one level result in the
// preference store: the finished flag always, the star count only when it beats the stored one (stars
// never go down). Static, no state; a write the store refuses is logged by the store.
#pragma once

class Data {
public:
    Data() = delete;
    static void SaveData(int levelIndex, bool isFinished, int starsCount);
};
