/*
 * Runs a pairing room: a token walks within reach of creatures, and picking two of the same kind
 * clears them for money. RoomControl turns keys and taps into either a pick or a pending creature
 * that RoomPlayer is sent towards; the pick follows once the token is in reach. Objects tagged
 * "DeadZone" that enter the token's trigger cost it health, while the door turns RoomControl's
 * counts into saved stars. An active blocker object halts walking, hits and picking alike. The
 * quarterTurn methods turn remembered positions together with the live ones, so later updates
 * carry on in the turned room.
 */
#include "scene_scripts/room.h"
#include "scene_scripts/room_turn.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/runtime/engine.h"
#include "engine/core/find.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/trigger_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/camera.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer_dispatch.h"
#include "progress/data.h"
#include "progress/game_control.h"
#include "scene_scripts/timers.h"
#include "shared/stored_keys.h"
#include "progress/journey_rooms.h"

using engine::GameObject;
using engine::Input;
using engine::Log;
using engine::Prefs;
using engine::Time;
using engine::Vec2;
using engine::Vec3;

// ---- RoomCreature ----

void RoomCreature::start() {
    home_ = gameObject().localPosition();
    // Neighbours bob out of step.
    phase_ = std::fmod(std::fabs(home_.x * 0.013f + home_.y * 0.029f), 6.2831853f);
    if (ring) ring->setActive(false);
}

// The orbit's centre has to turn along with the position: a wandering creature's next update
// rebuilds its position from home_ and would undo a turn of the position alone.
void RoomCreature::quarterTurn(bool left) {
    home_ = room::turned(home_, left);
    gameObject().setLocalPosition(room::turned(gameObject().localPosition(), left));
}

// The wandering position is computed from home_ and the running time rather than added up, so
// uneven frames cause no drift. The bob goes into the visual offset and leaves the local position
// alone.
void RoomCreature::update() {
    if (cleared_) return;
    const float t = Time::time();
    if (wander > 0) {
        const float a = phase_ + t * wanderSpeed;
        gameObject().setLocalPosition({home_.x + std::cos(a) * wander, home_.y + std::sin(a) * wander, home_.z});
    }
    gameObject().visual().offset = {0, bob * std::sin(t * 3.2f + phase_)};
}

void RoomCreature::setPicked(bool picked) {
    picked_ = picked;
    if (ring) ring->setActive(picked);
    gameObject().visual().scale = picked ? Vec2{1.12f, 1.12f} : Vec2{1, 1};
}

// cleared_ is set before the fade starts, so update stops moving the creature and the searches and
// pick pass over it while it is still visible. A second call returns early, which keeps Pop to one
// run.
void RoomCreature::clear() {
    if (cleared_) return;
    cleared_ = true;
    setPicked(false);
    startTask(&RoomCreature::Pop);
}

engine::Task RoomCreature::Pop() {
    // Up to 1.25 and fade out over a third of a second, then gone.
    const float length = 0.33f;
    for (float t = 0; t < length; t += Time::deltaTime()) {
        const float k = t / length;
        // Halfway through, at k = 0.5, the scale is 1.125 and the alpha 0.5.
        gameObject().visual().scale = Vec2{1, 1} * (1 + 0.25f * k);
        gameObject().visual().alpha = 1 - k;
        co_await engine::nextFrame();
    }
    GameObject::destroy(&gameObject());
}

// Taking the absolute scale keeps the size positive for a mirrored creature; the hit test and the
// reach test both use this size.
engine::Rect RoomCreature::area() const {
    const GameObject& o = gameObject();
    const Vec3 p = o.worldPosition();
    const Vec3 s = o.worldScale();
    return {{p.x, p.y}, {o.size().x * std::fabs(s.x), o.size().y * std::fabs(s.y)}};
}

// ---- RoomPlayer ----

