/*
 * Ties each interface component class to the string it is registered under, with one independent
 * call per type.
 */
#include "engine/ui/register_ui.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_anchor.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace engine {
// Nothing derives the string from the class, so renaming a class leaves its registered name
// unchanged, while editing a string changes the name that data has to use for that type.
void registerUiComponents() {
    Registry::add<Canvas>("Canvas");
    Registry::add<CanvasGroup>("CanvasGroup");
    Registry::add<Camera>("Camera");
    Registry::add<Image>("Image");
    Registry::add<Text>("Text");
    Registry::add<Button>("Button");
    Registry::add<DefaultButton>("DefaultButton");
    Registry::add<BackButton>("BackButton");
    Registry::add<GridLayout>("GridLayout");
    Registry::add<LayoutElement>("LayoutElement");
    Registry::add<RectAnchor>("RectAnchor");
    Registry::add<SpriteRenderer>("SpriteRenderer");
    Registry::add<Tooltip>("Tooltip");
}
}  // namespace engine
