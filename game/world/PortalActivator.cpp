/*
 * Drives one repairable terminal from stored preferences: an opened panel and the number of
 * claimed steps decide whether a guardian is spawned and with which stats, and a stored repair
 * ends the spawning. Awake must read the repaired flag before Start asks for a guardian. Repair
 * stores the flag, then has PortalManager recount its terminals, which calls back into Activate
 * for the new look. The key builders name the stored progress, so changing one cuts existing saves
 * off from it.
 */
#include "game/world/PortalActivator.h"

#include "engine/core/Log.h"
#include "game/play/CameraController.h"
#include "engine/scene/render/MeshRenderer.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/state/Prefs.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/ui/UIManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/NarrativeManager.h"
#include "game/world/PortalManager.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

namespace {

constexpr int singleDigitTerminals = 10;

bool SingleDigit(int terminal) { return terminal >= 0 && terminal < singleDigitTerminals; }

std::string Indexed(const char* prefix, int terminal) { return prefix + std::to_string(terminal); }

// A missing part, material or renderer leaves the look as it is.
void SetLook(engine::GameObject* part, engine::Material* material) {
    if (!part || !material) return;
    if (auto* renderer = part->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(material);
}

}  // namespace

std::string PortalActivator::RepairedKey(int terminal) { return Indexed("PortalActivator", terminal); }
std::string PortalActivator::PanelOpenedKey(int terminal) { return Indexed("questPanelOpenned", terminal); }
// Terminals 0 to 9 join index and step without a separator, as stored saves have them; beyond that
// "questPanelCompleted" + 11 would be terminal 1's step 1, so later terminals use separators.
std::string PortalActivator::StepsClaimedKey(int terminal) {
    return SingleDigit(terminal) ? Indexed("questPanelCompleted", terminal) : Indexed("questPanelCompleted_", terminal);
}

// Terminal 1, step 2 gives "questPanelCompleted12"; terminal 11, step 2 gives
// "questPanelCompleted_11_2".
std::string PortalActivator::StepClaimedKey(int terminal, int step) {
    return StepsClaimedKey(terminal) + (SingleDigit(terminal) ? "" : "_") + std::to_string(step);
}

void PortalActivator::Awake() {
    // The key's presence decides, not its value, and the result replaces whatever isRepair held
    // before.
    isRepair = Prefs().HasKey(RepairedKey(activatorIndex));
    ExposeMethod("Repair", [this] { Repair(); });
}

void PortalActivator::Start() { CheckForSpawn(false); }

void PortalActivator::CheckForSpawn(bool focus) {
    RatSpawner* spawner = GetComponent<RatSpawner>();
    if (!Prefs().HasKey(PanelOpenedKey(activatorIndex)) || isRepair || !spawner) return;
    for (const auto& alive : spawner->ratsAlive)
        if (alive) return;
    const int step = Prefs().GetInt(StepsClaimedKey(activatorIndex), 0);
    // Set before the range check: with three spawn entries and three claimed steps it becomes 3
    // and nothing spawns.
    currentMissionIndex = step;
    if (step < 0 || static_cast<size_t>(step) >= ennemiSpawnDatas.size() || spawner->rats.empty()) return;
    const EnnemiSpawnData& data = ennemiSpawnDatas[static_cast<size_t>(step)];
    // Group 0 takes this step's stats before SpawnOne(0) is asked for the guardian.
    RatType& group = spawner->rats[0];
    group.health = data.health;
    group.speed = data.speed;
    group.range = data.range;
    if (!spawner->SpawnOne(0) || !focus) return;
    engine::GameObject* guardian = ObjectToFocus.Get();
    NarrativeManager* director = NarrativeManager::Instance();
    // Copied so that the callback, which can run after the camera move, does not depend on this
    // object.
    const int index = activatorIndex;
    const auto openPanel = [index] {
        if (UIManager* hub = UIManager::Instance()) hub->ActivateControlPanelMenu(true, index);
    };
    // Without a director or an object to show, the panel opens at once, so the player still
    // reaches it.
    if (!director || !guardian) {
        openPanel();
        return;
    }
    director->FocusOnObject(guardian->transform(), focusSeconds, false, openPanel);
}

void PortalActivator::Repair() {
    // Must be set before CheckPortal, which counts terminals by this flag and calls Activate on
    // them.
    isRepair = true;
    Prefs().SetInt(RepairedKey(activatorIndex), 1);
    if (PortalManager* portal = PortalManager::Instance()) portal->CheckPortal();
    if (CameraController* camera = CameraController::Instance()) camera->Shake(0.5f, 1);
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->unlockZone);
    TolvaneTools::Bounce(transform(), transform()->localScale() * 1.1f, 0.1f, 0.1f);
    // All four terminal missions get the step, whichever terminal was repaired.
    if (MissionManager* missions = MissionManager::Instance())
        for (std::string_view id : {MissionIds::terminal1, MissionIds::terminal2, MissionIds::terminal3,
                                    MissionIds::terminal4})
            missions->MissionStep(id, 1);
    TolvaneAnalytics::CustomEvent("Portal Fixed", static_cast<float>(activatorIndex));
    TolvaneAnalytics::CustomEvent("Portal Fixed :" + std::to_string(activatorIndex), 0);
}

// Runs again at each recount for a repaired terminal, so it does only what can be repeated and
// stores nothing.
void PortalActivator::Activate() {
    isRepair = true;
    SetLook(Dome.Get(), unlockDomeMat.Get());
    SetLook(Button.Get(), unlockButtonMat.Get());
}
