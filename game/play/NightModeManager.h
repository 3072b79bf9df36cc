#pragma once
#include <vector>

#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "library/core/MonoSingleton.h"

class RobotController;

// The night-vision boost bought with an ad at its pad: for 20 s the robot runs at full speed, the
// weapon fires faster, the view turns to night vision and every enemy glows; then it reloads for
// 210 s of play, counting time away too, and the reload survives restarts.
class NightModeManager : public TolvaneLibrary::Core::MonoSingleton<NightModeManager> {
public:
    static constexpr const char* reloadKey = "nightModeTimeReloaded";
    static constexpr float boostSpeed = 200;

    engine::EventList<> OnReloaded, OnNightModeFinish;
    float nightModeTimer = 20;
    engine::Handle<engine::GameObject> CameraNightVision;
    engine::Handle<engine::Material> ratNightMat;
    engine::Handle<engine::GameObject> nighVisonUI;
    engine::Handle<engine::Text> timerText;
    engine::Handle<RobotController> robotController;
    float fireRateMult = 1;
    float nightModeTimeToReload = 210;
    float nightModeTimeReloaded = 0;
    bool nightVisionActive = false;
    bool canActivate = false;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<engine::AudioClip> nightClip;
    float timeLeft = 0;

    template <class V>
    void Reflect(V& v) {
        v("OnReloaded", OnReloaded);
        v("OnNightModeFinish", OnNightModeFinish);
        v("nightModeTimer", nightModeTimer);
        v("CameraNightVision", CameraNightVision);
        v("ratNightMat", ratNightMat);
        v("nighVisonUI", nighVisonUI);
        v("timerText", timerText);
        v("robotController", robotController);
        v("fireRateMult", fireRateMult);
        v("nightModeTimeToReload", nightModeTimeToReload);
        v("audioS", audioS);
        v("nightClip", nightClip);
    }

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void StartNightVision();
    // Highlights an enemy spawned while a boost runs.
    void AddRatToList(engine::GameObject* ratMesh);
    void RemoveTime();
    int HighlightedCount() const { return static_cast<int>(RatMeshList.size()); }

private:
    void StopNightvision();
    void Highlight(engine::GameObject* ratMesh);
    void PlayNightClip();
    void SaveReload();

    // Each highlighted renderer and the materials it had, index for index. The enemies are built of
    // several parts, so every renderer under an enemy's mesh object glows.
    std::vector<engine::Handle<engine::MeshRenderer>> RatMeshList;
    std::vector<std::vector<engine::Handle<engine::Material>>> RatOriMat;
};
