#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiDrawList.h"

struct ImDrawListSharedData;

namespace engine {

class UiFonts;

// Texture ids the generated commands refer to; the GL renderer fills them, headless runs use any
// distinct values.
struct UiTextures {
    ImTextureID font = nullptr;
    ImTextureID sprites = nullptr;
    // Sprite ids "rt:<name>" show a render texture (e.g. the minimap camera's picture).
    std::function<ImTextureID(std::string_view name, float& aspect)> renderTexture;
};

// Turns the interface's draw-command lists into Dear ImGui draw lists (vertices, indices, clip rects,
// textures) on the CPU, ready for the ImGui OpenGL backend. Each widget is emitted in its local units
// and then mapped by its transform, so rotation and scale apply to rects, images and text alike.
// Masks on overlays become scissor rects; on world-space canvases, whose masks are not upright on the
// screen, the triangles are cut to the mask in canvas units before they are projected.
class UiMeshBuilder {
public:
    UiMeshBuilder(UiFonts& fonts, const SpriteAtlas& sprites);
    ~UiMeshBuilder();
    UiMeshBuilder(const UiMeshBuilder&) = delete;
    UiMeshBuilder& operator=(const UiMeshBuilder&) = delete;

    void SetTextures(UiTextures textures) { this->textures = std::move(textures); }

    // framebuffer: output size in pixels. viewProjection: the camera's, for world-space canvases
    // (nullptr: world-space canvases are skipped); only canvases on a layer of `cullingMask` are drawn.
    // `worldOnly` leaves the overlays out (a render-texture camera's picture).
    void Build(std::span<const UiDrawList> lists, Vector2 framebuffer, const glm::mat4* viewProjection,
               uint32_t cullingMask = 0xFFFFFFFFu, bool worldOnly = false);

    ImDrawData* DrawData() { return &drawData; }
    int ListCount() const { return drawData.CmdListsCount; }
    int VertexCount() const { return drawData.TotalVtxCount; }
    int IndexCount() const { return drawData.TotalIdxCount; }

private:
    struct Mapping;
    void BuildList(const UiDrawList& list, ImDrawList& out, const Mapping& mapping);
    void EmitRect(ImDrawList& dl, const UiDrawCommand& cmd);
    void EmitImage(ImDrawList& dl, const UiDrawCommand& cmd);
    void EmitText(ImDrawList& dl, const UiDrawCommand& cmd);
    void EmitSlices(ImDrawList& dl, const UiRect& r, const UiRect& uv, const SpriteAtlas::Entry& e, bool tiled,
                    ImU32 col);
    ImDrawList& NextList();
    ImDrawList& Scratch();
    // The scratch list's triangles, cut to `clip` (canvas units) after `toCanvas`, projected into `dl`.
    void AppendClipped(ImDrawList& dl, const UiTransform2D& toCanvas, const UiRect& clip, const Mapping& mapping);

    UiFonts& fonts;
    const SpriteAtlas& sprites;
    UiTextures textures;
    std::unique_ptr<ImDrawListSharedData> shared;
    std::vector<std::unique_ptr<ImDrawList>> pool;
    std::vector<ImDrawList*> used;
    std::vector<const UiDrawList*> order;
    std::vector<ImVec2> polygon;
    std::unique_ptr<ImDrawList> scratch;
    std::vector<UiRect> worldClips;
    ImDrawData drawData;
};

}  // namespace engine
