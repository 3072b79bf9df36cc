#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/render/Gradient.h"
#include "engine/ui/Graphic.h"
#include "game/world/PortalActivator.h"
#include "game/world/WorldType.h"
#include "library/core/MonoSingleton.h"

// Counts the repaired terminals of a world portal, colours their power lines and opens the portal for
// good once enough of them run.
class PortalManager : public TolvaneLibrary::Core::MonoSingleton<PortalManager> {
public:
    std::vector<engine::Handle<PortalActivator>> portalActivators;
    int portalActivated = 0;
    int portalToActivated = 0;
    engine::Handle<engine::GameObject> Canva;
    engine::Handle<engine::GameObject> Barrier;
    engine::Handle<engine::GameObject> Plasma;
    engine::Handle<engine::Text> uiText;
    engine::Gradient activatedLineColor;
    WorldType worldToUnlock = WorldType::Ocean;
    bool isPortalActivated = false;

    template <class V>
    void Reflect(V& v) {
        v("portalActivators", portalActivators);
        v("portalActivated", portalActivated);
        v("portalToActivated", portalToActivated);
        v("Canva", Canva);
        v("Barrier", Barrier);
        v("Plasma", Plasma);
        v("uiText", uiText);
        v("activatedLineColor", activatedLineColor);
        v("worldToUnlock", worldToUnlock);
        v("isPortalActivated", isPortalActivated);
    }

    // Each world shows its own portal: the shown one is the instance its terminals and the control panel reach.
    void OnEnable() override { MonoSingleton::Awake(); }
    void Start() override;

    void CheckPortal();
    void UpdateUI();
    // Repairs every terminal at once (for scene events; no code calls it).
    void UnlockPortal();
    void ActivateLine(int /*index*/) {}

    // The terminal at that place in `portalActivators`, or null.
    PortalActivator* Terminal(int index) const;
    // The terminal whose `activatorIndex` is `activatorIndex`, or null: a ring past the first numbers its
    // terminals on, so their keys never meet the first ring's.
    PortalActivator* TerminalNumbered(int activatorIndex) const;
};
