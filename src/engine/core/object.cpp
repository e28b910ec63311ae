/*
 * Gives each new object a slot of the shared table, reusing the last freed one before growing it,
 * and changes the slot's generation on destruction so old handles stop matching.
 */
#include "engine/core/object.h"

#include <cassert>

namespace engine {

Object::Object() {
    if (freeSlots_.empty()) {
        slot_ = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    } else {
        slot_ = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Slot& s = slots_[slot_];
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    Slot& s = slots_[slot_];
    assert(s.object == this);
    s.object = nullptr;
    // Skip 0 on wrap-around: it marks an empty Ref.
    if (++s.generation == 0) s.generation = 1;
    freeSlots_.push_back(slot_);
}

}  // namespace engine
