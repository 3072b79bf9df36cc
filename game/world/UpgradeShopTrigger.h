#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/physics/Collider.h"
#include "engine/ui/Selectable.h"

// The robot upgrade pad: stepping on it turns the camera to the upgrade view, stops the robot and
// hides the HUD, without the game pause of the hub's menus. The view's close control calls Zoomout:
// the view lives in the hub's prefab, so the pad binds it when it starts.
class UpgradeShopTrigger : public engine::MonoBehaviour {
public:
    engine::Handle<engine::GameObject> upgradeUi;  // the view's panel, inside its parent (canvas)
    float hideDelay = 0.5f;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<engine::AudioClip> menuClip;
    engine::Handle<engine::Button> closeButton;

    template <class V>
    void Reflect(V& v) {
        v("upgradeUi", upgradeUi);
        v("hideDelay", hideDelay);
        v("audioS", audioS);
        v("menuClip", menuClip);
        v("closeButton", closeButton);
    }

    static constexpr float turnSeconds = 0.2f;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Leaves the upgrade view.
    void Zoomout();

private:
    void PlayMenuClip() const;
};
