/*
 * Holds the scene-wide look as static values that a SceneRenderSettings component overwrites when
 * it wakes. There is one shared set, so the last component to wake wins, and its values stay until
 * Reset or another write.
 */
#include "engine/scene/render/RenderSettings.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// These starting values are repeated in Reset and in the component's field defaults, so a change
// must be made in all three to keep them agreeing.
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogStartDistance = 0;
float RenderSettings::fogEndDistance = 300;
Color RenderSettings::ambientLight{0.2f, 0.2f, 0.2f, 1};
bool RenderSettings::sky = false;
Color RenderSettings::skyHorizonColor{0.62f, 0.74f, 0.86f, 1};
Color RenderSettings::skyZenithColor{0.25f, 0.45f, 0.8f, 1};
float RenderSettings::skyClouds = 0.4f;
bool RenderSettings::shadows = true;
float RenderSettings::shadowDistance = 60;
int RenderSettings::shadowCascades = 3;

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogStartDistance = 0;
    fogEndDistance = 300;
    ambientLight = {0.2f, 0.2f, 0.2f, 1};
    sky = false;
    skyHorizonColor = {0.62f, 0.74f, 0.86f, 1};
    skyZenithColor = {0.25f, 0.45f, 0.8f, 1};
    skyClouds = 0.4f;
    shadows = true;
    shadowDistance = 60;
    shadowCascades = 3;
}

void SceneRenderSettings::Awake() {
    // Every setting is written, so a field left at its default still replaces the value in force
    // before.
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::sky = sky;
    RenderSettings::skyHorizonColor = skyHorizonColor;
    RenderSettings::skyZenithColor = skyZenithColor;
    RenderSettings::skyClouds = Math::Clamp01(skyClouds);
    RenderSettings::shadows = shadows;
    RenderSettings::shadowDistance = shadowDistance;
    // Asking for 6 cascades applies 4, and 0 applies 1, each with a warning; the component's own
    // field keeps the number asked for.
    RenderSettings::shadowCascades = std::clamp(shadowCascades, 1, 4);
    if (RenderSettings::shadowCascades != shadowCascades) {
        Log::Warning("Render settings: " + std::to_string(shadowCascades) + " shadow cascades asked for; using " +
                     std::to_string(RenderSettings::shadowCascades));
    }
}

}  // namespace engine
