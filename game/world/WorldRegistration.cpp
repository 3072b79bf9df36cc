/*
 * Ties type-name strings to C++ classes in two engine registries, one for components and one for
 * data assets. The functions keep nothing themselves: what they leave behind is the entries in
 * those shared registries. A new component needs its header included here and a line of its own in
 * the list, or content has no name to reach it by.
 */
#include "game/world/Breakables.h"
#include "game/world/WorldRegistration.h"

#include "engine/content/Registry.h"
#include "game/world/Area.h"
#include "game/world/ArenaManager.h"
#include "game/world/AreaManager.h"
#include "game/world/ArrowManager.h"
#include "game/world/AreaUnlock.h"
#include "game/world/BossManager.h"
#include "game/world/BossPortalTrigger.h"
#include "game/world/ArrowSafeZone.h"
#include "game/world/Collectables.h"
#include "game/world/DroppableResource.h"
#include "game/world/Mission.h"
#include "game/world/MissionManager.h"
#include "game/world/MissionObject.h"
#include "game/world/NarrativeManager.h"
#include "game/world/QuestManager.h"
#include "game/world/QuestButton.h"
#include "game/world/PortalActivator.h"
#include "game/world/PortalManager.h"
#include "game/world/SafeZone.h"
#include "game/world/SafeZoneUnlock.h"
#include "game/world/WorldsManager.h"
#include "game/world/TutoCollectable.h"
#include "game/world/TutorialManager.h"
#include "game/world/ZoneWallDestroy.h"
#include "game/world/FarmManager.h"
#include "game/world/UpgradeShopTrigger.h"
#include "game/world/ZoneTrigger.h"

void RegisterWorldComponents() {
    // Bound by reference so that the entries land in the shared registry; a copy would be lost on
    // return.
    auto& r = engine::ComponentRegistry::Instance();
    // The string is a separate literal, not derived from the class: renaming the class in C++
    // leaves the content's name intact, while changing the string breaks content that still uses
    // the old one.
    r.Register<Collectables>("Collectables");
    r.Register<CollectableItem>("CollectableItem");
    r.Register<SafeZone>("SafeZone");
    r.Register<ArrowSafeZone>("ArrowSafeZone");
    r.Register<ArrowManager>("ArrowManager");
    r.Register<AreaUnlock>("AreaUnlock");
    r.Register<SafeZoneUnlock>("SafeZoneUnlock");
    r.Register<DroppableResource>("DroppableResource");
    r.Register<Area>("Area");
    r.Register<AreaManager>("AreaManager");
    r.Register<ZoneWallDestroy>("ZoneWallDestroy");
    r.Register<NarrativeManager>("NarrativeManager");
    r.Register<QuestManager>("QuestManager");
    r.Register<ZoneTrigger>("ZoneTrigger");
    r.Register<UpgradeShopTrigger>("UpgradeShopTrigger");
    r.Register<FarmManager>("FarmManager");
    r.Register<MissionManager>("MissionManager");
    r.Register<MissionObject>("MissionObject");
    r.Register<QuestButton>("QuestButton");
    r.Register<Chest>("Chest");
    r.Register<Box>("Box");
    // Writes to the asset registry, not to r, so a caller that also runs RegisterWorldAssets
    // itself registers those names twice.
    RegisterWorldAssets();
    r.Register<WorldsManager>("WorldsManager");
    r.Register<BossPortalTrigger>("BossPortalTrigger");
    r.Register<BossManager>("BossManager");
    r.Register<PortalActivator>("PortalActivator");
    r.Register<PortalManager>("PortalManager");
    r.Register<ArenaManager>("ArenaManager");
    r.Register<TutorialManager>("TutorialManager");
    r.Register<TutoCollectable>("TutoCollectable");
}

void RegisterWorldAssets() {
    auto& assets = engine::AssetRegistry::Instance();
    assets.Register<MissionsData>("MissionsData");
    assets.Register<ArenaWaves>("ArenaWaves");
}
