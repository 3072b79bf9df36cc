#include "game/play/PlayRegistration.h"

#include "engine/content/Registry.h"
#include "game/play/CamChangeTrigger.h"
#include "game/play/CameraController.h"
#include "game/play/LookAtCamera.h"
#include "game/play/MiniMap.h"
#include "game/play/PlayerStates.h"

void RegisterPlayComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Register<PlayerStates>("PlayerStates");
    r.Register<CameraController>("CameraController");
    r.Register<CamChangeTrigger>("CamChangeTrigger");
    r.Register<LookAtCamera>("LookAtCamera");
    r.Register<MiniMap>("MiniMap");
    r.Register<MiniMapComponent>("MiniMapComponent");
}
