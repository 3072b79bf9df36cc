/*
 * Provides a linear easing that returns its input unchanged, without clamping.
 */
#pragma once

namespace TolvaneLibrary::Core::EasingTools {

class Easing {
public:
    static float EaseLinear(float x) { return x; }
};

}  // namespace TolvaneLibrary::Core::EasingTools
