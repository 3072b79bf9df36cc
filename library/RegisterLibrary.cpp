/*
 * Registers four component types with the engine's component registry, each under a string name.
 */
#include "library/RegisterLibrary.h"

#include "engine/content/Registry.h"
#include "library/helpers/CanvasHelper.h"
#include "library/tools/lights/LightParameter.h"
#include "library/tools/physics/GravityModifier.h"
#include "library/tools/physics/Magnet.h"

namespace TolvaneLibrary {

void RegisterLibraryComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // Content finds a component by this string, so it must stay the same even if the class is
    // renamed.
    registry.Register<Tools::Physics::Magnet>("Magnet");
    registry.Register<Tools::Physics::GravityModifier>("GravityModifier");
    registry.Register<Tools::Lights::LightParameter>("LightParameter");
    registry.Register<Helpers::CanvasHelper>("CanvasHelper");
}

}  // namespace TolvaneLibrary
