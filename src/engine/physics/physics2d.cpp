#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/installed.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// "Unlimited" ray length: far beyond any board, short enough for float fractions to stay precise.
constexpr float kRayLength = 1e6f;
// Below this a box side is treated as empty (no fixture, never hit).
constexpr float kMinExtent = 1e-4f;

// Coordinates Box2D still handles in float: a ray's end must differ from its start, and squared lengths
// of boxes must not overflow.
constexpr float kMaxCoordinate = 1e7f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool representable(Vec2 v) { return std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate; }
}  // namespace

Vec2 BoxCollider2D::worldSize() const {
    const GameObject& object = gameObject();
    const Vec2 local = (size.x == 0 && size.y == 0) ? object.size() : size;
    const Vec3 scale = object.worldScale();
    return {std::fabs(local.x * scale.x), std::fabs(local.y * scale.y)};
}

Vec2 BoxCollider2D::worldCenter() const {
    const GameObject& object = gameObject();
    const Vec3 scale = object.worldScale();
    return object.worldPosition().xy() + Vec2{offset.x * scale.x, offset.y * scale.y};
}

bool BoxCollider2D::containsPoint(Vec2 world) const { return Rect{worldCenter(), worldSize()}.contains(world); }

void BoxCollider2D::onEnable() {
    if (Physics2D* world = Installed<Physics2D>::get()) world->add(this);
}

void BoxCollider2D::onDisable() {
    if (Physics2D* world = Installed<Physics2D>::get()) world->disable(this);
}

void BoxCollider2D::onDestroy() {
    if (Physics2D* world = Installed<Physics2D>::get()) world->remove(this);
}

struct Physics2D::Impl {
    struct Entry {
        Ref<BoxCollider2D> ref;  // guards against a collider freed without its destroy hook
        b2Body* body = nullptr;
        b2Fixture* fixture = nullptr;
        Vec2 center;
        Vec2 size;
        bool degenerateLogged = false;
        bool lastLive = false;  // on at the last full pass; stays so while nothing changes
        // Everything the world rectangle is made of, as last looked at (see refreshRecord).
        struct Level {
            Vec3 position, scale;
            float rotation = 0;
        };
        struct Record {
            bool valid = false;  // false: the body may not match, synchronise at the next look
            Vec2 size, offset, objectSize;
            bool isTrigger = false;
            std::vector<Level> chain;  // the collider's object, then each parent up to the top
        } record;
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::unordered_map<BoxCollider2D*, Entry> entries;

    Entry& entryFor(BoxCollider2D* collider) {
        auto it = entries.find(collider);
        if (it != entries.end() && it->second.ref.get() == collider) return it->second;
        if (it != entries.end()) {  // stale entry at a reused address
            world.DestroyBody(it->second.body);
            entries.erase(it);
        }
        Entry& entry = entries[collider];
        entry.ref = collider;
        b2BodyDef def;
        def.type = b2_staticBody;
        def.enabled = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
        entry.body = world.CreateBody(&def);
        entry.size = {-1, -1};  // forces the first fixture
        return entry;
    }

    // Moves or reshapes the body when its collider changed since the last look.
    void synchronise(BoxCollider2D* collider, Entry& entry) {
        const Vec2 center = collider->worldCenter();
        const Vec2 size = collider->worldSize();
        if (!representable(center) || !representable(size)) {
            if (!entry.degenerateLogged)
                Log::error("BoxCollider2D on '" + collider->gameObject().path() +
                           "': position or size beyond what the physics can represent, never hit");
            entry.degenerateLogged = true;
            if (entry.fixture) entry.body->DestroyFixture(entry.fixture);
            entry.fixture = nullptr;
            entry.size = size;
            return;
        }
        if (!(size == entry.size)) {
            if (entry.fixture) entry.body->DestroyFixture(entry.fixture);
            entry.fixture = nullptr;
            entry.size = size;
            if (size.x < kMinExtent || size.y < kMinExtent) {
                if (!entry.degenerateLogged)
                    Log::error("BoxCollider2D on '" + collider->gameObject().path() + "': empty box (" +
                               std::to_string(size.x) + " x " + std::to_string(size.y) + "), never hit");
                entry.degenerateLogged = true;
            } else {
                b2PolygonShape box;
                box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
                b2FixtureDef def;
                def.shape = &box;
                def.isSensor = collider->isTrigger;
                def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
                entry.fixture = entry.body->CreateFixture(&def);
            }
        }
        if (entry.fixture && entry.fixture->IsSensor() != collider->isTrigger) entry.fixture->SetSensor(collider->isTrigger);
        if (!(center == entry.center)) {
            entry.center = center;
            entry.body->SetTransform(b2Vec2(center.x, center.y), 0.0f);
        }
    }

    // Drops colliders that vanished, fixes on/off state that drifted from the hooks, follows moves.
    // Runs before every cast, as anything may have moved since the last one; a collider whose inputs
    // equal those of its last synchronisation would come out the same, so it is skipped.
    void synchroniseAll() {
        // Nothing in the scene changed since the last pass: only the colliders' own fields can differ.
        if (GameObject::changeCount() == seenChanges && !fieldsChanged()) return;
        seenChanges = GameObject::changeCount();
        for (auto it = entries.begin(); it != entries.end();) {
            BoxCollider2D* collider = it->second.ref.get();
            if (!collider) {
                world.DestroyBody(it->second.body);
                it = entries.erase(it);
                continue;
            }
            Entry& entry = it->second;
            bool live = false;
            if (refreshRecord(*collider, entry.record, live)) {
                if (live) synchronise(collider, entry);
                entry.record.valid = live;  // a change seen while off is taken once back on
            }
            if (entry.body->IsEnabled() != live) entry.body->SetEnabled(live);
            entry.lastLive = live;
            ++it;
        }
    }

