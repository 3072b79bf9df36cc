/*
 * Turns a player's collider events into one action chosen by zoneType. Enter serves the instant
 * pads and Stay the timed ones, with usingTime deciding which of the two reacts; both end in
 * ActivateTrigger. That method passes the menu kinds to UIManager, quests to the saved unlock flag
 * and MissionManager, and portals to PortalHandling. Stay and Exit share currTime and
 * triggerActivated, so a timed pad cannot fire again until the player has left it.
 */
#include "game/world/ZoneTrigger.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/BMManager.h"
#include "game/ui/MRManager.h"
#include "game/ui/UIManager.h"
#include "game/world/FarmManager.h"
#include "game/world/MissionManager.h"
#include "game/world/MissionObject.h"
#include "game/world/NarrativeManager.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"
#include "game/world/WorldsManager.h"

// The final return covers values outside the enumerators. The numbering skips 6, so a zoneType
// loaded as 6 gives "unknown".
std::string_view ZoneTrigger::TypeName(ZoneType type) {
    switch (type) {
        case ZoneType::Quest: return "Quest";
        case ZoneType::Exchanger: return "Exchanger";
        case ZoneType::Farm: return "Farm";
        case ZoneType::BlackMarket: return "BlackMarket";
        case ZoneType::ControlPanel: return "ControlPanel";
        case ZoneType::MiniRobotsMarket: return "MiniRobotsMarket";
        case ZoneType::Arena: return "Arena";
        case ZoneType::Portal: return "Portal";
    }
    return "unknown";
}

void ZoneTrigger::ShowGauge(bool shown) const {
    if (engine::GameObject* gauge = ProgressImage.Get()) gauge->SetActive(shown);
}

void ZoneTrigger::Start() {
    // An exchanger pad shows what its first offer takes and gives.
    const ResourcesManager* wallet = ResourcesManager::Instance();
    // The emptiness test must come before the front() calls below, since front() on an empty
    // vector is undefined.
    if (zoneType != ZoneType::Exchanger || exchangerToActivate.empty() || !wallet || !wallet->data) return;
    if (engine::Image* icon = ResourceToExchangeIcon.Get())
        icon->sprite = wallet->data->GetIcon(exchangerToActivate.front().ressourceToExchange);
    if (engine::Image* icon = ResourceToReceiveIcon.Get())
        icon->sprite = wallet->data->GetIcon(exchangerToActivate.front().ressourceToRecieve);
}

void ZoneTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!usingTime && other.CompareTag("Player")) ActivateTrigger();
}

void ZoneTrigger::OnTriggerStay(engine::Collider& other) {
    // Once the pad has fired, triggerActivated stops both the counting and a second activation
    // while the player remains inside.
    if (!usingTime || triggerActivated || !other.CompareTag("Player")) return;
    // With timeToActivate 1 and steps of 0.25 s, the fill shows 0.25, 0.5 and 0.75, and the fourth
    // step reaches 1 and fires.
    currTime += engine::Time::deltaTime();
    if (currTime >= timeToActivate) {
        if (engine::Image* fill = ProgressFill.Get()) fill->fillAmount = 1;
        ShowGauge(false);
        // Set before the action runs, so the visit already counts as used when the menu opens.
        triggerActivated = true;
        ActivateTrigger();
        return;
    }
    ShowGauge(true);
    if (engine::Image* fill = ProgressFill.Get()) fill->fillAmount = timeToActivate > 0 ? currTime / timeToActivate : 1;
}

// Leaving early discards the partial time: the next visit counts from zero again.
void ZoneTrigger::OnTriggerExit(engine::Collider& other) {
    if (!usingTime || !other.CompareTag("Player")) return;
    ShowGauge(false);
    triggerActivated = false;
    currTime = 0;
}

void ZoneTrigger::ActivateTrigger() {
    UIManager* hub = UIManager::Instance();
    switch (zoneType) {
        case ZoneType::Quest:
            engine::Log::Info("Open Quest menu");
            // The unlock flag is written even when there is no MissionManager to enter the safe
            // zone.
            Prefs().SetInt(MissionObject::UnlockKey(missionSystemIndex), 1);
            if (MissionManager* missions = MissionManager::Instance()) missions->EnterSafeZone(missionSystemIndex);
            break;
        case ZoneType::Exchanger:
            engine::Log::Info("Open Exchanger menu");
            if (hub) hub->ActivateExchangerMenu(true, exchangerToActivate);
            break;
        case ZoneType::Farm:
            engine::Log::Info("Open Farm menu");
            if (hub) hub->ActivateFarmMenu(true, farmManager.Get());
            break;
        case ZoneType::BlackMarket:
            engine::Log::Info("Open Black Market menu");
            if (hub) hub->ActivateBMMenu(true, bmManager.Get());
            break;
        case ZoneType::ControlPanel:
            engine::Log::Info("Open Control Panel menu");
            if (hub) hub->ActivateControlPanelMenu(true, missionSystemIndex);
            break;
        case ZoneType::MiniRobotsMarket:
            engine::Log::Info("Open Mini Robots menu");
            if (hub) hub->ActivateMRMenu(true, mrManager.Get());
            break;
        case ZoneType::Arena:
            engine::Log::Info("Open Arena");
            if (hub) hub->ActivateArenaMenu(true);
            break;
        case ZoneType::Portal:
            PortalHandling();
            break;
    }
}

namespace {

// The dialogue chain of a closed portal: the pad, then terminals 0 to 4, one box each.
void PortalDialogue(engine::Transform* pad, int box) {
    constexpr int lastBox = 7;
    if (box > lastBox) {
        NarrativeManager::EndDialogue();
        return;
    }
    engine::Transform* target = pad;
    // PortalHandling starts at box 2, which is shown at the pad. Boxes 3 to 7 map to terminals 0
    // to 4, so box 5 asks for Terminal(2), and box 8 ends the dialogue.
    if (box > 2) {
        const PortalManager* portal = PortalManager::Instance();
        const PortalActivator* terminal = portal ? portal->Terminal(box - 3) : nullptr;
        target = terminal ? terminal->transform() : nullptr;
    }
    // The callback runs later, so it holds a handle instead of the raw pointer and looks the pad
    // up again at that time.
    const engine::Handle<engine::Transform> padHandle(pad);
    NarrativeManager::Dialogue(target, "PORTAL__" + std::to_string(box),
                               [padHandle, box] { PortalDialogue(padHandle.Get(), box + 1); });
}

}  // namespace

void ZoneTrigger::PortalHandling() {
    WorldsManager* worlds = WorldsManager::Instance();
    // Only the key's presence counts; its stored value is not read.
    if (Prefs().HasKey(WorldUnlockedKey(_worldToGo))) {
        if (worlds) worlds->TeleportToWorld(_worldToGo);
        return;
    }
    // With no WorldsManager the current world is unknown and the dialogue still plays.
    if (worlds && worlds->currentWorld != WorldType::Earth) return;
    PortalDialogue(transform(), 2);
}