void RoomPlayer::start() {
    start_ = gameObject().localPosition();
    target_ = {start_.x, start_.y};
    const int power = stored::playerPower.get();
    reach_ = std::max(0.0f, static_cast<float>(power) * reachPerPower);
    // At least 1, because onTriggerEnter divides by maxHealth_ to fill the bar.
    maxHealth_ = health_ = static_cast<float>(std::max(1, stored::playerHP.get()));
    if (reachRing) reachRing->setSize({reach_ * 2, reach_ * 2});
    if (heart) heart->setActive(false);
    else Log::error("RoomPlayer: no heart object: hazards cannot end the attempt");
    // Full at the starting power, as the label beside it reads 100; upgrades only lengthen the reach.
    if (powerBar) powerBar->fillAmount = engine::clamp01(static_cast<float>(power) / 100.0f);
    if (healthBar) healthBar->fillAmount = 1;
}

// After a quarter turn the old corners are no longer the lowest and highest ones, so both are
// rebuilt per axis. Turned about the origin, a floor from (-3, -2) to (3, 2) becomes (-2, -3) to
// (2, 3).
void RoomPlayer::quarterTurn(bool left) {
    start_ = room::turned(start_, left);
    target_ = room::turned(target_, left);
    facing_ = room::turned(facing_, left);
    const Vec2 a = room::turned(floorMin, left), b = room::turned(floorMax, left);
    floorMin = {std::min(a.x, b.x), std::min(a.y, b.y)};
    floorMax = {std::max(a.x, b.x), std::max(a.y, b.y)};
    gameObject().setLocalPosition(room::turned(gameObject().localPosition(), left));
}

// std::clamp requires floorMin to be no greater than floorMax on either axis.
Vec2 RoomPlayer::clampToFloor(Vec2 p) const {
    return {std::clamp(p.x, floorMin.x, floorMax.x), std::clamp(p.y, floorMin.y, floorMax.y)};
}

// Sets just the goal; update does the walking. Once the token is down, new goals are ignored.
void RoomPlayer::moveTo(Vec2 point) {
    if (!down_) target_ = clampToFloor(point);
}

Vec2 RoomPlayer::position() const { return gameObject().worldPosition().xy(); }

// Half the creature's shorter side serves as its radius: with a reach of 100 and an area of 40 by
// 60, centres up to 120 apart are in reach.
bool RoomPlayer::inReach(const RoomCreature& creature) const {
    const engine::Rect a = creature.area();
    // Reach to the creature's edge, not its centre: the ring touching it is enough.
    return Vec2::distance(position(), a.center) <= reach_ + std::min(a.size.x, a.size.y) / 2;
}

void RoomPlayer::update() {
    GameObject& self = gameObject();
    const float dt = Time::deltaTime();
    // The grace runs down ahead of the early returns below, so it still expires while a blocker
    // shows. On the frame it reaches zero the alpha goes back to 1.
    if (invulnerable_ > 0) {
        invulnerable_ -= dt;
        // Blink while the grace lasts.
        self.visual().alpha = invulnerable_ > 0 && std::fmod(invulnerable_, 0.24f) < 0.12f ? 0.35f : 1.0f;
    }
    if (down_) return;
    auto* room = engine::findFirst<RoomControl>();
    // Leaving before the keys are read also leaves the arrows unconsumed while a blocker is
    // active.
    if (room && room->blocked()) return;
    Vec2 keys;
    if (Input::keyHeld("Left")) keys.x -= 1;
    if (Input::keyHeld("Right")) keys.x += 1;
    if (Input::keyHeld("Up")) keys.y += 1;
    if (Input::keyHeld("Down")) keys.y -= 1;
    // The arrows walk; the interface's focus does not also move on them.
    for (const char* arrow : {"Left", "Right", "Up", "Down"}) Input::consumeKey(arrow);
    Vec3 p = self.localPosition();
    // Held arrows replace a tapped goal with one a single step ahead, so the token stops when they
    // are released. Dividing by the length gives diagonals the same speed as straight walking.
    // Opposite arrows cancel out and leave the goal as it was.
    if (!(keys == Vec2{})) {
        const Vec2 step = keys / keys.length() * (speed * dt);
        target_ = clampToFloor(Vec2{p.x, p.y} + step);
    }
    const Vec2 to = target_ - Vec2{p.x, p.y};
    const float distance = to.length();
    if (distance > 0.01f) {
        // The step is capped at the remaining distance; otherwise the token would overshoot its
        // goal and swing back and forth around it.
        const float move = std::min(distance, speed * dt);
        facing_ = to / distance;
        const Vec2 next = Vec2{p.x, p.y} + to / distance * move;
        self.setLocalPosition({next.x, next.y, p.z});
    }
}

