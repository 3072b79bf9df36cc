/*
 * Fills the shared component registry with the interface component types, pairing each C++ type
 * with the string it is registered under, and then registers the bindings that go with
 * UiAnimation.
 */
#include "engine/ui/RegisterUi.h"

#include "engine/content/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAnimation.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    // Scenes and prefabs find a type by the string, not by the C++ class name, so changing a
    // string breaks content that still uses the old one.
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<RectMask2D>("RectMask2D");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Toggle>("Toggle");
    r.Register<Slider>("Slider");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<InputField>("InputField");
    r.Register<LayoutElement>("LayoutElement");
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.Register<GridLayoutGroup>("GridLayoutGroup");
    r.Register<ContentSizeFitter>("ContentSizeFitter");
    r.Register<UiAnimation>("UiAnimation");
    RegisterUiAnimationBindings();
}

}  // namespace engine
