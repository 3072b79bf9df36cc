#pragma once
#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/core/SlotList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/render/Bounds.h"
#include "engine/scene/render/Material.h"

namespace engine {

// What a camera clears before it draws: its background colour, only depth (it draws over the cameras
// before it), or nothing.
enum class CameraClearFlags : uint8_t { SolidColor, Depth, Nothing };

// A view of the scene: perspective or orthographic, drawn into the window or into a render texture
// (the minimap). Cameras draw in order of `depth`; render-texture cameras first.
class Camera final : public Behaviour {
public:
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = -1;        // layers drawn, one bit per layer
    float depth = 0;
    Handle<RenderTexture> targetTexture;

    template <class V>
    void Reflect(V& v) {
        v("orthographic", orthographic);
        v("fieldOfView", fieldOfView);
        v("orthographicSize", orthographicSize);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
        v("clearFlags", clearFlags);
        v("cullingMask", cullingMask);
        v("depth", depth);
        v("targetTexture", targetTexture);
    }

    void OnEnable() override;
    void OnDisable() override;

    ListSlot renderSlot;  // engine book-keeping

    // The main camera of the current runtime (tagged "MainCamera"), or nullptr.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    // Viewport: 0..1 from the bottom-left, z = distance along the view. Screen: pixels, bottom-left.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // True when the box is at least partly inside the view.
    bool IsVisible(const Bounds& bounds) const;
};

}  // namespace engine
