// Turns this frame's pointer state into button taps: a press picks the top-most button under the
// pointer; the release over that same button clicks it. Hits are computed from the transforms as they
// are at dispatch time, through the mapping each subtree is drawn with. The top-most tap target wins:
// a button, or an Image with raycastTarget (a panel's backdrop) that swallows the tap unless it sits
// inside a button. Canvas groups with interactable or blocksRaycasts off take their buttons out.
// Remembers only a handle to the pressed button, so a destroyed button is simply forgotten. The installed
// input interceptor (input_interceptor.h: the mobile services' cards) comes first: it does its due work
// here and, while a card is on screen, takes every tap.
#pragma once
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Button;

// Reads the installed input; taps land in the current world.
void dispatchPointer();

// The button a tap at these screen pixels (y up, as Input reports them) would reach, or null: the top-most tap
// target under the point, resolved to the nearest Button on it or above it, which must be enabled,
// interactable and not switched off by a canvas group.
GameObject* topButtonAt(Vec2 pixelsYUp);

// The top-most tap target under the point before it is resolved to a button (a button, or an Image with
// raycastTarget), or null; buttons that are not tappable are no targets.
GameObject* topTargetAt(Vec2 pixelsYUp);

// Centre of the object's rect as drawn, in screen pixels y up (what topButtonAt and Input use).
Vec2 buttonCenterPixels(GameObject& object);

// Queues a press and a release at these screen pixels (y up) for the next frame (driver, tests).
void injectTap(Vec2 pixelsYUp);

}  // namespace engine
