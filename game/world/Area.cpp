/*
 * Shows an area closed or open when the scene starts, and plays its opening once when it is
 * unlocked in play. Start asks IsLocked and applies one of two fixed arrangements. UnlockArea
 * instead updates the saved data, reports the event, starts the vanishing clips and passes each
 * gate to OpenGate, which chains tweens and delayed calls. Both ways end in the same state: gate
 * bodies off and a rebuild of the walkable surface requested through AreaManager. Delayed steps
 * hold handles and test them again, because an object can be destroyed before its step runs.
 */
#include "game/world/Area.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/play/RatSpawner.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/state/services/AudioManager.h"
#include "game/world/AreaManager.h"
#include "game/world/MissionIds.h"
#include "game/world/MissionManager.h"
#include "game/world/BossPortalTrigger.h"
#include "game/world/NarrativeManager.h"
#include "game/world/TutorialManager.h"
#include "library/core/BehaviourExtensions.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::BehaviourExtensions;
using TolvaneLibrary::Core::TolvaneTools;

namespace {

// One key shared by the main areas: the first open one to start sends the event, and later starts
// find the key and stay silent.
constexpr const char* firstAreaEventKey = "FirstAreaEvent";

void StartProgression(const std::string& name) {
    DesignEvents::Progression(hoplark::LevelStatus::Start, name, -1);
}

// Skips handles whose object is empty or gone, so the lists may have holes and callers get a valid
// reference.
template <class F>
void Each(const std::vector<engine::Handle<engine::GameObject>>& list, F&& f) {
    for (const auto& handle : list)
        if (engine::GameObject* go = handle.Get()) f(*go);
}

}  // namespace

void Area::Start() {
    // The running game's data replaces the one assigned in the scene, which stays in use only when
    // there is no GameManager or it has no data.
    if (const GameManager* hub = GameManager::Instance())
        if (GameData* current = hub->GetGameData()) gameData = current;
    if (const engine::GameObject* manager = AreaManager.Get()) audioS = manager->GetComponent<engine::AudioSource>();

    if (IsLocked()) {
        LockedArrangement();
        if (unlockType == UnlockType::MainArea) WriteGateLabels();
    } else {
        // Runs before ShowBossPortal on purpose: it activates the portal without asking for a
        // boss, and ShowBossPortal then hides the portal's parent if the area has none.
        UnlockedArrangement();
        if (unlockType == UnlockType::MainArea && !Prefs().HasKey(firstAreaEventKey)) {
            StartProgression("MainAreaUnlock0");
            Prefs().SetInt(firstAreaEventKey, 1);
        }
    }
    ShowBossPortal();
}

void Area::ShowBossPortal() {
    BossPortalTrigger* portal = BossPortal.Get();
    if (!portal) return;
    const GameData* data = gameData.Get();
    const bool hasBoss = data && AreaNumber >= 0 && static_cast<size_t>(AreaNumber) < data->areas.size() &&
                         data->areas[static_cast<size_t>(AreaNumber)].hasBoss;
    if (hasBoss) portal->portalIndex = AreaNumber;
    if (engine::GameObject* parent = portal->PortalParent.Get()) parent->SetActive(hasBoss);
}

// The index only names the progression event. The portal that opens is this area's own, whatever
// number is passed.
void Area::UnlockPortal(int index) {
    BossPortalTrigger* portal = BossPortal.Get();
    if (!portal) return;
    StartProgression("BossPortalUnlock" + std::to_string(index));
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (engine::AudioSource* source = audioS.Get())
        if (const AudioManager* audio = AudioManager::Instance()) source->PlayOneShot(audio->portal.Get());
    portal->ActivePortal(true, true);
}

// Main areas and sub-areas are numbered separately, so sub-area 2 reads subareas[2], not areas[2].
// Missing data and numbers outside the array read as locked. A negative number becomes a huge
// index in the cast, but the sign check returns before it is used.
bool Area::IsLocked() const {
    const GameData* data = gameData.Get();
    if (!data) return true;
    const auto i = static_cast<size_t>(AreaNumber);
    if (AreaNumber < 0) return true;
    if (unlockType == UnlockType::SubArea) return i >= data->subareas.size() || data->subareas[i].locked;
    return i >= data->areas.size() || data->areas[i].locked;
}

// The stored level counts from 0 and the label from 1, so lvlRequired 4 is shown as 5.
std::string Area::GateLabel(int lvlRequired) {
    return Localization::GetText("GATE__1", "LocalizationTable") + " " + std::to_string(lvlRequired + 1);
}

