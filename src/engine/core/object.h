// Identity of everything a scene holds (objects and components) and the generation-checked handles to
// them. Each live Object owns one slot of the process-wide table; destroying it bumps the slot's
// generation, so every Ref to it reads empty from then on. Refs never dangle and never own.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Looks a live object up by handle; null when the handle is stale. Inline: every Ref read goes here.
    static Object* lookup(uint32_t slot, uint32_t generation) {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Constant-initialised, so they outlive every object with static storage.
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> freeSlots_;
    uint32_t slot_;
    uint32_t generation_;
};

// A weak, checked handle. Reads as empty (null) once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) { assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { assign(other.get()); }

    T* get() const {
        if (generation_ == 0) return nullptr;
        Object* object = Object::lookup(slot_, generation_);
        if (!object) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(object);
        else return dynamic_cast<T*>(object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { slot_ = 0; generation_ = 0; }

private:
    void assign(const T* target) {
        if (!target) { reset(); return; }
        const Object* object;
        if constexpr (std::is_base_of_v<Object, T>) object = target;
        else object = dynamic_cast<const Object*>(target);
        if (!object) { reset(); return; }
        slot_ = object->slot();
        generation_ = object->generation();
    }
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live object
};

}  // namespace engine
