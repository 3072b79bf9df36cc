#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"

class AreaUnlock;
class TutorialManager;

// A collect goal on the HUD: "have / goal" of one resource, told to the tutorial once met. Money and
// screws also count what was already paid into the first sub-area's pay point, and carried money, so
// paying never lowers the shown progress.
class TutoCollectable : public engine::MonoBehaviour {
public:
    ResourceType ressourceToCollect = ResourceType::gems;
    float amountToCollect = 0;
    engine::Handle<engine::Image> collectableImage;
    engine::Handle<engine::Text> amountText;
    float currentAmount = 0;
    SpriteRef gem, money, screw;
    engine::Handle<TutorialManager> tuto;
    bool amountCompleted = false;
    float currMoney = 0;
    float currScrews = 0;
    engine::Handle<AreaUnlock> area1Unlock;

    template <class V>
    void Reflect(V& v) {
        v("ressourceToCollect", ressourceToCollect);
        v("amountToCollect", amountToCollect);
        v("collectableImage", collectableImage);
        v("amountText", amountText);
        v("currentAmount", currentAmount);
        v("gem", gem);
        v("money", money);
        v("screw", screw);
        v("tuto", tuto);
        v("amountCompleted", amountCompleted);
        v("currMoney", currMoney);
        v("currScrews", currScrews);
        v("area1Unlock", area1Unlock);
    }

    void Update() override;
    void SetUpData();
    // What counts towards the goal now.
    float Current() const;
    // Shown as met without telling the tutorial again (a restart after the goal was met).
    void MarkMet();

private:
    float PaidIn(ResourceType type) const;
    void ShowText(float have);
};
