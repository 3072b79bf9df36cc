/*
 * Calls the registration functions of the engine modules, the helper library and the game's own
 * modules in one fixed sequence, keeping no state of its own.
 */
#include "game/RegisterGame.h"

#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/navigation/NavigationComponents.h"
#include "engine/scene/physics/RegisterPhysics.h"
#include "engine/scene/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "game/play/PlayRegistration.h"
#include "game/state/StateRegistration.h"
#include "game/state/services/RegisterServices.h"
#include "game/ui/UiRegistration.h"
#include "game/world/WorldRegistration.h"
#include "library/RegisterLibrary.h"

// Types reach the game only through the calls listed here, so a new module needs its own line.
void RegisterGameTypes() {
    engine::RegisterPhysicsComponents();
    engine::RegisterNavigationComponents();
    engine::RegisterRenderComponents();
    engine::RegisterMediaComponents();
    engine::RegisterUiComponents();
    TolvaneLibrary::RegisterLibraryComponents();
    RegisterStateAssets();
    RegisterServiceComponents();
    RegisterPlayComponents();
    RegisterWorldComponents();
    RegisterMenuComponents();
}
