// The tile's link search: probes over the live board, in a fixed order of directions, corners and
// cells, so the first path met is the one drawn. A probe is answered by the board's occupancy grid
// while every collider rests on a cell, by a raycast otherwise; both give the same collider.
#include <algorithm>
#include <cmath>

#include "board/board_events.h"
#include "board/handle_gameplay.h"
#include "board/pairo_item.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"

namespace {

using engine::Vec2;
using Heading = BoardGrid::Heading;

constexpr Heading kRight = Heading::Right, kLeft = Heading::Left, kUp = Heading::Up, kDown = Heading::Down;
// Free run counted at least when a ray leaves the board (the count for every board up to 19 cells a side);
// a larger board counts as far as its ring. Runs measured to a far hit stop at the largest board's size.
constexpr int kMaxOpenRun = 20;
constexpr int kMaxHitRun = 4096;

// Enough steps for a ray that leaves the board to reach the ring from anywhere on it or on the ring: the
// board's span in pitches and two more.
int openRunCap(engine::Vec2 minPoint, engine::Vec2 maxPoint, float pitch) {
    if (!(pitch > 0)) return kMaxOpenRun;
    const double span = std::max(std::fabs(maxPoint.x - minPoint.x), std::fabs(minPoint.y - maxPoint.y)) / pitch;
    if (!(span < kMaxHitRun)) return kMaxHitRun + 2;
    return std::max(kMaxOpenRun, static_cast<int>(std::ceil(span)) + 2);
}

Vec2 vector(Heading heading) {
    constexpr Vec2 kVectors[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    return kVectors[static_cast<int>(heading)];
}
bool horizontal(Heading heading) { return heading == kRight || heading == kLeft; }

// Out of line: the search's hot path is the grid's look-up.
[[gnu::noinline]] BoardGrid::Probe castRay(Vec2 origin, Heading heading) {
    const engine::RaycastHit2D ray = engine::Physics2D::raycast(origin, vector(heading));
    if (!ray) return {};
    engine::GameObject& object = ray.collider->gameObject();
    return {true, ray.collider, object.getComponent<PairoItem>(), object.worldPosition().xy()};
}

// What a ray from origin along the run's heading meets first (the board's grid answers when it can).
// Inline: a search makes its probes through here, some thousands per availability check.
[[gnu::always_inline]] inline BoardGrid::Probe probe(const BoardGrid::Run& run, Vec2 origin) {
    if (const BoardGrid::Probe answer = run.first(origin); answer.answered) return answer;
    return castRay(origin, run.heading());
}
[[gnu::always_inline]] inline BoardGrid::Probe probe(const BoardGrid* grid, Vec2 origin, Heading heading) {
    if (grid)
        if (const BoardGrid::Probe answer = grid->first(origin, heading); answer.answered) return answer;
    return castRay(origin, heading);
}

}  // namespace

bool PairoItem::BeginSearch() {
    HandleGameplay* board = HandleGameplay::Instance.get();
    search_ = {};
    if (!board) return false;
    search_.start = board->startItem.get();
    search_.grid = board->restingGrid();
    search_.from = centre();
    if (search_.start) search_.to = search_.start->centre();
    search_.minPoint = board->minPoint;
    search_.maxPoint = board->maxPoint;
    search_.pitch = board->distance2items;
    search_.openRunCap = openRunCap(search_.minPoint, search_.maxPoint, search_.pitch);
    return true;
}

BoardGrid::Run PairoItem::RunFrom(Vec2 origin, Heading heading) const {
    return search_.grid ? search_.grid->run(origin, heading) : BoardGrid::Run(heading);
}

int PairoItem::FreeRun(Vec2 origin, Heading heading, const BoardGrid::Probe& met, PairoItem*& hitTile) const {
    hitTile = nullptr;
    const float d = search_.pitch;
    if (met.hit) {
        hitTile = met.tile;
        // Cells strictly between the origin and the hit object, from the distance to its centre.
        if (!(d > 0)) return 0;
        const double cells = std::nearbyint(Vec2::distance(origin, met.position) / d) - 1;
        if (!(cells > 0)) return 0;
        return cells > kMaxHitRun ? kMaxHitRun : static_cast<int>(cells);
    }
    return OpenRun(origin, heading);
}

int PairoItem::OpenRun(Vec2 origin, Heading heading) const {
    const float d = search_.pitch;
    const Vec2 minPoint = search_.minPoint, maxPoint = search_.maxPoint;
    const int cap = search_.openRunCap;
    // Whether k steps from the origin reach the edge line the heading runs to.
    auto edge = [&](int k) {
        const float step = static_cast<float>(k) * d;
        switch (heading) {
            case Heading::Up: return origin.y + step >= minPoint.y;
            case Heading::Down: return origin.y - step <= maxPoint.y;
            case Heading::Right: return origin.x + step >= maxPoint.x;
            case Heading::Left: break;
        }
        return origin.x - step <= minPoint.x;
    };
    // The count is the first k at which edge holds, plus one. With a positive pitch edge only turns
    // true as k grows, so a guess from the gap, moved a step at a time, lands on that same k.
    int k = 0;
    if (d > 0) {
        double gap;
        switch (heading) {
            case Heading::Up: gap = static_cast<double>(minPoint.y) - origin.y; break;
            case Heading::Down: gap = static_cast<double>(origin.y) - maxPoint.y; break;
            case Heading::Right: gap = static_cast<double>(maxPoint.x) - origin.x; break;
            default: gap = static_cast<double>(origin.x) - minPoint.x; break;
        }
        const double guess = gap / d;
        k = !(guess > 0) ? 0 : guess < cap ? static_cast<int>(guess) : cap;
        while (k > 0 && edge(k - 1)) --k;
    }
    while (k < cap && !edge(k)) ++k;
    return k < cap ? k + 1 : cap;
}

void PairoItem::FillRun(std::vector<Vec2>& line, Vec2 origin, Heading heading, int count, float pitch) {
    const Vec2 direction = vector(heading);
    line.resize(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) line[static_cast<size_t>(i - 1)] = origin + direction * (static_cast<float>(i) * pitch);
}

void PairoItem::MarkPair(PairoItem* partner, bool isSearch) {
    if (!isSearch) return;
    if (HandleGameplay* board = HandleGameplay::Instance.get()) {
        board->MarkHint(this, partner);
    } else {
        SetHint();
        partner->SetHint();
    }
}

bool PairoItem::CheckLine1(Heading heading, bool checkHint, bool isSearch) {
    PairoItem* start = search_.start;
    if (!checkHint && !start) return false;
    const Vec2 p = search_.from;
    PairoItem* hit = nullptr;
    pointLine1 = 0;
    pointLine1 = FreeRun(p, heading, probe(search_.grid, p, heading), hit);
    if (hit && hit->ID == ID) {
        if (checkHint) {
            MarkPair(hit, isSearch);
            return true;
        }
        if (hit == start) {
            found_ = 1;
            return true;
        }
    }
    if (pointLine1 < 1) return false;
    Line1.clear();
    const Vec2 s = search_.to;
    if (horizontal(heading)) {
        // A path that leaves along the common row cannot come back to it.
        if (!checkHint && s.y == p.y) return false;
        FillRun(Line1, p, heading, pointLine1, search_.pitch);
        if (checkHint) return CheckLine2(kUp, checkHint, isSearch) || CheckLine2(kDown, checkHint, isSearch);
        return CheckLine2(s.y > p.y ? kUp : kDown, checkHint, isSearch);
    }
    if (!checkHint && s.x == p.x) return false;
    FillRun(Line1, p, heading, pointLine1, search_.pitch);
    if (checkHint) return CheckLine2(kRight, checkHint, isSearch) || CheckLine2(kLeft, checkHint, isSearch);
    return CheckLine2(s.x > p.x ? kRight : kLeft, checkHint, isSearch);
}

bool PairoItem::CheckLine2(Heading heading, bool checkHint, bool isSearch) {
    PairoItem* start = search_.start;
    const Vec2 s = search_.to;
    const BoardGrid::Run run = RunFrom(Line1.empty() ? Vec2{} : Line1.front(), heading);
    for (size_t c = 0; c < Line1.size(); ++c) {
        const Vec2 corner = Line1[c];
        point1 = corner;
        PairoItem* hit = nullptr;
        pointLine2 = 0;
        pointLine2 = FreeRun(corner, heading, probe(run, corner), hit);
        if (hit && hit->ID == ID) {
            if (checkHint) {
                MarkPair(hit, isSearch);
                return true;
            }
            if (hit == start) {
                found_ = 2;
                return true;
            }
        }
        if (pointLine2 < 1) continue;
        FillRun(Line2, corner, heading, pointLine2, search_.pitch);
        if (checkHint) {
            const bool found = horizontal(heading)
                                   ? CheckLine3(kUp, checkHint, isSearch) || CheckLine3(kDown, checkHint, isSearch)
                                   : CheckLine3(kRight, checkHint, isSearch) || CheckLine3(kLeft, checkHint, isSearch);
            if (found) return true;
            continue;
        }
        if (!start) return false;
        const Heading third = horizontal(heading) ? (s.y > corner.y ? kUp : kDown) : (s.x > corner.x ? kRight : kLeft);
        if (CheckLine3(third, checkHint, isSearch)) return true;
    }
    return false;
}

bool PairoItem::CheckLine3(Heading heading, bool checkHint, bool isSearch) {
    if (Line2.empty()) return false;
    const BoardGrid::Run run = RunFrom(Line2.front(), heading);
    // Nothing in the loop changes Line2.
    const Vec2* points = Line2.data();
    const size_t count = Line2.size();
    for (size_t e = 0; e < count; ++e) {
        point2 = points[e];
        PairoItem* hit = probe(run, point2).tile;
        if (!hit || hit->ID != ID) continue;
        if (checkHint) {
            MarkPair(hit, isSearch);
            return true;
        }
        if (hit == search_.start) {
            found_ = 3;
            return true;
        }
    }
    return false;
}

std::vector<Vec2> PairoItem::LinkPath(PairoItem* start) {
    if (!start || start == this || !BeginSearch()) return {};
    search_.start = start;
    search_.to = start->centre();
    const int segments = RunSearch();
    const Vec2 p = centre(), s = start->centre();
    switch (segments) {
        case 3: return {p, point1, point2, s};
        case 2: return {p, point1, s};
        case 1: return {p, s};
        default: return {};
    }
}

int PairoItem::LinkTo() {
    if (!BeginSearch() || !search_.start) return 0;
    return RunSearch();
}

int PairoItem::RunSearch() {
    const Vec2 p = search_.from, s = search_.to;
    const float dx = s.x - p.x, dy = s.y - p.y;
    static const std::vector<Heading> orders[] = {
        {kRight, kUp, kLeft, kDown}, {kRight, kDown, kLeft, kUp}, {kLeft, kUp, kRight, kDown},
        {kLeft, kDown, kRight, kUp}, {kUp, kRight, kLeft},        {kDown, kRight, kLeft},
        {kRight, kUp, kDown},        {kLeft, kUp, kDown},         {kRight, kLeft, kUp, kDown}};
    int order;
    if (dx > 0 && dy > 0) order = 0;
    else if (dx > 0 && dy < 0) order = 1;
    else if (dx < 0 && dy > 0) order = 2;
    else if (dx < 0 && dy < 0) order = 3;
    else if (dx == 0 && dy > 0) order = 4;
    else if (dx == 0 && dy < 0) order = 5;
    else if (dx > 0 && dy == 0) order = 6;
    else if (dx < 0 && dy == 0) order = 7;
    else order = 8;
    found_ = 0;
    for (Heading heading : orders[order])
        if (CheckLine1(heading, false, false)) break;
    search_ = {};
    return found_;
}

void PairoItem::CheckCollide() {
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) {
        engine::Log::error("PairoItem.CheckCollide: no board");
        return;
    }
    PairoItem* start = board->startItem.get();
    if (!start) {
        engine::Log::error("PairoItem.CheckCollide: no start tile to link to");
        return;
    }
    if (const int segments = LinkTo()) {
        // While both tiles are still on the board, as the board stood before the link.
        if (IBoardEvents* level = board_events::events("link about to be made")) level->boardLinking();
        Correct(segments);
        // After both removals, so both tiles scored with the combo from before this link.
        if (IBoardEvents* level = board_events::events("combo count")) level->boardLinked();
        return;
    }
    if (PairoItem* again = board->startItem.get()) again->UnPicked();
    UnPicked();
    if (IBoardEvents* level = board_events::events("wrong link")) level->boardWrongPick();
    board_events::play(BoardSound::Wrong);
}

bool PairoItem::CheckHint(bool isSearch) {
    bool found = false;
    if (BeginSearch())
        for (Heading heading : {kRight, kLeft, kUp, kDown})
            if (CheckLine1(heading, true, isSearch)) {
                found = true;
                break;
            }
    search_ = {};
    return found;
}

void PairoItem::Correct(int numberLine) {
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return;
    PairoItem* start = board->startItem.get();
    board_events::play(BoardSound::Correct);
    board->Points.clear();
    board->CheckAvailableItems();
    const Vec2 p = centre();
    const Vec2 s = start ? start->centre() : p;
    switch (numberLine) {
        case 3: board->Points = {p, point1, point2, s}; break;
        case 2: board->Points = {p, point1, s}; break;
        case 1: board->Points = {p, s}; break;
        default: break;
    }
    board->numberLine = numberLine;
    // The effect reads Points and numberLine while it is being created.
    if (board->LineEffect) board->LineEffect.instantiate(engine::Vec3{0, 0, 0}, 0, nullptr);
    if (start) start->Correct(false);
    Correct(false);
}
