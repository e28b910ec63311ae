/*
 * Mirrors registered colliders as static Box2D bodies and answers raycasts from that mirror; the
 * Box2D world is never stepped. Enabling a live collider builds its body at once, while later
 * changes only queue it. Queries that read the bodies call takeDirty first, which re-reads each
 * queued rectangle, so many changes between two queries cost one update. Impl holds the shared
 * state: the entry map, the dirty list and the revision counter. Colliders reach the world through
 * Installed<Physics2D> and skip the call when there is none.
 */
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
// NaN fails both comparisons, so this turns down non-finite values as well as large ones.
bool representable(Vec2 v) { return std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate; }
}  // namespace

// Only a size of exactly {0,0} falls back to the object's own. The absolute value keeps sides
// non-negative under a mirrored scale: 2 x 1 at scale -3 x 1 gives 6 x 1.
Vec2 BoxCollider2D::worldSize() const {
    const GameObject& object = gameObject();
    const Vec2 local = (size_.x == 0 && size_.y == 0) ? object.size() : size_;
    const Vec3 scale = object.worldScale();
    return {std::fabs(local.x * scale.x), std::fabs(local.y * scale.y)};
}

// Unlike the size, the offset keeps the scale's sign: an x offset of 1 at scale -2 puts the centre
// 2 to the left of the object.
Vec2 BoxCollider2D::worldCenter() const {
    const GameObject& object = gameObject();
    const Vec3 scale = object.worldScale();
    return object.worldPosition().xy() + Vec2{offset_.x * scale.x, offset_.y * scale.y};
}

bool BoxCollider2D::containsPoint(Vec2 world) const { return Rect{worldCenter(), worldSize()}.contains(world); }

// The world keeps raw pointers to colliders, so none may outlive its collider. After onDestroy
// this second remove finds no entry and does nothing.
BoxCollider2D::~BoxCollider2D() {
    if (Physics2D* world = Installed<Physics2D>::get()) world->remove(this);
}

void BoxCollider2D::setSize(Vec2 size) {
    size_ = size;
    changed();
}

void BoxCollider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    changed();
}

void BoxCollider2D::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    changed();
}

void BoxCollider2D::changed() {
    if (Physics2D* world = Installed<Physics2D>::get()) world->markDirty(this);
}

void BoxCollider2D::onTransformChanged() { changed(); }

// Moves are watched only while enabled; add re-reads the rectangle of a live collider, which picks
// up what changed while it was off.
void BoxCollider2D::onEnable() {
    gameObject().watchTransform(this, true);
    if (Physics2D* world = Installed<Physics2D>::get()) world->add(this);
}

void BoxCollider2D::onDisable() {
    gameObject().watchTransform(this, false);
    if (Physics2D* world = Installed<Physics2D>::get()) world->disable(this);
}

void BoxCollider2D::onDestroy() {
    gameObject().watchTransform(this, false);
    if (Physics2D* world = Installed<Physics2D>::get()) world->remove(this);
}

struct Physics2D::Impl {
    // The centre and size last taken from the collider, compared exactly with the current ones to
    // skip needless Box2D work.
    struct Entry {
        b2Body* body = nullptr;
        b2Fixture* fixture = nullptr;
        Vec2 center;
        Vec2 size;
        bool degenerateLogged = false;
        bool dirty = false;  // on the dirty list
    };

    // Owns the bodies and fixtures that the entries point to.
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::unordered_map<BoxCollider2D*, Entry> entries;
    std::vector<BoxCollider2D*> dirty;
    uint64_t revision = 0;

    // A new body starts switched off and without a fixture, so rays cannot meet a collider that is
    // registered before it is live.
    Entry& entryFor(BoxCollider2D* collider) {
        auto it = entries.find(collider);
        if (it != entries.end()) return it->second;
        Entry& entry = entries[collider];
        b2BodyDef def;
        def.type = b2_staticBody;
        def.enabled = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
        entry.body = world.CreateBody(&def);
        entry.size = {-1, -1};  // forces the first fixture
        return entry;
    }

    // Only a real switch raises the revision; otherwise data built from liveBoxes() would look
    // stale for nothing.
    void setEnabled(Entry& entry, bool on) {
        if (entry.body->IsEnabled() == on) return;
        entry.body->SetEnabled(on);
        ++revision;
    }

    // Moves or reshapes the body to the collider's current rectangle.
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
            ++revision;
            return;
        }
        if (!(size == entry.size)) {
            ++revision;
            if (entry.fixture) entry.body->DestroyFixture(entry.fixture);
            entry.fixture = nullptr;
            entry.size = size;
            if (size.x < kMinExtent || size.y < kMinExtent) {
                // Logged once per registration: the flag stays set until remove() erases the
                // entry.
                if (!entry.degenerateLogged)
                    Log::error("BoxCollider2D on '" + collider->gameObject().path() + "': empty box (" +
                               std::to_string(size.x) + " x " + std::to_string(size.y) + "), never hit");
                entry.degenerateLogged = true;
            } else {
                b2PolygonShape box;
                // SetAsBox takes half sides: a 4 x 2 box is passed as 2 and 1. CreateFixture
                // clones the shape, so a local one is enough.
                box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
                b2FixtureDef def;
                def.shape = &box;
                def.isSensor = collider->isTrigger();
                def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
                entry.fixture = entry.body->CreateFixture(&def);
            }
        }
        // The sensor flag changes in place and leaves the revision alone, since a Box does not
        // carry it. Rays report triggers like any other collider.
        if (entry.fixture && entry.fixture->IsSensor() != collider->isTrigger())
            entry.fixture->SetSensor(collider->isTrigger());
        if (!(center == entry.center)) {
            ++revision;
            entry.center = center;
            entry.body->SetTransform(b2Vec2(center.x, center.y), 0.0f);
        }
    }

    // Brings the bodies of the colliders that reported a change up to date; runs before every query.
    void takeDirty() {
        if (dirty.empty()) return;
        std::vector<BoxCollider2D*> pending;
        // Swapped out first, so a collider that reports during the loop goes on a new list instead
        // of changing the one being walked.
        pending.swap(dirty);
        for (BoxCollider2D* collider : pending) {
            // The collider may already be destroyed; its pointer serves only as a map key until an
            // entry is found.
            auto it = entries.find(collider);
            if (it == entries.end()) continue;  // removed since it reported
            Entry& entry = it->second;
            entry.dirty = false;
            const bool live = collider->isActiveAndEnabled();
            if (live) synchronise(collider, entry);
            setEnabled(entry, live);
        }
    }
};

