/*
 * Keeps a ranked list of wins per mode as preference text, records a win into it and shows it in a
 * table. A success only marks the win as due; the next update builds the entry and hands it to the
 * store, which reads the list, inserts, trims and writes it back. The table reads the same text
 * through the same parser, so the writer and the parser must agree on field order and ranges.
 */
#include "game/best_scores.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <sstream>

#include "engine/core/find.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/pref_key.h"
#include "game/game_manager.h"
#include "game/panel_figures.h"
#include "game/ui_stars_manager.h"
#include "shared/game_mode.h"

namespace {

engine::TextPref key(const std::string& mode) { return engine::TextPref(mode + "BestScores"); }

// Reads one entry and leaves out untouched unless the whole of it is accepted. The date is checked
// for its length of ten only; text left after the level refuses the entry.
bool parse(const std::string& text, BestScore& out) {
    std::stringstream in(text);
    std::string date;
    char c1 = 0, c2 = 0, c3 = 0;
    if (!std::getline(in, date, ',') || date.size() != 10) return false;
    BestScore e;
    e.date = date;
    if (!(in >> e.score >> c1 >> e.stars >> c2 >> e.seconds >> c3 >> e.level) || c1 != ',' || c2 != ',' || c3 != ',')
        return false;
    if (!in.eof() && in.peek() != std::char_traits<char>::eof()) return false;
    if (e.score < 0 || e.stars < 0 || e.stars > 3 || e.seconds < 0 || e.level < 1) return false;
    out = e;
    return true;
}

std::string format(const BestScore& e) {
    return e.date + "," + std::to_string(e.score) + "," + std::to_string(e.stars) + "," + std::to_string(e.seconds) + "," +
           std::to_string(e.level);
}

// Higher score first, then the shorter time. Entries equal in both are ties whatever their date or
// stars, and their order comes from the stable sort and the insertion point.
bool better(const BestScore& a, const BestScore& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.seconds < b.seconds;
}

}  // namespace

// Empty items are passed over silently, unreadable ones with a single error for the whole list.
// Sorting comes before the cut, so the best entries survive whatever order the text had.
std::vector<BestScore> BestScoresStore::read(const std::string& mode) {
    std::vector<BestScore> out;
    std::stringstream in(key(mode).get());
    std::string item;
    bool bad = false;
    while (std::getline(in, item, ';')) {
        BestScore e;
        if (item.empty()) continue;
        if (parse(item, e)) out.push_back(e);
        else bad = true;
    }
    if (bad) engine::Log::error(key(mode).name() + ": entries that do not read as date,score,stars,seconds,level are skipped");
    std::stable_sort(out.begin(), out.end(), better);
    if (out.size() > kKept) out.resize(kKept);
    return out;
}

bool BestScoresStore::add(const std::string& mode, const BestScore& entry) {
    std::vector<BestScore> all = read(mode);
    // After the equals already kept: an older entry stays ahead of a new one that ties it.
    auto at = std::upper_bound(all.begin(), all.end(), entry, better);
    // Taken before the insert, which invalidates the iterator. An entry that ranks past the kept
    // count is inserted, cut off again by the resize, and reported as false.
    const size_t place = static_cast<size_t>(at - all.begin());
    all.insert(at, entry);
    if (all.size() > kKept) all.resize(kKept);
    std::string text;
    for (const BestScore& e : all) text += (text.empty() ? "" : ";") + format(e);
    key(mode).set(text);
    return place < kKept;
}

// The date is in UTC, so it can differ from the player's local day. Its ten characters are the
// length the parser insists on.
std::string BestScoresStore::today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// ---- BestScoreRecorder ----

void BestScoreRecorder::IPlay() {
    startedAt_ = engine::Time::time();
    due_ = recorded_ = false;
}

double BestScoreRecorder::played() const { return std::max(0.0, engine::Time::time() - startedAt_); }
// Moves the start back so that counting goes on from the given figure: at time 100, setting 30
// puts the start at 70.
void BestScoreRecorder::setPlayed(double seconds) { startedAt_ = engine::Time::time() - seconds; }

