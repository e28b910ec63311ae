// Text contrast of every scene the game ships: each text, on every panel (the scene as it loads and each
// of its hidden panels shown in turn), against the colour actually behind it (the scene's clear colour
// and the solid images drawn before it over the text's centre, blended by their opacity) reaches 4.5:1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/scene_walk.h"
#include "engine/ui/text.h"
#include "game/global_value.h"

namespace {
using engine::Color;
using engine::GameObject;

float channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); }
float contrast(Color a, Color b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color over(Color below, Color above, float alpha) {
    const float a = std::clamp(above.a * alpha, 0.0f, 1.0f);
    return {below.r + (above.r - below.r) * a, below.g + (above.g - below.g) * a, below.b + (above.b - below.b) * a, 1};
}

// A solid colour behind what follows: no emoji or file, no ring, outline or soft glow, not a part-filled bar.
bool solid(const engine::Image& image) {
    if (!image.enabled() || image.fillAmount < 1) return false;
    const engine::PictureDesc* d = image.picture.desc();
    if (!d || d->kind == engine::PictureKind::None) return true;
    if (d->kind != engine::PictureKind::Shape) return false;
    const bool filled = d->shape == engine::ShapeKind::Rect || d->shape == engine::ShapeKind::RoundRect ||
                        d->shape == engine::ShapeKind::Circle;
    return filled && d->softness <= 0.15f;
}

struct Finding {
    std::string where;
    float ratio;
};

// Walks what is drawn; checks the texts below `only` (every text when null).
void check(engine::Vec2 out, Color clear, const GameObject* only, std::vector<Finding>& low, int& checked) {
    struct Backdrop {
        engine::DrawnNode node;
        const engine::Image* image;
    };
    std::vector<Backdrop> drawn;
    engine::walkScene(out, engine::WalkPurpose::Draw, [&](const engine::DrawnNode& node) {
        for (const engine::Image* image : node.object->getComponents<engine::Image>())
            if (solid(*image)) drawn.push_back({node, image});
        const engine::Text* text = node.object->getComponent<engine::Text>();
        if (!text || !text->enabled() || text->text.empty()) return;
        if (only && node.object != only && !node.object->isDescendantOf(only)) return;
        // Fading, pulsing or greyed-out (disabled) texts are not what a player reads.
        if (node.alpha < 0.99f) return;
        const engine::Vec2 at = node.view.toPixels(node.position);
        Color behind = clear;
        for (const Backdrop& b : drawn) {
            if (!b.node.contains(b.node.view.toWorld(at))) continue;
            Color c = b.image->color;
            if (b.image->gradientBottom.a > 0) {  // the end of the gradient nearer the text is what it sits on
                const float top = b.node.view.toPixels(b.node.position).y - b.node.rectSize().y * b.node.view.pixelsPerUnit / 2;
                const float t = std::clamp((at.y - top) / (b.node.rectSize().y * b.node.view.pixelsPerUnit), 0.0f, 1.0f);
                const Color g = b.image->gradientBottom;
                c = {c.r + (g.r - c.r) * t, c.g + (g.g - c.g) * t, c.b + (g.b - c.b) * t, c.a + (g.a - c.a) * t};
            }
            behind = over(behind, c, b.node.alpha);
        }
        const Color ink = over(behind, text->color, 1);
        const float ratio = contrast(ink, behind);
        ++checked;
        if (ratio < 4.5f) low.push_back({node.object->path() + " \"" + text->text + "\"", ratio});
    });
}

TEST(TextContrast, EveryTextOfEveryPanelReadsAtFourAndAHalfToOne) {
    engine::Log::setEcho(false);
    pairo::registerAllScripts();
    GlobalValue::resetStatics();
    engine::EngineConfig config;
    config.assetsDir = PAIRO_SOURCE_ASSETS;
    config.soundDir = PAIRO_SOUND_DIR;
    engine::Engine engine(config);
    engine::Prefs::install(engine::PrefStore::open(":memory:"));
    engine::Prefs::setString("services.consentStatus", "Obtained");
    ASSERT_TRUE(engine.scenes().readBuildList());
    const std::vector<std::string> scenes = engine.scenes().buildList();
    std::vector<Finding> low;
    int checked = 0;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine.scenes().loadNow(scene));
        engine.step(1.0 / 30);
        const engine::Vec2 out = engine.renderer().outputSize();
        const Color clear = engine.scenes().clearColor();
        check(out, clear, nullptr, low, checked);
        // Each hidden panel (a switched-off object holding texts), shown alone over the scene.
        std::vector<GameObject*> hidden;
        std::vector<GameObject*> stack{&engine.sceneRoot()};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (GameObject* c : o->children()) {
                if (!c->activeSelf() && !c->getComponentsInChildren<engine::Text>(true).empty()) hidden.push_back(c);
                stack.push_back(c);
            }
        }
        for (GameObject* panel : hidden) {
            // Its own switched-off parts stay off: only what the panel shows when opened is checked.
            panel->setActive(true);
            check(out, clear, panel, low, checked);
            panel->setActive(false);
        }
    }
    engine::Prefs::install(nullptr);
    GlobalValue::resetStatics();
    EXPECT_GT(checked, 200) << "the walk reached the scenes' texts";
    std::ostringstream lines;
    for (const Finding& f : low) lines << "\n  " << f.ratio << ":1  " << f.where;
    EXPECT_TRUE(low.empty()) << low.size() << " texts below 4.5:1:" << lines.str();
}

}  // namespace
