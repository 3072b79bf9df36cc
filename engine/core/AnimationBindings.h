#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Properties beyond the transform that animation curves may drive, by name. Modules above this one
// (the interface's alpha, colour, fill, anchors...) register theirs; scalars read the key's x.
class AnimationBindings {
public:
    using Setter = std::function<void(GameObject& target, const Vector3& value)>;
    static void Register(const std::string& propertyName, Setter setter);
    // Stays valid for the program's life: registering a name again replaces the setter in place.
    static const Setter* Find(const std::string& propertyName);
};

}  // namespace engine
