// Keyboard state by SDL key name: held, went down and went up per frame, fed by injected events; and
// the SDL name table the window and the driver use.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/sdl/sdl_keys.h"
#include "engine/runtime/engine.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"

namespace {
using namespace engine;

// Events put in with inject wait for the next Engine step, and the static Input queries then
// answer for that frame, so the checks here come after a step. Events carry a key's id from keyId
// while the queries take its name, which ties this test to the name table. The other tests need no
// engine: they compare names, ids and controller buttons with fixed lists.
TEST(Keyboard, HeldPressedAndReleasedFollowTheEvents) {
    Engine e(EngineConfig{});
    const int left = keyId("Left");
    auto step = [&](PlatformEvent::Kind kind) {
        e.input().inject({kind, {}, 0, left});
        e.step(1.0 / 30);
    };
    step(PlatformEvent::Kind::KeyDown);
    EXPECT_TRUE(Input::keyHeld("Left"));
    EXPECT_TRUE(Input::keyPressed("Left"));
    EXPECT_FALSE(Input::keyReleased("Left"));
    e.step(1.0 / 30);
    EXPECT_TRUE(Input::keyHeld("Left"));
    EXPECT_FALSE(Input::keyPressed("Left")) << "pressed only in its frame";
    step(PlatformEvent::Kind::KeyUp);
    EXPECT_FALSE(Input::keyHeld("Left"));
    EXPECT_TRUE(Input::keyReleased("Left"));
    e.step(1.0 / 30);
    EXPECT_FALSE(Input::keyReleased("Left"));
    EXPECT_FALSE(Input::keyHeld("Right"));
    EXPECT_FALSE(Input::keyHeld("NoSuchKeyEverSeen"));
    // A press and a release in one frame: both seen, not held.
    e.input().inject({PlatformEvent::Kind::KeyDown, {}, 0, left});
    // Both events wait for the same step. Held follows the later one, while pressed and released
    // keep their own marks, so a quick tap between two frames is not lost.
    e.input().inject({PlatformEvent::Kind::KeyUp, {}, 0, left});
    e.step(1.0 / 30);
    EXPECT_TRUE(Input::keyPressed("Left"));
    EXPECT_TRUE(Input::keyReleased("Left"));
    EXPECT_FALSE(Input::keyHeld("Left"));
}

// Lookup ignores case and gives back one spelling, so "a" becomes "A"; an unknown name gives an
// empty string.
TEST(Keyboard, NamesFollowSdlSpelling) {
    const struct {
        const char* given;
        const char* canonical;
    } cases[] = {{"Left", "Left"}, {"left", "Left"}, {"F3", "F3"}, {"a", "A"}, {"space", "Space"},
                 {"Return", "Return"}, {"Bogus", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(canonicalKeyName(c.given), c.canonical) << c.given;
    EXPECT_EQ(keyName(Key::F11), "F11");
    EXPECT_EQ(keyId("F11"), Key::F11) << "the fixed codes keep their names";
    // 0 is the id of no key, and the controller test below relies on that too.
    EXPECT_EQ(knownKeyId("NeverInterned"), 0);
    EXPECT_EQ(keyName(keyId("Up")), "Up");
}

}  // namespace

TEST(Keyboard, ControllerButtonsStandForTheirKeys) {
    const struct {
        int button;
        const char* key;  // nullptr: the button means nothing
    } cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
                 {SDL_CONTROLLER_BUTTON_A, "Return"},      {SDL_CONTROLLER_BUTTON_B, "Escape"},
                 {SDL_CONTROLLER_BUTTON_START, "P"},       {SDL_CONTROLLER_BUTTON_X, nullptr},
                 {SDL_CONTROLLER_BUTTON_INVALID, nullptr}};
    // The nullptr entries must not reach keyId, so they expect 0 directly.
    for (const auto& c : cases)
        EXPECT_EQ(engine::sdlControllerButtonKeyId(c.button), c.key ? engine::keyId(c.key) : 0) << c.button;
}
