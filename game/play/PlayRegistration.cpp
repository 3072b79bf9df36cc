/*
 * Names three physics layers, then ties the name of each play component to its C++ type in the
 * engine's registry. A new component needs two things here: the header that declares it and a
 * Register line. All of this happens in one function, which must run before content that uses
 * these names is loaded.
 */
#include "game/play/NightModeManager.h"
#include "game/play/NightTrigger.h"
#include "game/play/PowerUpObject.h"
#include "game/play/PlayRegistration.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "game/play/AttackRange.h"
#include "game/play/CamChangeTrigger.h"
#include "game/play/CameraController.h"
#include "game/play/ClickDetector.h"
#include "game/play/ColorEditor.h"
#include "game/play/DamageArea.h"
#include "game/play/Destroy.h"
#include "game/play/DestroyIfNotInView.h"
#include "game/play/DistributeObjects.h"
#include "game/play/DynamicVerticalLayout.h"
#include "game/play/Explosive.h"
#include "game/play/FloatingText.h"
#include "game/play/Legs.h"
#include "game/play/LookAtCamera.h"
#include "game/play/MiniBot.h"
#include "game/play/MiniMap.h"
#include "game/play/MiniRobotsManager.h"
#include "game/play/MovementController.h"
#include "game/play/ObjectDistraction.h"
#include "game/play/ObjectPooler.h"
#include "game/play/OffScreenOptimizer.h"
#include "game/play/PlayerStates.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/PropsManager.h"
#include "game/play/Pulsator.h"
#include "game/play/RatAi.h"
#include "game/play/RatSpawner.h"
#include "game/play/RatsManager.h"
#include "game/play/RobotController.h"
#include "game/play/RobotsManager.h"
#include "game/play/Rotator.h"
#include "game/play/TimeWaiter.h"
#include "game/play/Trigger.h"
#include "game/play/WeaponManager.h"

namespace {
// The collision rules in physics.json go by layer number, so a new value for the shots or camera
// zones has to be changed there as well. The three numbers must stay distinct, or two names would
// land on one layer.
constexpr int kShotsLayer = 8;
constexpr int kCamZonesLayer = 9;
constexpr int kObstaclesLayer = 10;
}  // namespace

void RegisterPlayComponents() {
    // Every shot's layer; content/settings/physics.json keeps shots from meeting shots by its number.
    engine::LayerMask::SetLayerName(kShotsLayer, "Shots");
    // The camera zones and the robot's probe, which meet nothing else (physics.json): zones the size of
    // an area would otherwise pair with everything that stands in them.
    engine::LayerMask::SetLayerName(kCamZonesLayer, "CamZones");
    // Solid props that come and go (barrels): the walkable surface leaves them out, their obstacles cut them out.
    engine::LayerMask::SetLayerName(kObstaclesLayer, "Obstacles");
    // Bound by reference, so that the registrations go into the shared registry and not into a
    // local copy.
    auto& r = engine::ComponentRegistry::Instance();
    // The string is the key and the template argument is the type behind it. The two are
    // independent: a class can be renamed in code while its string stays, and content written with
    // the old key still finds it.
    r.Register<PlayerStates>("PlayerStates");
    r.Register<CameraController>("CameraController");
    r.Register<CamChangeTrigger>("CamChangeTrigger");
    r.Register<LookAtCamera>("LookAtCamera");
    r.Register<MiniMap>("MiniMap");
    // Some headers bring in more than one component: no include above is named after this type,
    // PoolLifetime or the four leg types, yet each needs a line of its own.
    r.Register<MiniMapComponent>("MiniMapComponent");
    r.Register<RobotController>("RobotController");
    r.Register<MovementController>("MovementController");
    r.Register<LegTarget2>("LegTarget2");
    r.Register<ContinuousLegRotation>("ContinuousLegRotation");
    r.Register<LegTarget>("LegTarget");
    r.Register<LegRaycast>("LegRaycast");
    r.Register<RobotsManager>("RobotsManager");
    r.Register<ColorEditor>("ColorEditor");
    r.Register<ColorEditorIntro>("ColorEditorIntro");
    r.Register<RatAi>("RatAi");
    r.Register<AttackRange>("AttackRange");
    r.Register<WeaponManager>("WeaponManager");
    r.Register<Projectile>("Projectile");
    r.Register<FloatingText>("FloatingText");
    r.Register<PoolLifetime>("PoolLifetime");
    r.Register<RatSpawner>("RatSpawner");
    r.Register<RatsManager>("RatsManager");
    r.Register<TimeWaiter>("TimeWaiter");
    r.Register<OffScreenOptimizer>("OffScreenOptimizer");
    r.Register<PropsManager>("PropsManager");
    r.Register<DestroyIfNotInView>("DestroyIfNotInView");
    r.Register<Explosive>("Explosive");
    r.Register<DamageArea>("DamageArea");
    // Registration covers the type alone. The names of its fields come from the class's own
    // Reflect, here "fractions".
    r.Register<ObjectDistraction>("ObjectDistraction");
    r.Register<Destroy>("Destroy");
    r.Register<Trigger>("Trigger");
    r.Register<Rotator>("Rotator");
    r.Register<Pulsator>("Pulsator");
    r.Register<DynamicVerticalLayout>("DynamicVerticalLayout");
    r.Register<ClickDetector>("ClickDetector");
    // The nested Pool struct is not registered, since it is no component: its values are reached
    // through the pooler's "pools" field.
    r.Register<ObjectPooler>("ObjectPooler");
    r.Register<DistributeObjects>("DistributeObjects");
    r.Register<MiniBot>("MiniBot");
    r.Register<MiniRobotsManager>("MiniRobotsManager");
    r.Register<PowerUpObject>("PowerUpObject");
    r.Register<NightModeManager>("NightModeManager");
    r.Register<NightTrigger>("NightTrigger");
}
