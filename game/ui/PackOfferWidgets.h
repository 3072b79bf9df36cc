#pragma once
#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/ui/IAPManager.h"

// A timed offer's button: a click opens that pack's pop-up.
class IAP_Event_Button : public engine::MonoBehaviour {
public:
    IAPManager::IAP_Type type = IAPManager::IAP_Type::starterPack;
    engine::Handle<engine::Button> button;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
        v("button", button);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnClick();

private:
    engine::SubscriptionId listener = 0;
    bool listening = false;
};

// The remaining time of a pack, on the text of its own object.
class IAP_Timer : public engine::MonoBehaviour {
public:
    IAPManager::IAP_Type type = IAPManager::IAP_Type::starterPack;

    template <class V>
    void Reflect(V& v) {
        v("type", type);
    }

    void Start() override;
    void Update() override;

private:
    engine::Handle<engine::Text> label;
    long long shownSeconds = -1;  // the text changes once a second: no new text in between
};