namespace {
// Keeps the nearest fixture that does not contain the ray's origin.
class NearestHit : public b2RayCastCallback {
public:
    explicit NearestHit(Vec2 origin) : origin_(origin) {}

    // Box2D calls this in no particular order. Returning -1 skips the fixture and leaves the ray's
    // length as it was.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& /*point*/, const b2Vec2& /*normal*/,
                        float fraction) override {
        auto* collider = reinterpret_cast<BoxCollider2D*>(fixture->GetUserData().pointer);
        if (!collider) return -1.0f;
        // Edges count as inside: a ray leaving a tile from its border must not report that tile.
        if (fixture->TestPoint(b2Vec2(origin_.x, origin_.y)) || collider->containsPoint(origin_)) return -1.0f;
        // With hits at 5 and then 3 units, fractions 0.000005 and 0.000003, the second replaces
        // the first.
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
    // A finite direction can still have a length that overflows to infinity; dividing by it would
    // lose the direction.
    if (!(length > 0) || !std::isfinite(length)) return {};
    // Normalised, so {0,5} and {0,1} give the same hit and the distance is in world units.
    const Vec2 dir = direction / length;
    const Vec2 end = origin + dir * kRayLength;
    // Box2D asserts on a ray of no length; a direction too small to move the end is none.
    if (!((end - origin).sqrLength() > 0)) return {};
    impl_->takeDirty();

    NearestHit callback(origin);
    impl_->world.RayCast(&callback, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (!callback.hit) return {};
    RaycastHit2D result;
    result.collider = callback.hit;
    // The fraction is of the full ray: 0.000003 of 1e6 is a distance of 3.
    result.distance = static_cast<float>(static_cast<double>(callback.fraction()) * kRayLength);
    result.point = origin + dir * result.distance;
    return result;
}

void Physics2D::add(BoxCollider2D* collider) {
    if (!collider) return;
    Impl::Entry& entry = impl_->entryFor(collider);
    // The entry stays even when the collider is not live, so a later markDirty finds it and
    // takeDirty can switch it on.
    if (!collider->isActiveAndEnabled()) return;
    // Placed before it is switched on, so an enabled body does not sit at an old rectangle.
    impl_->synchronise(collider, entry);
    impl_->setEnabled(entry, true);
}

// The entry and its body survive, so enabling again with the same size reuses the fixture.
void Physics2D::disable(BoxCollider2D* collider) {
    auto it = impl_->entries.find(collider);
    if (it != impl_->entries.end()) impl_->setEnabled(it->second, false);
}

void Physics2D::remove(BoxCollider2D* collider) {
    auto it = impl_->entries.find(collider);
    if (it == impl_->entries.end()) return;
    // Destroying the body frees its fixture too. A pointer left on the dirty list is dropped by
    // takeDirty.
    impl_->world.DestroyBody(it->second.body);
    impl_->entries.erase(it);
    ++impl_->revision;
}

// An unregistered collider needs no queueing, because add reads its current values. The flag keeps
// one list entry per collider: ten moves before a query queue it once.
void Physics2D::markDirty(BoxCollider2D* collider) {
    auto it = impl_->entries.find(collider);
    if (it == impl_->entries.end() || it->second.dirty) return;
    it->second.dirty = true;
    impl_->dirty.push_back(collider);
}

size_t Physics2D::colliderCount() const { return impl_->entries.size(); }

// An enabled body without a fixture, such as an empty box, is not counted.
size_t Physics2D::enabledColliderCount() {
    impl_->takeDirty();
    size_t count = 0;
    for (auto& [collider, entry] : impl_->entries)
        if (entry.body->IsEnabled() && entry.fixture) ++count;
    return count;
}

// Queued changes raise the counter only when taken, so they are taken before it is read.
uint64_t Physics2D::revision() {
    impl_->takeDirty();
    return impl_->revision;
}

// Rectangles come from the entries, so they match what rays meet. The result is a copy and goes
// out of date once the revision grows.
std::vector<Physics2D::Box> Physics2D::liveBoxes() {
    impl_->takeDirty();
    std::vector<Box> out;
    out.reserve(impl_->entries.size());
    for (auto& [collider, entry] : impl_->entries)
        if (entry.body->IsEnabled() && entry.fixture) out.push_back(Box{collider, entry.center, entry.size});
    return out;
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
