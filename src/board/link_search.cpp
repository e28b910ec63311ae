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

constexpr Vec2 kRight{1, 0}, kLeft{-1, 0}, kUp{0, 1}, kDown{0, -1};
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

bool same(Vec2 a, Vec2 b) { return (a - b).sqrLength() < 9.9999994e-11f; }
bool horizontal(Vec2 d) { return same(d, kRight) || same(d, kLeft); }

}  // namespace

BoardGrid::Probe PairoItem::Probe(Vec2 origin, Vec2 direction) const {
    if (searchGrid_)
        if (const BoardGrid::Probe probe = searchGrid_->first(origin, direction); probe.answered) return probe;
    const engine::RaycastHit2D ray = engine::Physics2D::raycast(origin, direction);
    if (!ray) return {};
    engine::GameObject& object = ray.collider->gameObject();
    return {true, ray.collider, object.getComponent<PairoItem>(), object.worldPosition().xy()};
}

int PairoItem::FreeRun(Vec2 origin, Vec2 direction, PairoItem*& hitTile) const {
    hitTile = nullptr;
    HandleGameplay* board = HandleGameplay::Instance.get();
    const float d = board ? board->distance2items : 0;
    if (const BoardGrid::Probe probe = Probe(origin, direction); probe.hit) {
        hitTile = probe.tile;
        // Cells strictly between the origin and the hit object, from the distance to its centre.
        if (!(d > 0)) return 0;
        const double cells = std::nearbyint(Vec2::distance(origin, probe.position) / d) - 1;
        if (!(cells > 0)) return 0;
        return cells > kMaxHitRun ? kMaxHitRun : static_cast<int>(cells);
    }
    const Vec2 minPoint = board ? board->minPoint : Vec2{};
    const Vec2 maxPoint = board ? board->maxPoint : Vec2{};
    const bool up = same(direction, kUp), down = !up && same(direction, kDown);
    const bool right = !up && !down && same(direction, kRight);
    const int cap = openRunCap(minPoint, maxPoint, d);
    for (int k = 0; k < cap; ++k) {
        const float step = static_cast<float>(k) * d;
        bool edge;
        if (up) edge = origin.y + step >= minPoint.y;
        else if (down) edge = origin.y - step <= maxPoint.y;
        else if (right) edge = origin.x + step >= maxPoint.x;
        else edge = origin.x - step <= minPoint.x;
        if (edge) return k + 1;
    }
    return cap;
}

void PairoItem::FillRun(std::vector<Vec2>& line, Vec2 origin, Vec2 direction, int count, float pitch) {
    line.clear();
    for (int i = 1; i <= count; ++i) line.push_back(origin + direction * (static_cast<float>(i) * pitch));
}

void PairoItem::MarkPair(PairoItem* partner, bool isSearch) {
    if (!isSearch) return;
    SetHint();
    partner->SetHint();
    if (HandleGameplay* board = HandleGameplay::Instance.get()) {
        board->hint1 = this;
        board->hint2 = partner;
    }
}

bool PairoItem::CheckLine1(Vec2 direction, bool checkHint, bool isSearch) {
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return false;
    PairoItem* start = board->startItem.get();
    if (!checkHint && !start) return false;
    const Vec2 p = centre();
    PairoItem* hit = nullptr;
    pointLine1 = 0;
    pointLine1 = FreeRun(p, direction, hit);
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
    if (horizontal(direction)) {
        // A path that leaves along the common row cannot come back to it.
        if (!checkHint && start->centre().y == p.y) return false;
        FillRun(Line1, p, direction, pointLine1, board->distance2items);
        if (checkHint) return CheckLine2(kUp, checkHint, isSearch) || CheckLine2(kDown, checkHint, isSearch);
        return CheckLine2(start->centre().y > p.y ? kUp : kDown, checkHint, isSearch);
    }
    if (!checkHint && start->centre().x == p.x) return false;
    FillRun(Line1, p, direction, pointLine1, board->distance2items);
    if (checkHint) return CheckLine2(kRight, checkHint, isSearch) || CheckLine2(kLeft, checkHint, isSearch);
    return CheckLine2(start->centre().x > p.x ? kRight : kLeft, checkHint, isSearch);
}

bool PairoItem::CheckLine2(Vec2 direction, bool checkHint, bool isSearch) {
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return false;
    for (size_t c = 0; c < Line1.size(); ++c) {
        const Vec2 corner = Line1[c];
        point1 = corner;
        PairoItem* hit = nullptr;
        pointLine2 = 0;
        pointLine2 = FreeRun(corner, direction, hit);
        PairoItem* start = board->startItem.get();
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
        FillRun(Line2, corner, direction, pointLine2, board->distance2items);
        if (checkHint) {
            const bool found = horizontal(direction)
                                   ? CheckLine3(kUp, checkHint, isSearch) || CheckLine3(kDown, checkHint, isSearch)
                                   : CheckLine3(kRight, checkHint, isSearch) || CheckLine3(kLeft, checkHint, isSearch);
            if (found) return true;
            continue;
        }
        if (!start) return false;
        const Vec2 s = start->centre();
        const Vec2 third = horizontal(direction) ? (s.y > corner.y ? kUp : kDown) : (s.x > corner.x ? kRight : kLeft);
        if (CheckLine3(third, checkHint, isSearch)) return true;
    }
    return false;
}

bool PairoItem::CheckLine3(Vec2 direction, bool checkHint, bool isSearch) {
    HandleGameplay* board = HandleGameplay::Instance.get();
    if (!board) return false;
    for (size_t e = 0; e < Line2.size(); ++e) {
        point2 = Line2[e];
        PairoItem* hit = Probe(point2, direction).tile;
        if (!hit || hit->ID != ID) continue;
        if (checkHint) {
            MarkPair(hit, isSearch);
            return true;
        }
        if (hit == board->startItem.get()) {
            found_ = 3;
            return true;
        }
    }
    return false;
}

int PairoItem::LinkTo() {
    HandleGameplay* board = HandleGameplay::Instance.get();
    PairoItem* start = board ? board->startItem.get() : nullptr;
    if (!start) return 0;
    const Vec2 p = centre(), s = start->centre();
    const float dx = s.x - p.x, dy = s.y - p.y;
    static const std::vector<Vec2> orders[] = {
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
    // The search changes nothing on the board, so one look at the grid serves all its probes.
    searchGrid_ = board->restingGrid();
    found_ = 0;
    for (Vec2 direction : orders[order])
        if (CheckLine1(direction, false, false)) break;
    searchGrid_ = nullptr;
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
    HandleGameplay* board = HandleGameplay::Instance.get();
    searchGrid_ = board ? board->restingGrid() : nullptr;
    bool found = false;
    for (Vec2 direction : {kRight, kLeft, kUp, kDown})
        if (CheckLine1(direction, true, isSearch)) {
            found = true;
            break;
        }
    searchGrid_ = nullptr;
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
