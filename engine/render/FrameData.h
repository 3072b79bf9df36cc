#pragma once
// Plain draw data between the scene and the GL renderer. Built on the CPU (headless-testable),
// consumed by Renderer. No GL here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/scene/render/PrimitiveType.h"

namespace engine {

// ---- Scene input, gathered from components each frame ----

struct DrawItem {
    PrimitiveType mesh = PrimitiveType::Box;
    glm::mat4 model{1};
    Color color;
    Color emission{0, 0, 0, 1};
    uint32_t layer = 0;
};

struct LinePoint {
    Vector3 position{0};
    Color color;
    float width = 0.1f;
};

struct LineStrip {
    uint32_t first = 0;  // into SceneInput::linePoints
    uint32_t count = 0;
    uint32_t layer = 0;
    bool loop = false;
};

struct ParticleItem {
    Vector3 position{0};
    float size = 1;
    Color color;
    uint32_t layer = 0;
};

struct DirectionalLightData {
    Vector3 direction{0, -1, 0};  // where the light travels
    Color color{0, 0, 0, 1};      // colour x intensity
};

struct PointLightData {
    Vector3 position{0};
    Color color;  // colour x intensity
    float range = 10;
};

struct FogData {
    bool enabled = false;
    Color color{0.5f, 0.5f, 0.5f, 1};
    float start = 0;
    float end = 300;
};

// A vertical gradient behind perspective views that clear to a colour, with the sun's disc and soft
// clouds over it; the fog fades into the gradient.
struct SkyData {
    bool enabled = false;
    Color horizon{0.62f, 0.74f, 0.86f, 1};
    Color zenith{0.25f, 0.45f, 0.8f, 1};
    float clouds = 0;  // cover, 0..1
};

inline constexpr int kMaxShadowCascades = 4;

struct ShadowSettings {
    bool enabled = false;
    float distance = 60;  // metres from the main view's camera
    int cascades = 3;     // maps along the view, each nearer one finer (1..kMaxShadowCascades)
};

struct PostData {
    float nightVision = 0;   // 0..1 blend of the green grade
    bool depthOfField = false;
    float focusDistance = 10;
    float focusRange = 10;
};

enum class ClearMode : uint8_t { Color, Depth, None };

struct CameraItem {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees
    float orthographicSize = 5;   // half height
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    ClearMode clear = ClearMode::Color;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0;
    int targetTexture = 0;        // 0: the window; otherwise a render texture id
    int targetWidth = 0, targetHeight = 0;
    bool postProcessing = true;   // the window camera gets the post pass
};

// A render texture a camera draws into; the interface shows it as sprite "rt:<name>".
struct RenderTextureInfo {
    int id = 0;
    std::string name;
    int width = 256, height = 256;
};

struct SceneInput {
    std::vector<DrawItem> items;
    std::vector<LinePoint> linePoints;
    std::vector<LineStrip> lineStrips;
    std::vector<ParticleItem> particles;
    std::vector<CameraItem> cameras;
    DirectionalLightData sun;
    std::vector<PointLightData> pointLights;
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    FogData fog;
    SkyData sky;
    ShadowSettings shadows;
    PostData post;
    std::vector<RenderTextureInfo> renderTextures;

    void Clear();
};

// ---- Per-camera output, ready for the GPU ----

struct MeshInstance {
    glm::mat4 model;
    Color color;
    Color emission;
};

// A run of instances of one mesh drawn by one instanced call.
struct MeshBatch {
    PrimitiveType mesh = PrimitiveType::Box;
    uint32_t first = 0;
    uint32_t count = 0;
    bool transparent = false;
};

struct ColorVertex {
    Vector3 position{0};
    Color color;
    Vector2 uv{0};  // particles: -1..1 across the quad; lines: 0
};

inline constexpr int kMaxPointLights = 8;

struct ViewPacket {
    glm::mat4 view{1}, projection{1}, viewProjection{1};
    Vector3 cameraPosition{0};
    Color clearColor;
    ClearMode clear = ClearMode::Color;
    int targetTexture = 0;
    int width = 0, height = 0;
    bool postProcessing = true;
    bool sky = false;  // the sky gradient fills what the meshes leave uncovered
    bool lowDetail = false;  // round meshes with fewer facets (render textures: the minimap)
    float nearClip = 0.3f, farClip = 1000;
    uint32_t cullingMask = 0xFFFFFFFFu;         // layers drawn, world-space canvases included
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;             // opaque batches first, then transparent ones back to front
    std::vector<ColorVertex> lineVertices;      // triangles
    std::vector<ColorVertex> particleVertices;  // triangles
    uint32_t culled = 0;                        // items rejected by the frustum or the mask

    void Clear();
};

// One of the sun's depth pictures: an orthographic box along the sun around a stretch of the view's
// depth. It hands over to the next cascade at `end`, blending into it over the last `blend` metres.
struct ShadowCascade {
    glm::mat4 projection{1};      // the sun's view space -> this cascade's clip space
    glm::mat4 viewProjection{1};  // world -> this cascade's clip space
    float begin = 0, end = 0;     // view depth (metres along the camera's forward) it covers
    float blend = 0;
    float texelSize = 0;          // world size of one texel, for the receivers' offset
    uint32_t firstBatch = 0, batchCount = 0;  // its casters, in ShadowPacket::batches
};

// The sun's shadow over the main view's first `distance` metres: cascades nearest first, and the
// opaque instances that can throw shadow into each (an instance near a split is in both).
struct ShadowPacket {
    bool enabled = false;
    glm::mat4 lightView{1};  // world -> the sun's view space, shared by the cascades
    Vector3 origin{0};       // the main view's camera, where the covered distance is measured from
    Vector3 forward{0, 0, 1};
    float distance = 0;
    int cascadeCount = 0;
    std::array<ShadowCascade, kMaxShadowCascades> cascades{};
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;

    void Clear();
};

struct FramePacket {
    std::vector<ViewPacket> views;  // render-texture cameras first, then by camera depth
    int viewCount = 0;              // views in use (the vector keeps its buffers between frames)
    DirectionalLightData sun;
    std::vector<PointLightData> pointLights;  // at most kMaxPointLights, nearest the main view first
    Color ambient;
    FogData fog;
    SkyData sky;
    ShadowPacket shadow;  // received by the window views
    PostData post;
    std::vector<RenderTextureInfo> renderTextures;
};

}  // namespace engine