// With a health of 100 and a hitDamage of 40, two hits leave 60 and then 20, and each sends the
// token back to its start with 1.2 s of grace. The third brings it to -20: the bar is clamped to
// empty and the token stays where it was hit.
void RoomPlayer::onTriggerEnter(engine::TriggerBox& other) {
    if (down_ || invulnerable_ > 0 || !other.gameObject().compareTag("DeadZone")) return;
    // A won room (or one being left) takes no more hits.
    if (auto* room = engine::findFirst<RoomControl>(); room && room->blocked()) return;
    health_ -= hitDamage;
    if (auto* source = getComponent<engine::AudioSource>(); source && hurt) source->playOneShot(hurt);
    if (healthBar) healthBar->fillAmount = engine::clamp01(health_ / maxHealth_);
    if (health_ <= 0) {
        // Out of health: the heart wakes inside the hazard and its Collide ends the attempt.
        down_ = true;
        if (heart) heart->setActive(true);
        return;
    }
    invulnerable_ = 1.2f;
    gameObject().setLocalPosition(start_);
    // The goal moves back too, or the next update would walk the token towards the place it was
    // heading for when hit.
    target_ = {start_.x, start_.y};
}

// ---- RoomControl ----

void RoomControl::start() {
    std::map<std::string, int> kinds;
    for (RoomCreature* c : engine::findAll<RoomCreature>()) ++kinds[c->kind];
    // This total is what RoomDoor later weighs the cleared count against when it gives stars.
    creatureCount_ = 0;
    for (const auto& [kind, count] : kinds) {
        creatureCount_ += count;
        if (count % 2 != 0)
            Log::error("RoomControl: creatures of kind \"" + kind + "\" come " + std::to_string(count) +
                       " times; one of them can never be cleared");
    }
    if (auto* control = engine::findFirst<GameControl>(); control && control->kill != creatureCount_)
        Log::error("RoomControl: the room has " + std::to_string(creatureCount_) + " creatures but GameControl.kill is " +
                   std::to_string(control->kill));
    if (!player) Log::error("RoomControl: no player token is set; taps only pick creatures");
    if (reward) reward->gameObject().setActive(false);
    // The room last entered: the game-over scene's loader opens it again.
    const int room = journey::roomOf(engine::SceneManager::activeSceneIndex());
    if (room >= 0) stored::level.set(room);
}

// Unset entries are skipped, and a blocker below an inactive parent does not count as showing.
bool RoomControl::blocked() const {
    for (const auto& b : blockers)
        if (b && b->activeInHierarchy()) return true;
    return false;
}

