#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/state/ResourceType.h"

// The HUD counter of one resource: refreshed by the wallet's currency-change event, never per frame.
class ResourceObjectUI : public engine::MonoBehaviour {
public:
    ResourceType resourceType = ResourceType::money;
    engine::Handle<engine::Text> resourceText;
    engine::Handle<engine::Image> resourceIcon;
    engine::Handle<engine::GameObject> ButtonAdd;
    bool hideObject = false;  // a special resource's counter waits until it is obtained or needed
    bool hideIfNull = false;

    template <class V>
    void Reflect(V& v) {
        v("resourceType", resourceType);
        v("resourceText", resourceText);
        v("resourceIcon", resourceIcon);
        v("ButtonAdd", ButtonAdd);
        v("hideObject", hideObject);
        v("hideIfNull", hideIfNull);
    }

    static constexpr float subscribeDelay = 0.05f;
    static constexpr int fragmentPanel = 1;  // the shop's section of fragments

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateUI(ResourceType type);
    // The add button's action: the shop menu (its fragment panel for a special resource).
    void OpenIAPMenu(ResourceType type);
    bool isSpecialResource() const { return IsSpecial(resourceType); }
    static constexpr bool IsSpecial(ResourceType type) {
        return type >= ResourceType::whiteFragment && type <= ResourceType::brokenClaws;
    }
    bool IsShown() const;

private:
    void Subscribe();
    void Show(bool on);
    engine::Handle<engine::CanvasGroup> group;
    engine::Handle<engine::LayoutElement> layout;
    engine::SubscriptionId currencySubscription = 0;
    engine::SubscriptionId addSubscription = 0;
    engine::Handle<engine::Button> addButton;
};
