// 3D trigger volumes: a trigger box reports every box (trigger or not) that starts to overlap it to
// the scripts on the trigger's object (onTriggerEnter), once per entry. Checked once per frame.
// TriggerWorld is owned by the Engine and holds only handles, so a destroyed box simply drops out.
// Boxes are axis-aligned (rotation ignored); there are no error cases beyond empty handles.
#pragma once
#include <set>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TriggerBox : public Component {
public:
    Vec3 size{1, 1, 1};
    Vec3 center{0, 0, 0};
    bool isTrigger = false;

    void onEnable() override;
    void onDisable() override;
    Vec3 worldCenter() const;
    Vec3 worldSize() const;

    template <class B> static void reflect(B& b) {
        b.field("size", &TriggerBox::size).field("center", &TriggerBox::center).field("isTrigger", &TriggerBox::isTrigger);
    }
};

class TriggerWorld {
public:
    void add(TriggerBox* box);
    void remove(TriggerBox* box);
    // Finds new overlaps and calls onTriggerEnter on the trigger's scripts.
    void step();
    // Boxes currently registered (enabled, on active objects).
    size_t boxCount() const;

private:
    std::vector<Ref<TriggerBox>> boxes_;
    std::set<std::pair<uint64_t, uint64_t>> touching_;
};

}  // namespace engine
