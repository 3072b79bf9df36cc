/*
 * Declares two independent settings components, each of which hooks up its button in Start: one
 * swaps an image between two sprites, the other moves a panel between two sizes.
 */
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

// The vibration toggle of the settings corner.
class TogVib : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Image> m_ButtonSprite;
    engine::Handle<engine::Button> m_Button;
    std::string m_OnSprite, m_OffSprite;

    template <class V>
    void Reflect(V& v) {
        v("m_ButtonSprite", m_ButtonSprite);
        v("m_Button", m_Button);
        v("m_OnSprite", m_OnSprite);
        v("m_OffSprite", m_OffSprite);
    }

    void Start() override;
    void OnDisable() override;
    void OnButtonPress();

private:
    void Show(bool on);
    // True while this component's handler is on the button, so OnDisable leaves the button alone
    // if Start never added one.
    bool registered = false;
};

// The button that unfolds the settings panel: the panel resizes and the arrow turns over `duration`.
class TogSettings : public engine::MonoBehaviour {
public:
    float duration = 2;
    // Not reflected, because Start overwrites it with the panel's own size.
    engine::Vector2 startSizePanel{0, 0};
    engine::Vector2 targetSizePanel{0, 0};
    // Which way the next press goes; it changes when a resize has finished, not when it starts.
    bool isOpen = false;
    engine::Handle<engine::Button> Button;
    engine::Handle<engine::RectTransform> Panel;
    engine::Handle<engine::RectTransform> Icone;

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("targetSizePanel", targetSizePanel);
        v("isOpen", isOpen);
        v("Button", Button);
        v("Panel", Panel);
        v("Icone", Icone);
    }

    void Start() override;
    void OpenCloseMenu();

private:
    engine::Routine Resize(engine::Vector2 target, bool open);
};
