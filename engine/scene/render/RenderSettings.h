#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Scene-wide look: linear fog, the ambient light, the sky behind perspective views and the sun's
// shadows. Game code sets these directly. With the sky on, fog fades things into the sky behind them
// rather than into the flat fog colour, so far ground meets the horizon without a seam.
class RenderSettings {
public:
    static bool fog;
    static Color fogColor;
    static float fogStartDistance;
    static float fogEndDistance;
    static Color ambientLight;
    static bool sky;
    static Color skyHorizonColor;
    static Color skyZenithColor;
    static float skyClouds;  // how much of the sky the clouds cover, 0..1
    static bool shadows;
    static float shadowDistance;  // metres from the view that the sun's shadow maps cover
    static int shadowCascades;    // maps that share that distance, 1..4, finer ones nearer the view

    static void Reset();  // the defaults (fog and sky off, shadows on)
};

// Applies a scene's render settings when it is created, so content can set the fog, light, sky and shadows.
class SceneRenderSettings final : public Component {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    bool sky = false;
    Color skyHorizonColor{0.62f, 0.74f, 0.86f, 1};
    Color skyZenithColor{0.25f, 0.45f, 0.8f, 1};
    float skyClouds = 0.4f;
    bool shadows = true;
    float shadowDistance = 60;
    int shadowCascades = 3;

    template <class V>
    void Reflect(V& v) {
        v("fog", fog);
        v("fogColor", fogColor);
        v("fogStartDistance", fogStartDistance);
        v("fogEndDistance", fogEndDistance);
        v("ambientLight", ambientLight);
        v("sky", sky);
        v("skyHorizonColor", skyHorizonColor);
        v("skyZenithColor", skyZenithColor);
        v("skyClouds", skyClouds);
        v("shadows", shadows);
        v("shadowDistance", shadowDistance);
        v("shadowCascades", shadowCascades);
    }

    void Awake() override;
};

}  // namespace engine
