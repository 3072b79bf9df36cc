#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/LineRenderer.h"
#include "engine/scene/render/Material.h"

// The guardian's stats of one repair step.
struct EnnemiSpawnData {
    float health = 0;
    float speed = 0;
    float range = 0;

    template <class V>
    void Reflect(V& v) {
        v("health", health);
        v("speed", speed);
        v("range", range);
    }
};

// One terminal of the world portal, beside the spawner of its guardians: each repair step worked at its
// control panel calls a guardian, and the panel's finished work repairs it.
class PortalActivator : public engine::MonoBehaviour {
public:
    bool isRepair = false;
    engine::Handle<engine::LineRenderer> line;
    std::vector<EnnemiSpawnData> ennemiSpawnDatas;
    int activatorIndex = 0;
    int currentMissionIndex = 0;
    engine::Handle<engine::GameObject> Dome;
    engine::Handle<engine::GameObject> Button;
    engine::Handle<engine::Material> unlockDomeMat;
    engine::Handle<engine::Material> unlockButtonMat;
    engine::Handle<engine::BoxCollider> Trigger;
    engine::Handle<engine::GameObject> ObjectToFocus;

    template <class V>
    void Reflect(V& v) {
        v("isRepair", isRepair);
        v("line", line);
        v("ennemiSpawnDatas", ennemiSpawnDatas);
        v("activatorIndex", activatorIndex);
        v("currentMissionIndex", currentMissionIndex);
        v("Dome", Dome);
        v("Button", Button);
        v("unlockDomeMat", unlockDomeMat);
        v("unlockButtonMat", unlockButtonMat);
        v("Trigger", Trigger);
        v("ObjectToFocus", ObjectToFocus);
    }

    static constexpr float focusSeconds = 3;

    void Awake() override;
    void Start() override;

    // Calls the guardian of the current step when the panel was opened, the terminal is not repaired and
    // no guardian of it is alive; with `focus` the camera shows it, then the control panel opens.
    void CheckForSpawn(bool focus);
    void Repair();
    // The repaired look.
    void Activate();

    // The keys the terminal and its control panel share.
    static std::string RepairedKey(int terminal);
    static std::string PanelOpenedKey(int terminal);
    static std::string StepsClaimedKey(int terminal);
    static std::string StepClaimedKey(int terminal, int step);
};