void Area::WriteGateLabels() {
    const GameData* data = gameData.Get();
    if (!data || AreaNumber < 0 || static_cast<size_t>(AreaNumber) >= data->areas.size()) return;
    const std::string label = GateLabel(data->areas[static_cast<size_t>(AreaNumber)].lvlRequired);
    // Writes to the gate's texts except the one on the object named "NextUnit", which keeps its
    // own content. Renaming that object would let the label overwrite it.
    Each(Gates, [&](engine::GameObject& gate) {
        for (engine::Text* text : gate.GetComponentsInChildren<engine::Text>(true))
            if (text->gameObject()->name() != "NextUnit") text->SetText(label);
    });
}

void Area::SetAnimation(engine::GameObject& go, bool on) {
    if (engine::Animator* animator = go.GetComponent<engine::Animator>()) animator->SetEnabled(on);
}

// Switches the renderer and the collider, not the object, so the gate's children keep their own
// active state and the gate can still be reached afterwards.
void Area::SetGateBody(engine::GameObject& gate, bool on) {
    if (engine::MeshRenderer* body = gate.GetComponent<engine::MeshRenderer>()) body->SetEnabled(on);
    if (engine::Collider* wall = gate.GetComponent<engine::Collider>()) wall->SetEnabled(on);
}

// Tints the third material slot, index 2, so a gate with two materials or fewer keeps its look.
void Area::ColorUnlocked(engine::GameObject& gate) {
    engine::MeshRenderer* body = gate.GetComponent<engine::MeshRenderer>();
    if (!body || body->sharedMaterials.size() <= 2) return;
    if (engine::Material* m = body->materials()[2]) m->SetColor("_EmissionColor", {0, 1, 0, 1});
}

void Area::LockedArrangement() {
    Each(SafeZone, [](engine::GameObject& zone) { zone.SetActive(false); });
    // The animator goes off before the object is shown. Otherwise the vanishing clip could play on
    // a path or pay point that should stay; UnlockArea turns it on when the time comes.
    const auto show = [](engine::GameObject& go) {
        SetAnimation(go, false);
        go.SetActive(true);
    };
    Each(Path, show);
    Each(AreaUnlock, show);
    Each(Gates, [](engine::GameObject& gate) {
        // The first child is the sub-gate that OpenGate later lifts and drops. A gate without
        // children has just its own body to show.
        if (gate.transform()->childCount() > 0) gate.transform()->GetChild(0)->gameObject()->SetActive(true);
        SetGateBody(gate, true);
    });
}

void Area::UnlockedArrangement() {
    Each(SafeZone, [](engine::GameObject& zone) { zone.SetActive(true); });
    Each(Path, [](engine::GameObject& path) { path.SetActive(false); });
    Each(AreaUnlock, [](engine::GameObject& pay) { pay.SetActive(false); });
    bool gatesOff = false;
    Each(Gates, [&gatesOff](engine::GameObject& gate) {
        if (gate.transform()->childCount() > 0) gate.transform()->GetChild(0)->gameObject()->SetActive(false);
        ColorUnlocked(gate);
        SetGateBody(gate, false);
        // Set only if a live gate was handled, so an area without gates asks for no rebuild.
        gatesOff = true;
    });
    if (BossPortalTrigger* portal = BossPortal.Get()) portal->ActivePortal(true, true);
    // The walkable surface may have been taken with these gates standing.
    if (gatesOff) RebakeWalkableSurface();
    SpawnEnemies();
}

void Area::RebakeWalkableSurface() {
    // The leading :: is needed because the member handle named AreaManager hides the class of that
    // name inside Area.
    if (::AreaManager* manager = ::AreaManager::Instance()) manager->RebakeSoon();
}

void Area::SpawnEnemies() {
    // A spawner's one-time spawn is latched, so the start arrangement and the opening never spawn twice.
    for (RatSpawner* spawner : gameObject()->GetComponents<RatSpawner>()) spawner->CalculateAndSpawn(true);
}

