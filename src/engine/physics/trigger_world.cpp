#include "engine/physics/trigger_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/installed.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
uint64_t idOf(const TriggerBox& box) { return (uint64_t{box.slot()} << 32) | box.generation(); }

// Open intervals: boxes that only share a face do not overlap. Two flat boxes in one plane do.
bool axisOverlap(float centerA, float sizeA, float centerB, float sizeB) {
    const float reach = (sizeA + sizeB) * 0.5f;
    const float gap = std::fabs(centerA - centerB);
    return reach > 0 ? gap < reach : gap == 0;
}

// A box's world bounds and whether it takes part, as of the last look.
struct Bounds {
    bool live = false;
    Vec3 center, size;
};

bool overlaps(const Bounds& a, const Bounds& b) {
    return axisOverlap(a.center.x, a.size.x, b.center.x, b.size.x) &&
           axisOverlap(a.center.y, a.size.y, b.center.y, b.size.y) &&
           axisOverlap(a.center.z, a.size.z, b.center.z, b.size.z);
}

bool live(const TriggerBox* box) { return box && box->isActiveAndEnabled(); }
}  // namespace

Vec3 TriggerBox::worldCenter() const {
    const GameObject& object = gameObject();
    const Vec3 scale = object.worldScale();
    return object.worldPosition() + Vec3{center.x * scale.x, center.y * scale.y, center.z * scale.z};
}

Vec3 TriggerBox::worldSize() const {
    const Vec3 scale = gameObject().worldScale();
    return {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
}

void TriggerBox::onEnable() {
    if (TriggerWorld* world = Installed<TriggerWorld>::get()) world->add(this);
}

void TriggerBox::onDisable() {
    if (TriggerWorld* world = Installed<TriggerWorld>::get()) world->remove(this);
}

void TriggerWorld::add(TriggerBox* box) {
    if (!box) return;
    for (auto& ref : boxes_)
        if (ref.get() == box) return;
    boxes_.emplace_back(box);
}

void TriggerWorld::remove(TriggerBox* box) {
    // Also drops boxes that were destroyed.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                                [box](const Ref<TriggerBox>& ref) { return !ref || ref.get() == box; }),
                 boxes_.end());
}

size_t TriggerWorld::boxCount() const {
    return static_cast<size_t>(std::count_if(boxes_.begin(), boxes_.end(), [](auto& ref) { return bool(ref); }));
}

void TriggerWorld::step() {
    remove(nullptr);
    // Hooks may add, remove, move or switch off boxes while we walk: work on a snapshot, re-check each use.
    const std::vector<Ref<TriggerBox>> snapshot = boxes_;
    // Bounds (parent walks) once per box; only a hook can change them, so they are taken again after one.
    std::vector<Bounds> bounds(snapshot.size());
    auto measure = [&] {
        for (size_t i = 0; i < snapshot.size(); ++i) {
            const TriggerBox* box = snapshot[i].get();
            Bounds& b = bounds[i];
            b.live = live(box);
            if (b.live) {
                b.center = box->worldCenter();
                b.size = box->worldSize();
            }
        }
    };
    measure();
    std::set<std::pair<uint64_t, uint64_t>> touching;
    for (size_t t = 0; t < snapshot.size(); ++t) {
        TriggerBox* first = snapshot[t].get();
        if (!bounds[t].live || !first || !first->isTrigger) continue;
        for (size_t o = 0; o < snapshot.size(); ++o) {
            TriggerBox* trigger = snapshot[t].get();
            if (!trigger || !bounds[t].live) break;
            TriggerBox* other = snapshot[o].get();
            if (!other || !bounds[o].live || other == trigger || &other->gameObject() == &trigger->gameObject()) continue;
            if (!overlaps(bounds[t], bounds[o])) continue;
            const std::pair<uint64_t, uint64_t> key{idOf(*trigger), idOf(*other)};
            touching.insert(key);
            if (touching_.count(key)) continue;
            // Every awoken script of the trigger's object hears it, enabled or not.
            for (const Ref<Component>& ref : trigger->gameObject().componentRefs()) {
                Component* script = ref.get();
                TriggerBox* target = snapshot[o].get();
                if (!target) break;
                if (script && script->awoken()) script->onTriggerEnter(*target);
            }
            measure();
        }
    }
    // Pairs that stopped overlapping, or whose box went away, enter afresh next time.
    touching_ = std::move(touching);
}

}  // namespace engine