// An explosive last link may announce success twice: the level is recorded once.
void BestScoreRecorder::ISuccess() {
    if (due_ || recorded_) return;
    due_ = true;
    wonAt_ = engine::Time::time();
}

// The flags change before the early return, so a win without a manager or mode name is dropped,
// not retried.
void BestScoreRecorder::update() {
    if (!due_) return;
    due_ = false;
    recorded_ = true;
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->GameMode.empty()) return;
    const UI_StarsManager* bar = engine::findFirst<UI_StarsManager>();
    BestScore e;
    e.date = BestScoresStore::today();
    // Only points gained since play began count: 5400 now with 5000 at the start records 400. The
    // floor of zero keeps the entry readable by the parser.
    e.score = std::max(0, gm->Score - (bar ? bar->scoreAtPlay() : 0));
    e.stars = bar ? bar->finalStars(*gm) : 0;
    // Measured to the moment of success, not to this update, and rounded to the nearest second:
    // 72.6 becomes 73.
    e.seconds = static_cast<int>(std::max(0.0, wonAt_ - startedAt_) + 0.5);
    e.level = std::max(1, gm->CurrentLevel);
    BestScoresStore::add(gm->GameMode, e);
}

double BestScoreRecorder::quietFor() const { return due_ ? 0 : std::numeric_limits<double>::infinity(); }

// ---- BestScoresTable ----

namespace {
// The modes with records of their own, in the table's order (Gravity plays Classic Easy's).
std::vector<const PairoGame::ModeEntry*> recordModes() {
    std::vector<const PairoGame::ModeEntry*> out;
    for (const PairoGame::ModeEntry& e : PairoGame::ModeTable::current().entries())
        if (std::none_of(out.begin(), out.end(), [&](const PairoGame::ModeEntry* o) { return o->record == e.record; }))
            out.push_back(&e);
    return out;
}

void put(const std::vector<engine::Ref<engine::Text>>& column, size_t row, const std::string& value) {
    if (row < column.size())
        if (engine::Text* t = column[row].get()) t->text = value;
}
}  // namespace

void BestScoresTable::onEnable() { show(); }

void BestScoresTable::NextMode() {
    const size_t n = recordModes().size();
    if (n) at_ = (at_ + 1) % n;
    show();
}

void BestScoresTable::PreviousMode() {
    const size_t n = recordModes().size();
    // Adding n first keeps the step from going below zero: from 0 with four modes it gives 3, the
    // last.
    if (n) at_ = (at_ + n - 1) % n;
    show();
}

void BestScoresTable::show() {
    const std::vector<const PairoGame::ModeEntry*> modes = recordModes();
    if (modes.empty()) return;
    // The stored position may lie past the end if the mode list is now shorter.
    at_ %= modes.size();
    const PairoGame::ModeEntry& m = *modes[at_];
    if (engine::Text* t = mode.get()) t->text = m.title;
    const std::vector<BestScore> rows = BestScoresStore::read(m.record);
    if (engine::Text* t = empty.get()) t->text = rows.empty() ? "No level won in this mode yet" : "";
    // Runs to the longest column, and rows without a record are written as blanks, which clears
    // what the previously shown mode left there.
    const size_t shown = std::max({ranks.size(), dates.size(), scores.size(), stars.size(), times.size(), levels.size()});
    for (size_t r = 0; r < shown; ++r) {
        const bool has = r < rows.size();
        put(ranks, r, has ? std::to_string(r + 1) : "");
        put(dates, r, has ? rows[r].date : "");
        put(scores, r, has ? std::to_string(rows[r].score) : "");
        std::string lit;
        for (int s = 0; has && s < 3; ++s) lit += s < rows[r].stars ? "\u2605" : "\u2606";
        put(stars, r, lit);
        put(times, r, has ? PanelFigures::clock(static_cast<float>(rows[r].seconds)) : "");
        put(levels, r, has ? std::to_string(rows[r].level) : "");
    }
}