void Area::UnlockArea() {
    // IsLocked alone is not enough: it keeps answering true when there is no data, so `opened` is
    // what stops a second run then.
    if (opened || !IsLocked()) {
        engine::Log::Info("Area " + std::to_string(AreaNumber) + " is already open; its opening does not run again");
        return;
    }
    opened = true;
    SpawnEnemies();
    if (GameData* data = gameData.Get()) data->UnlockArea(AreaNumber, unlockType);
    HapticManager::Haptic(HapticTypes::Success);
    if (engine::AudioSource* source = audioS.Get()) source->PlayOneShot(unlockClip.Get());

    const std::string n = std::to_string(AreaNumber);
    if (unlockType == UnlockType::MainArea) {
        // The event goes out under two spellings, such as "Unlock_Main_Area_3" and "Unlock Main
        // Area:3". Reports may rely on either one, so change them as a pair.
        TolvaneAnalytics::CustomEvent("Unlock_Main_Area_" + n, 0);
        TolvaneAnalytics::CustomEvent("Unlock Main Area:" + n, 0);
        StartProgression("MainAreaUnlock" + n);
        TutorialManager::CheckOnMainOpening();
    } else {
        TolvaneAnalytics::CustomEvent("Unlock_Sub_Area_" + n, 0);
        TolvaneAnalytics::CustomEvent("Unlock Sub Area:" + n, 0);
        StartProgression("SubAreaUnlock" + n);
        // The first sub-area opened leads the story on.
        if (Prefs().GetInt(NarrativeManager::stepKey, 0) == narrativeStepOnSubArea)
            BehaviourExtensions::Invoke(
                this,
                [] {
                    // The director is looked up when the delay ends, not when it starts, so one
                    // that has gone by then is skipped.
                    if (NarrativeManager* director = NarrativeManager::Instance()) director->CheckStep();
                },
                narrativeDelay);
    }
    if (MissionManager* missions = MissionManager::Instance()) {
        missions->MissionStep(MissionIds::nextzone1, 1);
        missions->MissionStep(MissionIds::nextzone2, 1);
    }

    Each(SafeZone, [](engine::GameObject& zone) { zone.SetActive(true); });
    Each(Path, [](engine::GameObject& path) { SetAnimation(path, true); });
    Each(AreaUnlock, [](engine::GameObject& pay) { SetAnimation(pay, true); });
    BehaviourExtensions::Invoke(
        this,
        [self = engine::Handle<Area>(this)] {
            Area* area = self.Get();
            if (!area) return;
            Each(area->Path, [](engine::GameObject& path) { path.SetActive(false); });
            Each(area->AreaUnlock, [](engine::GameObject& pay) { pay.SetActive(false); });
        },
        vanishTime);
    Each(Gates, [this](engine::GameObject& gate) { OpenGate(gate); });

    // Does not wait for the tweens and delayed calls started above. They only change what is
    // shown, so nothing they do needs saving.
    if (DataManager* save = DataManager::Instance()) save->SaveData();
}

// Lifts the sub-gate by 1.2 in 0.2 s, waits 0.1 s and drops it by 7 in 0.2 s, leaving it 5.8 below
// its start. Then `finish` hides it and colours the gate, and 0.5 s later the blast appears and
// the body goes. That is about 1 s in all, or 0.5 s for a gate without a child.
void Area::OpenGate(engine::GameObject& gate) {
    const engine::Handle<engine::GameObject> gateHandle(&gate);
    // The area's gates share this one blast object, so when several open together the first to
    // finish shows it and the others find it active.
    const engine::Handle<engine::GameObject> explosion = GateExplosion;
    const engine::Handle<Area> self(this);
    // Runs once the sub-gate is down (or at once without one): colour, then after a beat the blast.
    auto finish = [gateHandle, explosion, self] {
        engine::GameObject* g = gateHandle.Get();
        Area* area = self.Get();
        if (!g || !area) return;
        if (g->transform()->childCount() > 0) g->transform()->GetChild(0)->gameObject()->SetActive(false);
        ColorUnlocked(*g);
        BehaviourExtensions::Invoke(
            area,
            [gateHandle, explosion] {
                if (engine::GameObject* blast = explosion.Get()) blast->SetActive(true);
                // The collider stays on until the blast, so the way remains closed while the
                // sub-gate moves. The rebuild has to follow this line, or the surface would be
                // taken with the gate still standing.
                if (engine::GameObject* done = gateHandle.Get()) SetGateBody(*done, false);
                // Enemies and mini robots walk the way the gate has cleared.
                RebakeWalkableSurface();
            },
            explosionDelay);
    };
    if (gate.transform()->childCount() == 0) {
        finish();
        return;
    }
    engine::Transform* sub = gate.transform()->GetChild(0);
    const engine::Handle<engine::Transform> subHandle(sub);
    // The drop starts from the callback of the rise because both are offsets to the same
    // transform, and running them together would mix the two moves.
    TolvaneTools::LocalPositionAdd(sub, {0, gateRise, 0}, gateRiseTime, 0, {}, {}, [subHandle, finish] {
        if (engine::Transform* s = subHandle.Get())
            TolvaneTools::LocalPositionAdd(s, {0, -gateDrop, 0}, gateDropTime, gateDropDelay, {}, {}, finish);
    });
}
