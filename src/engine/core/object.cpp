#include "engine/core/object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    Table& t = table();
    if (t.freeSlots.empty()) {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    } else {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    }
    Slot& s = t.slots[slot_];
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[slot_];
    assert(s.object == this);
    s.object = nullptr;
    // Skip 0 on wrap-around: it marks an empty Ref.
    if (++s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(slot_);
}

Object* Object::lookup(uint32_t slot, uint32_t generation) {
    Table& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
