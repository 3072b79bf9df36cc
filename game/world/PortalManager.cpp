/*
 * Derives the portal's state from its terminals' isRepair flags. CheckPortal does the work at
 * start and after each repair: it recounts, refreshes the look of repaired terminals, opens the
 * portal when the count suffices and updates the text. UnlockPortal reaches it indirectly, through
 * each terminal's Repair.
 */
#include "game/world/PortalManager.h"

#include <string>

#include "engine/core/Log.h"
#include "game/state/Prefs.h"
#include "game/world/PortalActivator.h"

void PortalManager::Start() { CheckPortal(); }

PortalActivator* PortalManager::Terminal(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= portalActivators.size()) return nullptr;
    return portalActivators[static_cast<size_t>(index)].Get();
}

PortalActivator* PortalManager::TerminalNumbered(int activatorIndex) const {
    for (const auto& handle : portalActivators)
        if (PortalActivator* terminal = handle.Get(); terminal && terminal->activatorIndex == activatorIndex)
            return terminal;
    return nullptr;
}

void PortalManager::CheckPortal() {
    // Counted afresh, so repeated calls do not add up.
    portalActivated = 0;
    for (const auto& handle : portalActivators) {
        PortalActivator* terminal = handle.Get();
        if (!terminal || !terminal->isRepair) continue;
        ++portalActivated;
        if (engine::LineRenderer* line = terminal->line.Get()) line->colorGradient = activatedLineColor;
        terminal->Activate();
    }
    // Once reached, the scene objects are switched again on each call, but the world key is
    // written just once.
    if (portalActivated >= portalToActivated) {
        const std::string key = WorldUnlockedKey(worldToUnlock);
        if (!Prefs().HasKey(key)) Prefs().SetInt(key, 1);
        if (Canva) Canva->SetActive(false);
        if (Barrier) Barrier->SetActive(false);
        if (Plasma) Plasma->SetActive(true);
        isPortalActivated = true;
    }
    UpdateUI();
}

void PortalManager::UpdateUI() {
    if (engine::Text* text = uiText.Get())
        text->SetText(std::to_string(portalActivated) + "/" + std::to_string(portalToActivated));
}

void PortalManager::UnlockPortal() {
    // Repaired terminals are skipped, as Repair would repeat its effects and mission steps.
    for (const auto& handle : portalActivators)
        if (PortalActivator* terminal = handle.Get(); terminal && !terminal->isRepair) terminal->Repair();
}