// Where areas overlap, the creature whose centre is nearest to the point wins; at equal distance
// the one found first stays.
RoomCreature* RoomControl::creatureAt(Vec2 world) const {
    RoomCreature* best = nullptr;
    float bestDistance = 0;
    for (RoomCreature* c : engine::findAll<RoomCreature>()) {
        if (c->cleared()) continue;
        const engine::Rect a = c->area();
        if (!a.contains(world)) continue;
        const float d = Vec2::distance(a.center, world);
        if (!best || d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

void RoomControl::play(const engine::AudioClip& clip) {
    if (!clip) return;
    if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(clip);
}

void RoomControl::update() {
    if (blocked()) {
        // Dropping the pending creature keeps a walk begun before the blocker from ending in a
        // pick after it closes.
        pending_.reset();
        // The clock stops with the room: a win must not turn into a time-out while its card shows.
        if (auto* clock = getComponent<GameOverTimer>(); clock && clock->enabled()) clock->setEnabled(false);
        return;
    }
    // By keys: Enter or Space picks what the token stands at or faces (a focused button keeps its keys).
    const bool pickKey = Input::keyPressed("Return") || Input::keyPressed("KP_Enter") || Input::keyPressed("Space");
    if (pickKey && !engine::Focus::focused()) {
        for (const char* key : {"Return", "KP_Enter", "Space"}) Input::consumeKey(key);
        pending_.reset();
        // Without a player the first test accepts the creature that was found, so the branch that
        // calls moveTo is reached only with a player set.
        if (RoomCreature* c = creatureAhead(); c && (!player || player->inReach(*c))) {
            if (player) player->stop();
            pick(c);
        } else if (c) {
            pending_ = c;
            player->moveTo(c->area().center);
        }
    }
    if (Input::pointerReleased()) {
        const Vec2 pixels = Input::pointerPosition();
        // A tap on the room's buttons is theirs.
        if (!engine::topButtonAt(pixels)) {
            const Vec2 world = engine::Camera::screenToWorldPoint(pixels);
            RoomCreature* c = creatureAt(world);
            // A tap outside the buttons cancels the earlier walk-and-pick even when it lands on
            // bare floor, so the latest order wins.
            pending_.reset();
            if (c && (!player || player->inReach(*c))) {
                if (player) player->stop();
                pick(c);
            } else if (c) {
                pending_ = c;
                player->moveTo(c->area().center);
            } else if (player) {
                player->moveTo(world);
            }
        }
    }
    // Walking towards a tapped creature: picked once in reach (it may wander meanwhile).
    if (RoomCreature* c = pending_.get(); c && player) {
        if (c->cleared()) pending_.reset();
        else if (player->inReach(*c)) {
            pending_.reset();
            player->stop();
            pick(c);
        } else {
            player->moveTo(c->area().center);
        }
    }
}

// Ranks the candidates: the nearest one faced and in reach, then the nearest in reach on any side,
// then the nearest one faced but out of reach. A creature in reach 80 ahead thus beats one 50
// behind. The result is null when none is in reach or ahead.
RoomCreature* RoomControl::creatureAhead() const {
    RoomCreature *facedInReach = nullptr, *nearestInReach = nullptr, *faced = nullptr;
    float facedInReachAt = 0, nearestInReachAt = 0, facedAt = 0;
    const auto closer = [](RoomCreature*& best, float& bestAt, RoomCreature* c, float d) {
        if (!best || d < bestAt) best = c, bestAt = d;
    };
    for (RoomCreature* c : engine::findAll<RoomCreature>()) {
        if (c->cleared()) continue;
        if (!player) return c;
        const Vec2 to = c->area().center - player->position();
        // A creature practically on the token's own spot counts as ahead, since dividing by a
        // distance near zero gives no usable direction.
        const float d = to.length();
        // Within 45 degrees either side of the way the token walked.
        const bool ahead = d <= 0.01f || Vec2::dot(to / d, player->facing()) >= 0.7071f;
        if (player->inReach(*c)) {
            closer(nearestInReach, nearestInReachAt, c, d);
            if (ahead) closer(facedInReach, facedInReachAt, c, d);
        } else if (ahead) {
            closer(faced, facedAt, c, d);
        }
    }
    return facedInReach ? facedInReach : nearestInReach ? nearestInReach : faced;
}

// picked_ holds the first half of a pair between calls. The next pick puts it back, moves it to
// another kind or completes the pair.
void RoomControl::pick(RoomCreature* creature) {
    if (!creature || creature->cleared()) return;
    RoomCreature* first = picked_.get();
    if (!first) {
        picked_ = creature;
        creature->setPicked(true);
        play(pickSound);
        return;
    }
    // This test must come before the comparison of kinds: a creature matches its own kind, so
    // picking it twice would otherwise clear it as a pair.
    if (first == creature) {
        creature->setPicked(false);
        picked_.reset();
        return;
    }
    if (first->kind != creature->kind) {
        // Another kind: the pick moves to the new creature.
        first->setPicked(false);
        picked_ = creature;
        creature->setPicked(true);
        play(wrongSound);
        return;
    }
    first->clear();
    creature->clear();
    picked_.reset();
    clearedCount_ += 2;
    // The last pair's coins and the win are one record set: a kill between them must not lose the win.
    Prefs::transaction([this] {
        // killLeft counts creatures, not pairs: from 4, the first pair leaves 2 and the second
        // leaves 0, which records the win.
        const int left = stored::killLeft.get() - 2;
        stored::killLeft.set(left);
        stored::money.set(stored::money.get() + moneyPerPair);
        if (left <= 0)
            if (auto* control = engine::findFirst<GameControl>()) control->recordWin();
    });
    play(clearSound);
    if (reward) {
        // An earlier reward still on its way is stopped first, as two tasks would otherwise move
        // and fade the same label.
        stopTask(rewardTask_);
        // The midpoint is passed as a plain position because the label's 0.9 s outlasts the
        // creatures, which are destroyed after about a third of a second.
        rewardTask_ = startTask(&RoomControl::ShowReward, (first->area().center + creature->area().center) / 2);
    }
}

engine::Task RoomControl::ShowReward(Vec2 at) {
    GameObject& label = reward->gameObject();
    reward->text = "+" + std::to_string(moneyPerPair);
    label.setActive(true);
    const float length = 0.9f;
    // The label is tested again after every wait, since it may be gone by the time the task
    // resumes.
    for (float t = 0; t < length && reward; t += Time::deltaTime()) {
        const float k = t / length;
        // The label climbs from 40 to 130 above the midpoint. Squaring k delays the fade: at half
        // time the label is 85 up and its alpha is still 0.75.
        label.setLocalPosition({at.x, at.y + 40 + 90 * k, 0});
        reward->color = reward->color.withAlpha(1 - k * k);
        co_await engine::nextFrame();
    }
    if (reward) label.setActive(false);
}

void RoomControl::Retry() { engine::SceneManager::loadScene(engine::SceneManager::activeSceneIndex()); }

// ---- RoomHazard ----

void RoomHazard::start() { start_ = gameObject().localPosition(); }

// along_ needs no turn, being a distance along the path and not a position.
void RoomHazard::quarterTurn(bool left) {
    start_ = room::turned(start_, left);
    travel = room::turned(travel, left);
    gameObject().setLocalPosition(room::turned(gameObject().localPosition(), left));
}

void RoomHazard::update() {
    const float t = Time::time();
    gameObject().visual().scale = Vec2{1, 1} * (1 + pulse * std::sin(t * 6.0f));
    const float length = travel.length();
    // A hazard without speed or travel stays put but still pulses; the test also keeps a zero
    // length out of the divisions below.
    if (speed <= 0 || length <= 0) return;
    // along_ runs over the way out and back. With a length of 100, a value of 130 reads as 200 -
    // 130 = 70, so the hazard is at 0.7 of its travel on the way back.
    along_ = std::fmod(along_ + speed * Time::deltaTime(), 2 * length);
    const float k = (along_ <= length ? along_ : 2 * length - along_) / length;
    gameObject().setLocalPosition({start_.x + travel.x * k, start_.y + travel.y * k, start_.z});
}

// ---- RoomDoor ----

int RoomDoor::starsFor(int cleared, int total) { return total > 0 && cleared * 2 >= total ? 2 : 1; }

void RoomDoor::onTriggerEnter(engine::TriggerBox& other) {
    if (!other.gameObject().compareTag("Player")) return;
    auto* room = engine::findFirst<RoomControl>();
    // Clearing 3 of 6 creatures gives 2 stars and 2 of 6 gives 1. Doubling the count avoids
    // rounding, so a total of 5 needs 3. A scene without a RoomControl gives 1.
    const int stars = room ? starsFor(room->clearedCount(), room->creatureCount()) : 1;
    if (const int room = journey::roomOf(engine::SceneManager::activeSceneIndex()); room >= 0)
        Data::SaveData(room, true, stars);
    Prefs::save();
}

// ---- RoomClock ----

void RoomClock::update() {
    if (!timer || !label) return;
    // Rounding up keeps 0:00 off the label until the time is really used up: 61.4 s left shows as
    // 1:02, and 0.3 s as 0:01.
    const int left = std::max(0, static_cast<int>(std::ceil(timer->timeLeft)));
    label->text = std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60);
    label->color = left <= 10 ? engine::Color::hex(0xFF8A65) : engine::Color::hex(0xFFF6E5);
}
