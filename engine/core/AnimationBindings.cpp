/*
 * Holds one program-wide table of setters by property name, created on first use so registration
 * can run during static initialisation.
 */
#include "engine/core/AnimationBindings.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, AnimationBindings::Setter, std::less<>>& Bindings() {
    static std::map<std::string, AnimationBindings::Setter, std::less<>> bindings;
    return bindings;
}

}  // namespace

void AnimationBindings::Register(const std::string& propertyName, Setter setter) {
    Bindings()[propertyName] = std::move(setter);
}

const AnimationBindings::Setter* AnimationBindings::Find(const std::string& propertyName) {
    const auto it = Bindings().find(propertyName);
    // A name registered with an empty function gives null, like an unknown name.
    return it == Bindings().end() || !it->second ? nullptr : &it->second;
}

}  // namespace engine
