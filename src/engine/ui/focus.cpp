#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/installed.h"
#include "engine/core/time.h"
#include "engine/core/viewport.h"
#include "engine/input/input.h"
#include "engine/input/input_interceptor.h"
#include "engine/render/draw_pass.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_dispatch.h"
#include "engine/ui/scene_walk.h"
#include "engine/ui/spatial_nav.h"

namespace engine {
namespace {

const Color gold = Color::hex(0xFFC83D);
// Between buttons a step across the arrow's direction weighs double: the one level with the focus wins.
constexpr float buttonSideways = 2;

struct State {
    Ref<GameObject> focused;
    // An id rather than an index: cardStep looks it up again in the card's present buttons at each
    // key, so a changed list cannot shift the focus to a neighbour.
    std::string cardButton;
    // Starts at the largest value, which no real frame count reaches, so nothing is held before
    // the first holdKeys.
    uint64_t heldFrame = ~uint64_t{0};
    bool wasShown = false;  // the outline was up at the end of the last frame
    // The candidates the keys used, kept for the outline of the same frame only.
    bool listKept = false;
};
State& state() {
    static State s;
    return s;
}

// A button the focus may land on, in output pixels (y down) as drawn.
struct Candidate {
    Ref<GameObject> object;
    Vec2 center;
    Vec2 size;
    bool isDefault = false, isBack = false;
};
// Lives outside State, so reset clears it separately. Pointers returned by resolve() point into it
// and last only until candidates() rebuilds or prunes it.
std::vector<Candidate>& frameList() {
    static std::vector<Candidate> list;
    return list;
}

Viewport currentView() {
    const Renderer* renderer = Installed<Renderer>::get();
    return renderer ? renderer->viewport() : Viewport{referenceCanvasSize, {}};
}

InputInterceptor* cardUp() {
    InputInterceptor* cards = Installed<InputInterceptor>::get();
    return cards && cards->blocksScene() ? cards : nullptr;
}

// Reading order: rows from the top (centres within half a button's height share a row), left to right.
void readingOrder(std::vector<Candidate>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.center.y < b.center.y; });
    for (size_t start = 0; start < list.size();) {
        // A row is measured from its first button, not from the previous one, so slightly
        // staggered buttons do not chain into one long row. With a first button 100 high at y 200,
        // one at 240 joins it (40 <= 50) and one at 260 starts the next row (60 > 50).
        size_t end = start + 1;
        while (end < list.size() && list[end].center.y - list[start].center.y <= list[start].size.y / 2) ++end;
        std::stable_sort(list.begin() + static_cast<long>(start), list.begin() + static_cast<long>(end),
                         [](const Candidate& a, const Candidate& b) { return a.center.x < b.center.x; });
        start = end;
    }
}

// Nothing covers the button at its centre: a tap there reaches it, or for a button taps pass by, the top
// target there is the button's own picture or nothing.
bool reachable(Vec2 pixelsYUp, GameObject& object) {
    // The object must carry a Button, as the pointer is used unchecked; candidates() passes only
    // such objects.
    const Button* button = object.getComponent<Button>();
    if (button->tappable) return topButtonAt(pixelsYUp) == &object;
    // The top target may be a child of the button, such as its label, so the search climbs the
    // parents.
    for (GameObject* o = topTargetAt(pixelsYUp); o; o = o->parent())
        if (o == &object) return true;
    return topTargetAt(pixelsYUp) == nullptr;
}

// The buttons a tap at their centre would reach now, on screen, in reading order.
const std::vector<Candidate>& candidates() {
    State& s = state();
    std::vector<Candidate>& list = frameList();
    // Second call in the same frame: a click made in between may have destroyed objects, so dead
    // entries go before anyone dereferences them.
    if (s.listKept) {
        std::erase_if(list, [](const Candidate& c) { return !c.object; });
        return list;
    }
    s.listKept = true;
    list.clear();
    const Viewport viewport = currentView();
    const Vec2 out = viewport.output;
    std::vector<Candidate> found;
    walkScene(out, WalkPurpose::HitTest, [&](const DrawnNode& node) {
        Button* button = node.object->getComponent<Button>();
        if (!button || !button->enabled() || !button->interactable || !button->focusable) return;
        if (!node.interactable || !node.blocksRaycasts) return;
        Candidate c;
        c.object = node.object;
        c.center = node.view.toPixels(node.position);
        c.size = node.rectSize() * node.view.pixelsPerUnit;
        c.isDefault = node.object->getComponent<DefaultButton>() != nullptr;
        c.isBack = node.object->getComponent<BackButton>() != nullptr;
        found.push_back(c);
    });
    // Centres are kept in output pixels with y down, while the hit tests take y up, hence the
    // conversion before testing.
    for (Candidate& c : found) {
        const Vec2 p = viewport.fromOutput(c.center);
        // Off screen counts only for tappable buttons: a keys-only one's script brings it into view.
        const bool offScreen = p.x < 0 || p.y < 0 || p.x > out.x || p.y > out.y;
        if (offScreen && c.object->getComponent<Button>()->tappable) continue;
        if (reachable(p, *c.object)) list.push_back(c);
    }
    readingOrder(list);
    return list;
}

