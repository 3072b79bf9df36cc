#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "game/state/GameData.h"
#include "game/world/BossPortalTrigger.h"

// One main area or sub-area: shows its gates, safe zones, paths and pay points locked or open as the
// saved state says, and runs the opening sequence once when it opens during play.
class Area : public engine::MonoBehaviour {
public:
    int AreaNumber = 0;
    UnlockType unlockType = UnlockType::MainArea;
    engine::Handle<engine::GameObject> AreaManager;
    std::vector<engine::Handle<engine::GameObject>> Gates;
    std::vector<engine::Handle<engine::GameObject>> SafeZone;
    std::vector<engine::Handle<engine::GameObject>> Path;
    std::vector<engine::Handle<engine::GameObject>> AreaUnlock;
    engine::Handle<GameData> gameData;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<engine::AudioClip> unlockClip;
    engine::Handle<engine::GameObject> GateExplosion;
    engine::Handle<BossPortalTrigger> BossPortal;

    template <class V>
    void Reflect(V& v) {
        v("AreaNumber", AreaNumber);
        v("unlockType", unlockType);
        v("AreaManager", AreaManager);
        v("Gates", Gates);
        v("SafeZone", SafeZone);
        v("Path", Path);
        v("AreaUnlock", AreaUnlock);
        v("gameData", gameData);
        v("audioS", audioS);
        v("unlockClip", unlockClip);
        v("GateExplosion", GateExplosion);
        v("BossPortal", BossPortal);
    }

    static constexpr float gateRise = 1.2f;
    static constexpr float gateRiseTime = 0.2f;
    static constexpr float gateDrop = 7.0f;
    static constexpr float gateDropTime = 0.2f;
    static constexpr float gateDropDelay = 0.1f;
    static constexpr float explosionDelay = 0.5f;
    static constexpr int narrativeStepOnSubArea = 12;
    static constexpr float narrativeDelay = 1.5f;
    // Paths and paid pads play their vanishing clip, then go for good (the clip only shrinks them).
    static constexpr float vanishTime = 0.7f;

    void Start() override;

    // The opening sequence; a second call for an area already open does nothing.
    void UnlockArea();
    // Opens this area's boss portal (the portal cut-scene), when it has one.
    void UnlockPortal(int index);

    // Locked as the saved state says (an index outside the saved arrays reads locked).
    bool IsLocked() const;
    // What a locked main area's gate labels read: the localized gate text and the level shown when it opens.
    static std::string GateLabel(int lvlRequired);

private:
    void ShowBossPortal();
    void LockedArrangement();
    void UnlockedArrangement();
    void WriteGateLabels();
    void SpawnEnemies();
    void OpenGate(engine::GameObject& gate);
    static void ColorUnlocked(engine::GameObject& gate);
    static void SetGateBody(engine::GameObject& gate, bool on);
    static void SetAnimation(engine::GameObject& go, bool on);
    static void RebakeWalkableSurface();

    bool opened = false;  // the sequence ran in this session
};
