/*
 * Sets the object's constant force once at start, with only a y part, either from the world's
 * gravity or from the given factor.
 */
#include "library/tools/physics/GravityModifier.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "library/core/SceneBindings.h"

namespace TolvaneLibrary::Tools::Physics {

void GravityModifier::Start() {
    using namespace TolvaneLibrary::Core;
    const ConstantForceBinding& binding = Bindings().constantForce;
    engine::Component* force = Find(binding.find, gameObject());
    if (!force || !binding.relativeForce.set) {
        engine::Log::Error("GravityModifier on '" + name() + "' needs a constant-force component");
        return;
    }
    // A gravity of -9.81 gives a factor of 9.81, which replaces the configured one.
    if (isFloating) gravityFactor = -WorldGravity().y;
    binding.relativeForce.set(*force, engine::Vector3(0, gravityFactor, 0));
}

}  // namespace TolvaneLibrary::Tools::Physics