// Where the focus is: the focused button while a tap could reach it, else the screen's default.
const Candidate* resolve(const std::vector<Candidate>& list) {
    // Not a plain lookup: when the focused button is no longer a candidate, the default takes its
    // place in the state, and with no default the focus is cleared.
    State& s = state();
    for (const Candidate& c : list)
        if (c.object.get() == s.focused.get() && s.focused) return &c;
    for (const Candidate& c : list)
        if (c.isDefault) {
            s.focused = c.object.get();
            return &c;
        }
    s.focused.reset();
    return nullptr;
}

struct Keys {
    bool tab = false, backwards = false, enter = false, back = false;
    Vec2 arrow;
    bool any() const { return tab || enter || back || arrow.x != 0 || arrow.y != 0; }
};
Keys readKeys(const Input& input) {
    Keys k;
    k.tab = input.keyWentDown("Tab");
    k.backwards = input.keyIsHeld("Left Shift") || input.keyIsHeld("Right Shift");
    k.enter = input.keyWentDown("Return") || input.keyWentDown("Keypad Enter") || input.keyWentDown("KP_Enter") ||
              input.keyWentDown("Space");
    k.back = input.keyWentDown("Escape");
    // One arrow counts per frame, Left before Right before Up before Down, so diagonals do not
    // occur.
    if (input.keyWentDown("Left")) k.arrow = {-1, 0};
    else if (input.keyWentDown("Right")) k.arrow = {1, 0};
    else if (input.keyWentDown("Up")) k.arrow = {0, 1};
    else if (input.keyWentDown("Down")) k.arrow = {0, -1};
    return k;
}

// ---- a card of the mobile services ----

void cardStep(InputInterceptor& cards, const Keys& keys, bool shown) {
    State& s = state();
    const std::vector<InterceptButton> buttons = cards.focusButtons();
    auto index = [&](const std::string& id) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].id == id) return static_cast<int>(i);
        return -1;
    };
    if (!shown || index(s.cardButton) < 0) s.cardButton = cards.focusDefault(false);
    if (keys.back) {
        if (const std::string id = cards.focusDefault(true); !id.empty()) cards.pressButton(id);
        return;
    }
    if (keys.enter) {
        if (!s.cardButton.empty()) cards.pressButton(s.cardButton);
        return;
    }
    const int current = index(s.cardButton);
    if (current < 0) {
        if (!buttons.empty()) s.cardButton = buttons.front().id;
        return;
    }
    if (!shown) return;
    if (keys.tab) {
        const int n = static_cast<int>(buttons.size());
        s.cardButton = buttons[static_cast<size_t>((current + (keys.backwards ? n - 1 : 1)) % n)].id;
        return;
    }
    std::vector<Rect> rects;
    for (const InterceptButton& b : buttons) rects.push_back({b.center, b.size});
    if (const int next = nearestAhead(rects[static_cast<size_t>(current)], keys.arrow, rects, 1, buttonSideways); next >= 0)
        s.cardButton = buttons[static_cast<size_t>(next)].id;
}

// ---- the scene ----

void sceneStep(const Keys& keys, bool shown) {
    State& s = state();
    if (!shown) s.focused.reset();  // a focus nobody saw is no focus
    const std::vector<Candidate>& list = candidates();
    const Candidate* current = resolve(list);
    if (keys.back) {
        // The first back button in reading order wins, and one Escape makes one click at most.
        for (const Candidate& c : list)
            if (c.isBack)
                if (Button* b = c.object->getComponent<Button>()) {
                    b->click();
                    return;
                }
        return;
    }
    if (keys.enter) {
        // After a hidden outline, current can only be the default button, so Enter presses that or
        // nothing.
        if (current)
            if (Button* b = current->object->getComponent<Button>()) b->click();
        return;
    }
    if (list.empty()) return;
    if (!current) {
        s.focused = list.front().object.get();
        return;
    }
    if (!shown) return;
    // Valid because resolve() returns a pointer into this very list.
    const size_t at = static_cast<size_t>(current - list.data());
    if (keys.tab) {
        const size_t n = list.size();
        s.focused = list[(at + (keys.backwards ? n - 1 : 1)) % n].object.get();
        return;
    }
    std::vector<Rect> rects;
    // Output pixels run y down; arrows think y up.
    for (const Candidate& c : list) rects.push_back({{c.center.x, -c.center.y}, c.size});
    if (const int next = nearestAhead(rects[at], keys.arrow, rects, 1, buttonSideways); next >= 0)
        s.focused = list[static_cast<size_t>(next)].object.get();
}

