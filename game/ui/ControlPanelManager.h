#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/Refs.h"
#include "game/state/ResourceType.h"
#include "library/core/MonoSingleton.h"

class ControlPanelManager;

// One repair step of a terminal's control panel: claimed with one gear for a reward; its place among
// its siblings is its step index.
class ControlPanelPropertyPanel : public engine::MonoBehaviour {
public:
    int panelIndex = 0;
    engine::Handle<ControlPanelManager> controlPanelManager;
    int questPanelIndex = 0;
    ResourceType ressourcesType = ResourceType::crystal;
    std::vector<int> ressourceGiven;  // per terminal index
    engine::Handle<engine::Button> buttonClaim;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Image> iconReward;
    engine::Handle<engine::Text> Title;
    engine::Handle<engine::Text> Desc;
    engine::Handle<engine::Text> Reward;
    engine::Handle<engine::GameObject> LockPanel;
    engine::Handle<engine::GameObject> Check;
    SpriteRef IconPanel;
    bool isCompleted = false;

    template <class V>
    void Reflect(V& v) {
        v("panelIndex", panelIndex);
        v("controlPanelManager", controlPanelManager);
        v("questPanelIndex", questPanelIndex);
        v("ressourcesType", ressourcesType);
        v("ressourceGiven", ressourceGiven);
        v("buttonClaim", buttonClaim);
        v("icon", icon);
        v("iconReward", iconReward);
        v("Title", Title);
        v("Desc", Desc);
        v("Reward", Reward);
        v("LockPanel", LockPanel);
        v("Check", Check);
        v("IconPanel", IconPanel);
        v("isCompleted", isCompleted);
    }

    void Start() override;

    void SetData() { UpdateData(); }
    void UpdateData();
    // The claim button: the reward pop-up; the step is taken when the reward is collected.
    void Claim();
    // The reward's collection: the gear, the step and the reward go into the store together.
    void GetRessources();

    // The reward of this step at the shown terminal; none when the row has no entry for it.
    bool RewardAmount(int& amount) const;

private:
    bool claimBound = false;
};

// The control-panel menu of the terminal `panelIndex`: its repair steps, their count and the repair.
class ControlPanelManager : public TolvaneLibrary::Core::MonoSingleton<ControlPanelManager> {
public:
    int panelIndex = 0;
    std::vector<engine::Handle<ControlPanelPropertyPanel>> property;
    engine::Handle<engine::Text> PanelCompleted;
    engine::Handle<engine::Image> PanelCompletedFill;
    engine::Handle<engine::Button> RepairButton;
    engine::Handle<engine::GameObject> RepairImage;
    int questPanelToFinish = 0;
    int questPanelCompleted = 0;
    bool isRepair = false;

    template <class V>
    void Reflect(V& v) {
        v("panelIndex", panelIndex);
        v("property", property);
        v("PanelCompleted", PanelCompleted);
        v("PanelCompletedFill", PanelCompletedFill);
        v("RepairButton", RepairButton);
        v("RepairImage", RepairImage);
        v("questPanelToFinish", questPanelToFinish);
        v("questPanelCompleted", questPanelCompleted);
        v("isRepair", isRepair);
    }

    // The hub reaches the menu through its own field: the singleton slot stays empty.
    void Awake() override {}
    void Start() override;

    void UpdateData();
    void FinishQuestPanel();
    void RepairPanel();
};
