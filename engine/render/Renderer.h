#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FrameBuilder.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiFonts.h"
#include "engine/render/UiMeshBuilder.h"

struct ImGuiContext;

namespace engine {

class Window;
class RenderSystem;

struct RendererOptions {
    FontOptions fonts;
    std::vector<SpriteDef> sprites;
    int iconSize = 64;
    int shadowMapSize = 512;   // texels along a side of each of the sun's shadow cascades; 0: no shadows
    bool softShadows = false;  // four filtered taps per lookup instead of one
    int antiAliasing = 0;      // samples per pixel of the window's views (0: none)
};

// The OpenGL renderer: lit instanced meshes with the sun's cascaded shadows, fog and a sky gradient, line
// ribbons, particles, a post pass (depth of field, night vision), render textures and the interface
// through Dear ImGui's OpenGL backend.
// Needs the window's GL context current; everything CPU-side lives in FrameBuilder and UiMeshBuilder.
// A window frame: window.PollEvents -> runtime.Step -> Render(render system, interface lists)
// -> Screenshot (optional) -> Present.
class Renderer {
public:
    static std::unique_ptr<Renderer> Create(Window& window, const RendererOptions& options, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds and draws one frame of the scene and the interface into the back buffer.
    void Render(const SceneInput& scene, std::span<const UiDrawList> ui);
    // The same for the runtime's render system (gathers its cameras, renderers, lights and volumes);
    // also keeps the system's screen size in step with the window.
    void Render(RenderSystem& scene, std::span<const UiDrawList> ui);
    // Draws a frame already built (used by Render; tests drive it directly).
    void Draw(const FramePacket& packet, std::span<const UiDrawList> ui);
    void Present();
    // Writes the back buffer as PNG; call after Render and before Present. False (and a log line) on failure.
    bool Screenshot(const std::string& path);
    // The shadow map's size (0: no shadows) and filter; false (and a log line) if the program failed.
    bool SetShadows(int mapSize, bool soft);
    // Multisampling of the window's views; a driver that refuses the samples gives fewer, down to
    // none, with a log line.
    void SetAntiAliasing(int samples);
    int Samples() const { return samples; }  // what the driver took (known after the first frame)

    int Width() const;
    int Height() const;
    const SpriteAtlas& Sprites() const { return sprites; }
    UiFonts& Fonts() { return fonts; }
    FrameBuilder& Builder() { return builder; }
    const FramePacket& LastFrame() const { return packet; }  // what the last Render drew

private:
    explicit Renderer(Window& window);
    bool Init(const RendererOptions& options, std::string& error);
    bool LinkMeshPrograms(bool soft, std::string& error);
    void AllocateShadowMaps(int cascades);
    void ShadowPass(const ShadowPacket& shadow);
    void SetShadowReceiving(unsigned program, const ShadowPacket& shadow);
    void DrawBatches(const std::vector<MeshBatch>& batches, size_t begin, size_t end, bool lowDetail);
    void DrawSky(const ViewPacket& view, const FramePacket& packet);
    void DrawView(const ViewPacket& view, const FramePacket& packet);
    void SetLighting(unsigned program, const ViewPacket& view, const FramePacket& packet);
    void PostPass(const ViewPacket& view, const FramePacket& packet);
    void EnsureSceneTarget(int width, int height);
    bool EnsureSampledSceneTarget(int width, int height);
    void DestroySampledTarget();
    void LogRefusedSamples(int wanted) const;
    struct Target;
    Target* RenderTextureTarget(int id, int width, int height);
    void DestroyTarget(Target& t);

    Window& window;
    UiFonts fonts;
    SpriteAtlas sprites;
    std::unique_ptr<UiMeshBuilder> ui;
    FrameBuilder builder;
    FramePacket packet;
    SceneInput gathered;
    const FramePacket* drawing = nullptr;
    ImGuiContext* imgui = nullptr;

    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    std::array<GpuMesh, 2 * kPrimitiveTypeCount> meshes{};  // full detail, then low detail
    unsigned instanceBuffer = 0;
    unsigned colorVao = 0, colorVbo = 0;
    unsigned postVao = 0;
    std::array<unsigned, 4> meshPrograms{};  // by shadowed and point-lit variant
    unsigned colorProgram = 0, postProgram = 0, shadowProgram = 0, skyProgram = 0;
    unsigned fontTexture = 0, spriteTexture = 0;

    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    Target scene;
    Target sampled;  // renderbuffers: the multisampled picture the post pass's target is resolved from
    unsigned shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    int shadowCascades = 1;  // the map holds a tile of shadowSize texels for each
    int samples = 0;
    bool softShadows = false;
    bool shadowReady = false;  // this frame's shadow map is drawn
    std::unordered_map<int, Target> targets;
};

}  // namespace engine