    bool fieldsChanged() const {
        for (const auto& [key, entry] : entries) {
            const BoxCollider2D* c = entry.ref.get();
            if (!c) return true;
            if (!entry.lastLive) continue;  // switching it on counts as a change
            if (!entry.record.valid || !(entry.record.size == c->size) || !(entry.record.offset == c->offset) ||
                entry.record.isTrigger != c->isTrigger)
                return true;
        }
        return false;
    }
    uint64_t seenChanges = ~uint64_t{0};

    // Brings the record up to date with the collider's own fields, its object's size and the local
    // transform of every object up to the scene root (worldCenter()/worldSize() depend on nothing
    // else), and tells whether anything differed. Sets live to isActiveAndEnabled(), found on the same
    // walk. Much cheaper than the world rectangle itself: no sines, one walk. Compared with ==, as
    // synchronise compares its results: a zero that changed sign alone changes nothing there either.
    static bool refreshRecord(const BoxCollider2D& collider, Entry::Record& record, bool& live) {
        bool changed = !record.valid;
        auto note = [&changed](auto& kept, const auto& now) {
            if (!(kept == now)) {
                kept = now;
                changed = true;
            }
        };
        const GameObject& object = collider.gameObject();
        note(record.size, collider.size);
        note(record.offset, collider.offset);
        note(record.objectSize, object.size());
        note(record.isTrigger, collider.isTrigger);
        bool active = collider.enabled();
        size_t depth = 0;
        const GameObject* top = &object;
        for (const GameObject* o = &object; o; o = o->parent(), ++depth) {
            if (depth == record.chain.size()) {
                record.chain.emplace_back();
                changed = true;
            }
            Entry::Level& level = record.chain[depth];
            note(level.position, o->localPosition());
            note(level.scale, o->localScale());
            note(level.rotation, o->localRotation());
            active = active && o->activeSelf();
            top = o;
        }
        if (depth != record.chain.size()) {
            record.chain.resize(depth);
            changed = true;
        }
        // The top object's own check covers the step to the scene root (a detached object is not live).
        live = active && top->activeInHierarchy();
        return changed;
    }
};

namespace {
// Keeps the nearest fixture that does not contain the ray's origin.
class NearestHit : public b2RayCastCallback {
public:
    explicit NearestHit(Vec2 origin) : origin_(origin) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& /*point*/, const b2Vec2& /*normal*/,
                        float fraction) override {
        auto* collider = reinterpret_cast<BoxCollider2D*>(fixture->GetUserData().pointer);
        if (!collider) return -1.0f;
        // Edges count as inside: a ray leaving a tile from its border must not report that tile.
        if (fixture->TestPoint(b2Vec2(origin_.x, origin_.y)) || collider->containsPoint(origin_)) return -1.0f;
        if (!hit || fraction < fraction_) {
            hit = collider;
            fraction_ = fraction;
        }
        return fraction;  // clip: only nearer fixtures matter from here on
    }

    BoxCollider2D* hit = nullptr;
    float fraction() const { return fraction_; }

private:
    Vec2 origin_;
    float fraction_ = 1.0f;
};
}  // namespace

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;

RaycastHit2D Physics2D::cast(Vec2 origin, Vec2 direction) {
    if (!representable(origin) || !finite(direction)) {
        Log::error("Physics2D::cast: origin or direction beyond what the physics can represent, no hit");
        return {};
    }
    const float length = direction.length();
    if (!(length > 0) || !std::isfinite(length)) return {};
    const Vec2 dir = direction / length;
    const Vec2 end = origin + dir * kRayLength;
    // Box2D asserts on a ray of no length; a direction too small to move the end is none.
    if (!((end - origin).sqrLength() > 0)) return {};
    impl_->synchroniseAll();

    NearestHit callback(origin);
    impl_->world.RayCast(&callback, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!callback.hit) return {};
    RaycastHit2D result;
    result.collider = callback.hit;
    result.distance = static_cast<float>(static_cast<double>(callback.fraction()) * kRayLength);
    result.point = origin + dir * result.distance;
    return result;
}

void Physics2D::add(BoxCollider2D* collider) {
    if (!collider) return;
    Impl::Entry& entry = impl_->entryFor(collider);
    if (!collider->isActiveAndEnabled()) return;
    impl_->synchronise(collider, entry);
    entry.record.valid = false;  // synchronised outside synchroniseAll: the record is behind the body
    entry.body->SetEnabled(true);
    impl_->seenChanges = ~uint64_t{0};
}

void Physics2D::disable(BoxCollider2D* collider) {
    auto it = impl_->entries.find(collider);
    if (it != impl_->entries.end()) it->second.body->SetEnabled(false);
    impl_->seenChanges = ~uint64_t{0};
}

void Physics2D::remove(BoxCollider2D* collider) {
    auto it = impl_->entries.find(collider);
    if (it == impl_->entries.end()) return;
    impl_->world.DestroyBody(it->second.body);
    impl_->entries.erase(it);
}

size_t Physics2D::colliderCount() const { return impl_->entries.size(); }

size_t Physics2D::enabledColliderCount() const {
    size_t count = 0;
    for (auto& [collider, entry] : impl_->entries)
        if (entry.body->IsEnabled() && entry.fixture) ++count;
    return count;
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction) {
    Physics2D* world = Installed<Physics2D>::get();
    if (!world) {
        Log::error("Physics2D::raycast: no physics world, no hit");
        return {};
    }
    return world->cast(origin, direction);
}

}  // namespace engine