// Takes the size in reference units. The returned reference holds only until the next call, which
// may grow or trim the cache.
const Picture& outline(Vec2 size) {
    // One picture per thickness: the rim stays 5 px at the reference size whatever the button's height.
    static std::vector<std::pair<int, Picture>> made;
    const int key = static_cast<int>(std::lround(std::min(size.x, size.y)));
    for (const auto& [k, p] : made)
        if (k == key) return p;
    // Thickness is a fraction of the shorter side: 6 / 120 = 0.05 for a side of 120. The inner max
    // avoids dividing by zero, and the clamp takes over below 12 and above 600.
    const float thickness = std::clamp(6.0f / std::max(1.0f, std::min(size.x, size.y)), 0.01f, 0.5f);
    made.emplace_back(key, Picture::shape(ShapeKind::RoundRectOutline, 0.3f, thickness, 0, "focus"));
    // Drops the oldest entry, so the one just added is still at the back.
    if (made.size() > 64) made.erase(made.begin());
    return made.back().second;
}

void drawOutline(Renderer& renderer, Vec2 center, Vec2 size, float pixelsPerUnit) {
    const float pad = 10 * pixelsPerUnit;
    PictureDraw d;
    d.center = center;
    d.size = size + Vec2{2 * pad, 2 * pad};
    d.tint = gold;
    // Back to reference units, so window size does not alter the rim. At 0.5 pixels per unit a 200
    // x 50 button gets a pad of 5, is drawn 210 x 60, and looks up 420 x 120.
    const Vec2 referenceSize = d.size / std::max(pixelsPerUnit, 0.01f);
    renderer.drawPicture(outline(referenceSize), d);
}

// The hold needs no release: it lapses when the frame count moves on.
bool heldNow() { return state().heldFrame == Time::frameCount(); }

}  // namespace

void Focus::holdKeys() { state().heldFrame = Time::frameCount(); }
void Focus::reset() {
    state() = State{};
    frameList().clear();
}

void Focus::step() {
    State& s = state();
    const Input* input = Installed<Input>::get();
    if (!input || heldNow()) {
        s.wasShown = false;
        return;
    }
    const Keys keys = readKeys(*input);
    if (keys.any()) {
        if (InputInterceptor* cards = cardUp()) cardStep(*cards, keys, s.wasShown);
        else sceneStep(keys, s.wasShown);
    }
    s.wasShown = input->keysInCharge();
}

void Focus::draw(Renderer& renderer) {
    const Input* input = Installed<Input>::get();
    struct Forget {
        ~Forget() { state().listKept = false; }
    } forget;
    if (!input || !input->keysInCharge() || heldNow()) return;
    const Vec2 out = renderer.outputSize();
    const ViewMapping canvas = canvasMapping(out);
    if (InputInterceptor* cards = cardUp()) {
        const std::string& id = state().cardButton;
        for (const InterceptButton& b : cards->focusButtons())
            if (b.id == id) drawOutline(renderer, canvas.toPixels(b.center), b.size * canvas.pixelsPerUnit, canvas.pixelsPerUnit);
        return;
    }
    if (const Candidate* c = resolve(candidates())) drawOutline(renderer, c->center, c->size, canvas.pixelsPerUnit);
}

bool Focus::hasWayBack() {
    if (InputInterceptor* cards = cardUp()) return !cards->focusDefault(true).empty();
    // Asked between frames: the list made now is not kept for the next frame's keys.
    const bool kept = state().listKept;
    const std::vector<Candidate>& list = candidates();
    const bool back = std::any_of(list.begin(), list.end(), [](const Candidate& c) { return c.isBack; });
    state().listKept = kept;
    return back;
}

GameObject* Focus::focused() { return state().focused.get(); }
// The id stays in the state after a card closes, so it is reported only while one is up.
std::string Focus::focusedCardButton() { return cardUp() ? state().cardButton : std::string(); }

}  // namespace engine
