#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Scene-wide look: linear fog and the ambient light. Game code sets these directly.
class RenderSettings {
public:
    static bool fog;
    static Color fogColor;
    static float fogStartDistance;
    static float fogEndDistance;
    static Color ambientLight;

    static void Reset();  // the defaults (fog off)
};

// Applies a scene's render settings when it is created, so content can set fog and ambient light.
class SceneRenderSettings final : public Component {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};

    template <class V>
    void Reflect(V& v) {
        v("fog", fog);
        v("fogColor", fogColor);
        v("fogStartDistance", fogStartDistance);
        v("fogEndDistance", fogEndDistance);
        v("ambientLight", ambientLight);
    }

    void Awake() override;
};

}  // namespace engine
