// Best scores: each mode's ten best won levels (date, the level's own points, stars, seconds played,
// level), best first, stored as one text under "<mode>BestScores" ("date,score,stars,seconds,level"
// entries joined by ';'). BestScoreRecorder, a listener of the play scene, adds the level once when it is
// won, the frame after (when its last tile has scored); BestScoresTable is the home screen's card that
// shows a mode's table and steps through the modes. Entries that do not read are skipped with one log
// line; the rest still show.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "shared/listener.h"

struct BestScore {
    std::string date;  // YYYY-MM-DD, UTC
    int score = 0, stars = 0, seconds = 0, level = 0;
};

namespace BestScoresStore {
constexpr size_t kKept = 10;
std::vector<BestScore> read(const std::string& mode);
// Adds the entry in its place (best score first; ties: fewer seconds, then the older entry); only the
// best kKept are kept. Answers whether it is among them.
bool add(const std::string& mode, const BestScore& entry);
// Today's date as the table writes it.
std::string today();
}  // namespace BestScoresStore

class BestScoreRecorder : public engine::Component, public IListener {
public:
    void IPlay() override;
    void ISuccess() override;
    void update() override;
    double quietFor() const override;
    // Scaled seconds played since play began, and the same given back to a level that comes back.
    double played() const;
    void setPlayed(double seconds);

    template <class B> static void reflect(B&) {}

private:
    double startedAt_ = 0;  // scaled seconds (pauses stand still) when play began
    double wonAt_ = 0;
    bool due_ = false, recorded_ = false;
};

class BestScoresTable : public engine::Component {
public:
    engine::Ref<engine::Text> mode;   // the mode's name for players
    engine::Ref<engine::Text> empty;  // shown when the mode has no won level yet
    std::vector<engine::Ref<engine::Text>> ranks, dates, scores, stars, times, levels;  // one per row

    void onEnable() override;
    void NextMode();
    void PreviousMode();

    template <class B> static void reflect(B& b) {
        b.field("mode", &BestScoresTable::mode)
            .field("empty", &BestScoresTable::empty)
            .field("ranks", &BestScoresTable::ranks)
            .field("dates", &BestScoresTable::dates)
            .field("scores", &BestScoresTable::scores)
            .field("stars", &BestScoresTable::stars)
            .field("times", &BestScoresTable::times)
            .field("levels", &BestScoresTable::levels)
            .operation("NextMode", &BestScoresTable::NextMode)
            .operation("PreviousMode", &BestScoresTable::PreviousMode);
    }

private:
    void show();
    size_t at_ = 0;  // index into the modes with records of their own
};
