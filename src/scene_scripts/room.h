// The level rooms of the side game. RoomControl turns taps (and Enter or Space) into moves of the player
// token and picks of creatures: two creatures of the same kind clear each other, lowering "KillLeft" (which GameControl
// watches) and adding to "MONEY". RoomPlayer is the token: it walks to a tapped point (or by the arrow
// keys), reaches creatures within its power's reach, and loses health to hazards; when its health is
// gone it wakes its "heart", whose Collide ends the attempt. RoomCreature bobs, shows its pick ring and
// pops when cleared; RoomHazard patrols; RoomDoor records a door exit's stars; RoomClock shows the
// GameOverTimer's time left. All live with their room scene; faults of the room's content (unset
// references, odd creature kinds, a kill count that does not match) are logged once at start.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class GameOverTimer;

class RoomCreature : public engine::Component {
public:
    std::string kind;
    engine::Ref<engine::GameObject> ring;  // pick highlight
    float bob = 10;                        // bob height, units
    float wander = 0;                      // radius of a slow circle the creature walks, units
    float wanderSpeed = 0.6f;              // radians a second

    void start() override;
    void update() override;
    void setPicked(bool picked);
    bool picked() const { return picked_; }
    void clear();
    bool cleared() const { return cleared_; }
    // The tap area in world units.
    engine::Rect area() const;
    // Turns its place and its home a quarter turn about the room's centre (RoomTurn).
    void quarterTurn(bool left);

    template <class B> static void reflect(B& b) {
        b.field("kind", &RoomCreature::kind)
            .field("ring", &RoomCreature::ring)
            .field("bob", &RoomCreature::bob)
            .field("wander", &RoomCreature::wander)
            .field("wanderSpeed", &RoomCreature::wanderSpeed);
    }

private:
    engine::Task Pop();
    engine::Vec3 home_;
    float phase_ = 0;
    bool picked_ = false;
    bool cleared_ = false;
};

class RoomPlayer : public engine::Component {
public:
    float speed = 650;              // units a second
    engine::Vec2 floorMin{-860, -440};
    engine::Vec2 floorMax{860, 360};
    float reachPerPower = 3;        // reach in units per point of "PlayerPower"
    float hitDamage = 35;           // health a hazard takes per hit
    engine::Ref<engine::GameObject> reachRing;
    engine::Ref<engine::GameObject> heart;  // carries the Collide that ends the attempt
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::Image> powerBar;
    engine::AudioClip hurt;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::TriggerBox& other) override;

    void moveTo(engine::Vec2 point);
    void stop() { moveTo(position()); }
    engine::Vec2 position() const;
    float reach() const { return reach_; }
    float health() const { return health_; }
    float maxHealth() const { return maxHealth_; }
    bool down() const { return down_; }
    bool inReach(const RoomCreature& creature) const;
    // Turns its place, start, walk, facing and floor a quarter turn about the room's centre (RoomTurn).
    void quarterTurn(bool left);
    // The way the token last walked (unit length); to the door's side before it has moved.
    engine::Vec2 facing() const { return facing_; }

    template <class B> static void reflect(B& b) {
        b.field("speed", &RoomPlayer::speed)
            .field("floorMin", &RoomPlayer::floorMin)
            .field("floorMax", &RoomPlayer::floorMax)
            .field("reachPerPower", &RoomPlayer::reachPerPower)
            .field("hitDamage", &RoomPlayer::hitDamage)
            .field("reachRing", &RoomPlayer::reachRing)
            .field("heart", &RoomPlayer::heart)
            .field("healthBar", &RoomPlayer::healthBar)
            .field("powerBar", &RoomPlayer::powerBar)
            .field("hurt", &RoomPlayer::hurt);
    }

private:
    engine::Vec2 clampToFloor(engine::Vec2 p) const;
    engine::Vec2 target_;
    engine::Vec3 start_;
    float reach_ = 300;
    float health_ = 100;
    float maxHealth_ = 100;
    engine::Vec2 facing_{1, 0};
    float invulnerable_ = 0;  // seconds left of the grace after a hit
    bool down_ = false;
};

class RoomControl : public engine::Component {
public:
    engine::Ref<RoomPlayer> player;
    int moneyPerPair = 2500;
    // While any of these is shown (win banner, try-again panel) the room takes no taps or keys.
    std::vector<engine::Ref<engine::GameObject>> blockers;
    engine::AudioClip pickSound, clearSound, wrongSound;
    // A world-space label that rises and fades where a pair was cleared ("+2500").
    engine::Ref<engine::Text> reward;

    void start() override;
    void update() override;

    // A creature tapped (or reached): pick it, clear a pair, or swap the pick.
    void pick(RoomCreature* creature);
    // What Enter or Space picks: the creature in reach the token faces, else the nearest in reach,
    // else the nearest it faces (walked to as a tap on it would); null when there is none.
    RoomCreature* creatureAhead() const;
    // Plays the room again from the start.
    void Retry();
    int creatureCount() const { return creatureCount_; }
    int clearedCount() const { return clearedCount_; }
    RoomCreature* picked() const { return picked_.get(); }
    bool blocked() const;

    template <class B> static void reflect(B& b) {
        b.field("player", &RoomControl::player)
            .field("moneyPerPair", &RoomControl::moneyPerPair)
            .field("blockers", &RoomControl::blockers)
            .field("pickSound", &RoomControl::pickSound)
            .field("clearSound", &RoomControl::clearSound)
            .field("wrongSound", &RoomControl::wrongSound)
            .field("reward", &RoomControl::reward)
            .operation("Retry", &RoomControl::Retry);
    }

private:
    void play(const engine::AudioClip& clip);
    RoomCreature* creatureAt(engine::Vec2 world) const;
    engine::Task ShowReward(engine::Vec2 at);
    engine::TaskHandle rewardTask_;
    engine::Ref<RoomCreature> picked_;
    engine::Ref<RoomCreature> pending_;  // walking towards it; picked once in reach
    int creatureCount_ = 0;
    int clearedCount_ = 0;
};

class RoomHazard : public engine::Component {
public:
    engine::Vec2 travel;  // patrols between its start and start + travel
    float speed = 0;      // units a second; 0 stands still
    float pulse = 0.06f;  // drawn scale pulse

    void start() override;
    void update() override;
    // Turns its place and its patrol a quarter turn about the room's centre (RoomTurn).
    void quarterTurn(bool left);
    template <class B> static void reflect(B& b) {
        b.field("travel", &RoomHazard::travel).field("speed", &RoomHazard::speed).field("pulse", &RoomHazard::pulse);
    }

private:
    engine::Vec3 start_;
    float along_ = 0;  // distance travelled on the out-and-back path
};

// Beside DoorWin: a door exit finishes the level with 1 star, 2 when half the creatures are cleared.
class RoomDoor : public engine::Component {
public:
    void onTriggerEnter(engine::TriggerBox& other) override;
    static int starsFor(int cleared, int total);
    template <class B> static void reflect(B&) {}
};

class RoomClock : public engine::Component {
public:
    engine::Ref<GameOverTimer> timer;
    engine::Ref<engine::Text> label;
    void update() override;
    template <class B> static void reflect(B& b) { b.field("timer", &RoomClock::timer).field("label", &RoomClock::label); }
};
