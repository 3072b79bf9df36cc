/*
 * Turns lists of interface draw commands into ImGui vertex and index buffers for one frame. Build
 * sorts out which canvases are drawn and in what order, gives each one a pooled draw list and a
 * Mapping to pixels, and BuildList then walks the commands. The Emit methods write geometry in a
 * command's local units; BuildList afterwards moves the new vertices through the transform and the
 * mapping. Masked world-space commands take a detour through a scratch list, whose triangles are
 * cut in canvas units before projection. The lists share one ImDrawListSharedData, which Build
 * must fill before a list is reset or written.
 */
#include "engine/render/UiMeshBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiFonts.h"

namespace engine {

// How one canvas reaches the framebuffer: a plain scale for overlays, a full projection for
// world-space canvases.
struct UiMeshBuilder::Mapping {
    bool world = false;
    float sx = 1, sy = 1;
    glm::mat4 clipFromCanvas{1};
    Vector2 framebuffer{0};

    Vector2 ToScreen(Vector2 p) const {
        // Overlay: a 1920 wide canvas on a 960 pixel framebuffer has sx 0.5, so x 400 lands on
        // pixel 200.
        if (!world) return {p.x * sx, p.y * sy};
        const glm::vec4 clip = clipFromCanvas * glm::vec4(p.x, p.y, 0, 1);
        // Keeps the division finite for points at or behind the eye. Such points still land in the
        // wrong place, so BuildList tests InFront on the command's corners first.
        const float w = clip.w > 1e-6f ? clip.w : 1e-6f;
        // Clip space runs from -1 to 1 with y up, pixels from 0 with y down, hence the minus on y:
        // y/w of 1 gives row 0, and 0 gives the middle.
        return {(clip.x / w * 0.5f + 0.5f) * framebuffer.x, (0.5f - clip.y / w * 0.5f) * framebuffer.y};
    }
    bool InFront(Vector2 p) const {
        return !world || (clipFromCanvas * glm::vec4(p.x, p.y, 0, 1)).w > 1e-4f;
    }
};

namespace {

// Packs red into the lowest byte and alpha into the highest, the order ImGui uses by default.
// Channels are clamped first, so an overbright colour cannot spill into its neighbour; 0.5 becomes
// 128.
ImU32 ToU32(const Color& c) {
    auto ch = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

// Stands for "no limit": the edges of clip rects that must not cut, and the starting distance in
// RayToBorder.
constexpr float kHuge = 1e9f;

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Each glyph quad (four vertices from `first` on) takes the corner colours times its own colour.
void ShadeGlyphs(ImDrawList& dl, int first, const Color& c, const std::array<Color, 4>& corners) {
    const ImU32 shades[4] = {ToU32(Times(c, corners[0])), ToU32(Times(c, corners[1])), ToU32(Times(c, corners[2])),
                             ToU32(Times(c, corners[3]))};
    // Relies on text being four vertices per glyph with nothing else behind `first`. If no glyph
    // was added the loop does not run.
    for (int q = first; q + 3 < dl.VtxBuffer.Size; q += 4) {
        ImDrawVert* v = dl.VtxBuffer.Data + q;
        float cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) {
            cx += v[i].pos.x * 0.25f;
            cy += v[i].pos.y * 0.25f;
        }
        // Picks the corner by comparing each vertex with the quad's centre, y down: 0 top left, 1
        // top right, 2 bottom left, 3 bottom right. This needs upright quads, so it has to run
        // before the command's transform is applied.
        for (int i = 0; i < 4; ++i) v[i].col = shades[(v[i].pos.y > cy ? 2 : 0) + (v[i].pos.x > cx ? 1 : 0)];
    }
}

// Exit point of a ray from `pivot` (inside or on the border of [0,w]x[0,h], y up) at `degrees`.
ImVec2 RayToBorder(ImVec2 pivot, float degrees, float w, float h) {
    const float a = degrees * Math::Deg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    // The nearest border hit wins. From the centre of a 100x50 rect at 45 degrees, the right edge
    // is about 70.7 away and the top about 35.4, so the ray ends at (75, 50).
    float t = kHuge;
    if (dx > 1e-6f) t = std::min(t, (w - pivot.x) / dx);
    // The thresholds matter for pivots on the border. At 90 degrees the cosine comes out as a tiny
    // value, possibly negative; with pivot.x at 0 that would give a distance of 0 and collapse the
    // ray onto its pivot.
    if (dx < -1e-6f) t = std::min(t, -pivot.x / dx);
    if (dy > 1e-6f) t = std::min(t, (h - pivot.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -pivot.y / dy);
    if (t == kHuge) t = 0;
    return {pivot.x + dx * t, pivot.y + dy * t};
}

// One corner of a clipped polygon.
struct ClipVert {
    Vector2 pos;
    ImVec2 uv;
    ImVec4 col;
};

// Interpolates position, uv and colour alike; t 0 gives a, 1 gives b. It is used before
// projection, where these values still vary linearly along an edge.
ClipVert Mix(const ClipVert& a, const ClipVert& b, float t) {
    const ImVec4 c(a.col.x + (b.col.x - a.col.x) * t, a.col.y + (b.col.y - a.col.y) * t,
                   a.col.z + (b.col.z - a.col.z) * t, a.col.w + (b.col.w - a.col.w) * t);
    return {a.pos + (b.pos - a.pos) * t, ImVec2(a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t), c};
}

// Cuts a convex polygon to one side of an axis-aligned line (Sutherland-Hodgman): keeps the points
// where sign * (p[axis] - at) >= 0.
void ClipAgainst(std::vector<ClipVert>& poly, std::vector<ClipVert>& out, int axis, float at, float sign) {
    out.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
        const ClipVert& a = poly[i];
        const ClipVert& b = poly[(i + 1) % poly.size()];
        // Signed distances to the line, positive on the kept side. For an edge from 2 to 10 cut at
        // 8 with sign -1 they are 6 and -2, so the new corner sits at t = 6 / 8, which is 8.
        const float da = sign * (a.pos[axis] - at), db = sign * (b.pos[axis] - at);
        if (da >= 0) out.push_back(a);
        // The ends lie on different sides here, so da - db cannot be zero.
        if ((da >= 0) != (db >= 0)) out.push_back(Mix(a, b, da / (da - db)));
    }
    // The result ends up in `poly`, ready for the next cut, and `out` keeps the old storage for
    // reuse.
    poly.swap(out);
}

// Spans of [from, to) at most `tile` long, from `from` on (tile <= 0: one span); past a cap the
// spans grow, so a tiny sprite over a large image stays a bounded number of quads.
template <class F>
void ForEachTile(float from, float to, float tile, F&& each) {
    constexpr float kMaxTiles = 64;
    const float length = to - from;
    if (length <= 0) return;
    // With a length of 1000 and a tile of 5 there would be 200 spans, so the tile grows to 15.625.
    if (tile <= 0 || length / tile > kMaxTiles) tile = tile <= 0 ? length : length / kMaxTiles;
    // From 0 to 100 with a tile of 40 the spans are 0-40, 40-80 and 80-100. The full tile length
    // goes along so the caller can cut the uv of the short last one. The small margin avoids a
    // sliver from rounding.
    for (float a = from; a < to - 1e-4f; a += tile) each(a, std::min(a + tile, to), tile);
}

}  // namespace

// Fonts and sprites are kept by reference and must outlive the builder. The shared data is created
// here because the draw lists hold a pointer to it.
UiMeshBuilder::UiMeshBuilder(UiFonts& fonts, const SpriteAtlas& sprites)
    : fonts(fonts), sprites(sprites), shared(std::make_unique<ImDrawListSharedData>()) {}

// Defined here because the header only forward-declares ImDrawListSharedData, and destroying the
// unique_ptr needs the complete type.
UiMeshBuilder::~UiMeshBuilder() = default;

// Hands out the one scratch list, emptied, so the previous contents must already have been copied
// by AppendClipped. It gets an unlimited clip rect because its vertices are in local units, and
// the font texture because EmitRect relies on the current one.
ImDrawList& UiMeshBuilder::Scratch() {
    if (!scratch) scratch = std::make_unique<ImDrawList>(shared.get());
    scratch->_ResetForNewFrame();
    scratch->PushClipRect(ImVec2(-kHuge, -kHuge), ImVec2(kHuge, kHuge));
    scratch->PushTextureID(textures.font);
    return *scratch;
}

// Goes through the scratch commands one by one to keep their textures, and maps, cuts and projects
// each triangle on its own.
void UiMeshBuilder::AppendClipped(ImDrawList& dl, const UiTransform2D& toCanvas, const UiRect& clip,
                                  const Mapping& mapping) {
    std::vector<ClipVert> poly, spare;
    for (const ImDrawCmd& c : scratch->CmdBuffer) {
        if (c.ElemCount == 0) continue;
        dl.PushTextureID(c.TextureId);
        for (unsigned i = 0; i + 2 < c.ElemCount; i += 3) {
            poly.clear();
            for (unsigned k = 0; k < 3; ++k) {
                // Indices are relative to the command's vertex offset, so that offset has to be
                // added to reach the right vertex.
                const ImDrawVert& v =
                    scratch->VtxBuffer[static_cast<int>(c.VtxOffset + scratch->IdxBuffer[static_cast<int>(c.IdxOffset + i + k)])];
                // Colours are unpacked to floats so that gradients can be interpolated at the cut
                // edges.
                poly.push_back({toCanvas.Apply({v.pos.x, v.pos.y}), v.uv, ImGui::ColorConvertU32ToFloat4(v.col)});
            }
            // Left, right, top and bottom in turn. Each cut adds at most one corner to a convex
            // shape, so a triangle ends with seven at most.
            ClipAgainst(poly, spare, 0, clip.x, 1);
            ClipAgainst(poly, spare, 0, clip.x + clip.width, -1);
            ClipAgainst(poly, spare, 1, clip.y, 1);
            ClipAgainst(poly, spare, 1, clip.y + clip.height, -1);
            // Fewer than three corners means the triangle lies outside the mask.
            if (poly.size() < 3) continue;
            const int n = static_cast<int>(poly.size());
            dl.PrimReserve((n - 2) * 3, n);
            // Read after PrimReserve, which may start a new vertex offset and restart the
            // numbering when 16-bit indices run out. PrimWriteVtx then advances the counter, so
            // the value is saved first.
            const auto first = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
            for (const ClipVert& v : poly) {
                const Vector2 p = mapping.ToScreen(v.pos);
                dl.PrimWriteVtx(ImVec2(p.x, p.y), v.uv, ImGui::ColorConvertFloat4ToU32(v.col));
            }
            // A fan around the first corner, valid because the polygon is convex: five corners
            // give three triangles and nine indices.
            for (int k = 1; k + 1 < n; ++k) {
                dl.PrimWriteIdx(first);
                dl.PrimWriteIdx(static_cast<ImDrawIdx>(first + k));
                dl.PrimWriteIdx(static_cast<ImDrawIdx>(first + k + 1));
            }
        }
        dl.PopTextureID();
    }
}

// Lists are reused from frame to frame: `used` counts those taken in this build and the pool grows
// only when they run out. The pool owns them through pointers, so growing it does not move lists
// already handed out.
ImDrawList& UiMeshBuilder::NextList() {
    if (used.size() == pool.size()) pool.push_back(std::make_unique<ImDrawList>(shared.get()));
    ImDrawList* dl = pool[used.size()].get();
    used.push_back(dl);
    return *dl;
}

void UiMeshBuilder::Build(std::span<const UiDrawList> lists, Vector2 framebuffer, const glm::mat4* viewProjection,
                          uint32_t cullingMask, bool worldOnly) {
    // These values change with the fonts, textures and output size, so they are refreshed on each
    // build. The lists read them while they are reset and filled, for example the white pixel for
    // plain rects.
    ImFontAtlas& atlas = fonts.Atlas();
    atlas.TexID = textures.font;
    shared->Font = fonts.Font();
    shared->FontSize = fonts.Font() ? fonts.Font()->FontSize : 13.0f;
    shared->TexUvWhitePixel = atlas.TexUvWhitePixel;
    shared->TexUvLines = atlas.TexUvLines;
    shared->ClipRectFullscreen = ImVec4(0, 0, framebuffer.x, framebuffer.y);
    shared->InitialFlags = ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
    shared->CurveTessellationTol = 1.25f;
    // Setting this error rebuilds ImGui's circle tables, so it is skipped once the value is in
    // place.
    if (shared->CircleSegmentMaxError != 0.3f) shared->SetCircleTessellationMaxError(0.3f);

    // World-space canvases sit in the scene, under every overlay; far ones first.
    order.clear();
    for (const UiDrawList& list : lists) {
        // The bound on the layer comes before the shift, since shifting a 32-bit mask by 32 or
        // more is undefined. Layer 5 is drawn when the mask contains 0x20.
        if (list.mode == UiCanvasMode::ScreenOverlay ? !worldOnly
                                                     : viewProjection != nullptr && list.layer < 32 &&
                                                           ((cullingMask >> list.layer) & 1u) != 0)
            order.push_back(&list);
    }
    // Depth of the canvas origin, taken from clip w, which grows with distance under a perspective
    // projection. Dereferencing is fine because world-space lists enter `order` only with a
    // viewProjection.
    auto depthOf = [&](const UiDrawList* l) {
        return (*viewProjection * l->worldFromCanvas * glm::vec4(0, 0, 0, 1)).w;
    };
    // World-space lists come first, from far to near, then overlays by rising sortingOrder. The
    // sort is stable, so equal overlays keep the order of the input.
    std::stable_sort(order.begin(), order.end(), [&](const UiDrawList* a, const UiDrawList* b) {
        const bool wa = a->mode == UiCanvasMode::WorldSpace, wb = b->mode == UiCanvasMode::WorldSpace;
        if (wa != wb) return wa;
        if (wa) return depthOf(a) > depthOf(b);
        return a->sortingOrder < b->sortingOrder;
    });

    used.clear();
    for (const UiDrawList* list : order) {
        Mapping mapping;
        mapping.framebuffer = framebuffer;
        if (list->mode == UiCanvasMode::WorldSpace) {
            mapping.world = true;
            mapping.clipFromCanvas = *viewProjection * list->worldFromCanvas;
        } else {
            // The axes scale separately, so a canvas with another aspect is stretched to the
            // framebuffer. A zero canvas size falls back to a scale of 1 instead of dividing by
            // it.
            mapping.sx = list->canvasSize.x > 0 ? framebuffer.x / list->canvasSize.x : 1;
            mapping.sy = list->canvasSize.y > 0 ? framebuffer.y / list->canvasSize.y : 1;
        }
        BuildList(*list, NextList(), mapping);
    }

    // Clearing also zeroes the totals that the loop below adds to.
    drawData.Clear();
    drawData.Valid = true;
    drawData.CmdListsCount = static_cast<int>(used.size());
    // Points into `used`, so the draw data is valid until the next Build clears and refills that
    // vector.
    drawData.CmdLists = used.data();
    for (const ImDrawList* dl : used) {
        drawData.TotalVtxCount += dl->VtxBuffer.Size;
        drawData.TotalIdxCount += dl->IdxBuffer.Size;
    }
    drawData.DisplayPos = ImVec2(0, 0);
    drawData.DisplaySize = ImVec2(framebuffer.x, framebuffer.y);
    drawData.FramebufferScale = ImVec2(1, 1);
}

void UiMeshBuilder::BuildList(const UiDrawList& list, ImDrawList& dl, const Mapping& mapping) {
    dl._ResetForNewFrame();
    // The base clip rect and texture stay on their stacks for the whole list; commands push on top
    // of them and pop back to them.
    dl.PushClipRect(ImVec2(0, 0), ImVec2(mapping.framebuffer.x, mapping.framebuffer.y));
    dl.PushTextureID(textures.font);
    int clipDepth = 0;
    worldClips.clear();
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.kind == UiDrawKind::PushClip && mapping.world) {
            // World masks are kept in canvas units and emit nothing themselves. Each entry already
            // holds the intersection with those around it, so later code needs just the last one.
            UiRect c = cmd.rect;
            if (!worldClips.empty()) {  // nested masks clip to both
                const UiRect& o = worldClips.back();
                const float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
                const float x1 = std::min(c.x + c.width, o.x + o.width), y1 = std::min(c.y + c.height, o.y + o.height);
                // Masks covering x 0 to 100 and 80 to 200 leave 80 to 100, a width of 20. Disjoint
                // masks would give a negative width, which is held at 0.
                c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            worldClips.push_back(c);
            continue;
        }
        if (cmd.kind == UiDrawKind::PushClip) {
            const Vector2 a = mapping.ToScreen({cmd.rect.x, cmd.rect.y});
            const Vector2 b = mapping.ToScreen({cmd.rect.x + cmd.rect.width, cmd.rect.y + cmd.rect.height});
            // The final true intersects with the current clip rect, so nested overlay masks narrow
            // each other.
            dl.PushClipRect(ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)), ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)),
                            true);
            ++clipDepth;
            continue;
        }
        if (cmd.kind == UiDrawKind::PopClip) {
            if (mapping.world) {
                // A pop without a matching push is ignored; on overlays clipDepth does the same
                // and so protects the base clip rect.
                if (!worldClips.empty()) worldClips.pop_back();
            } else if (clipDepth > 0) {
                dl.PopClipRect();
                --clipDepth;
            }
            continue;
        }
        if (cmd.color.a <= 0 && cmd.colorRuns.empty()) continue;
        if (mapping.world) {
            const UiRect& r = cmd.rect;
            // One corner too close to the eye or behind it drops the whole command. Dividing by
            // such a w would throw vertices across the screen.
            const bool front = mapping.InFront(cmd.transform.Apply({r.x, r.y})) &&
                               mapping.InFront(cmd.transform.Apply({r.x + r.width, r.y})) &&
                               mapping.InFront(cmd.transform.Apply({r.x, r.y + r.height})) &&
                               mapping.InFront(cmd.transform.Apply({r.x + r.width, r.y + r.height}));
            if (!front) continue;
        }
        const bool clipped = mapping.world && !worldClips.empty();
        ImDrawList& out = clipped ? Scratch() : dl;
        // Remembers where this command's vertices start, so that the mapping below does not move
        // earlier ones a second time.
        const int first = out.VtxBuffer.Size;
        switch (cmd.kind) {
            case UiDrawKind::Rect: EmitRect(out, cmd); break;
            case UiDrawKind::Image: EmitImage(out, cmd); break;
            case UiDrawKind::Text: EmitText(out, cmd); break;
            default: break;
        }
        if (clipped) {
            // AppendClipped applies the transform and the projection itself, so the in-place
            // mapping below must be skipped.
            AppendClipped(dl, cmd.transform, worldClips.back(), mapping);
            continue;
        }
        // Local units are already pixels in this case, so the vertices can stay as they are.
        const bool identity = cmd.transform == UiTransform2D{} && !mapping.world && mapping.sx == 1 && mapping.sy == 1;
        if (identity) continue;
        for (int i = first; i < dl.VtxBuffer.Size; ++i) {
            ImVec2& p = dl.VtxBuffer.Data[i].pos;
            const Vector2 s = mapping.ToScreen(cmd.transform.Apply({p.x, p.y}));
            p = ImVec2(s.x, s.y);
        }
    }
    while (clipDepth-- > 0) dl.PopClipRect();
    dl.PopTextureID();
    // Popping state can leave an empty command at the end, which this removes.
    dl._PopUnusedDrawCmd();
}

// PrimRect samples the white pixel of the font atlas, so the font texture must be current.
void UiMeshBuilder::EmitRect(ImDrawList& dl, const UiDrawCommand& cmd) {
    const UiRect& r = cmd.rect;
    dl.PrimReserve(6, 4);
    dl.PrimRect(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), ToU32(cmd.color));
}

void UiMeshBuilder::EmitImage(ImDrawList& dl, const UiDrawCommand& cmd) {
    if (cmd.sprite.empty()) {  // an image without a sprite is a plain tinted rectangle
        if (cmd.fillMethod == UiFillMethod::None || cmd.fillAmount >= 1) {
            EmitRect(dl, cmd);
            return;
        }
    }
    ImTextureID texture = textures.sprites;
    UiRect base{0, 0, 1, 1};
    float aspect = 1;
    const SpriteAtlas::Entry* entry = nullptr;
    if (cmd.sprite.empty()) {
        texture = textures.font;
        // A zero-size uv rect makes each corner sample the white pixel, so a partly filled image
        // without a sprite can share the code below.
        base = {shared->TexUvWhitePixel.x, shared->TexUvWhitePixel.y, 0, 0};
    } else if (cmd.sprite.rfind("rt:", 0) == 0) {
        // The lookup gets the name without "rt:" and may write the picture's aspect. With no
        // callback or a null result, the id is resolved as an atlas sprite instead.
        ImTextureID rt = textures.renderTexture ? textures.renderTexture(std::string_view(cmd.sprite).substr(3), aspect)
                                                : nullptr;
        if (rt != nullptr) {
            texture = rt;
            // The negative height flips the picture: the top of the rect samples v 1 and the
            // bottom v 0.
            base = {0, 1, 1, -1};  // GL textures are stored bottom row first
        } else {
            entry = &sprites.Resolve(cmd.sprite);
        }
    } else {
        entry = &sprites.Resolve(cmd.sprite);
    }
    if (entry) {
        base = entry->uv;
        aspect = entry->aspect;
    }
    // Slicing needs an atlas entry and no fill. A sliced sprite without borders takes the
    // single-quad path below, while a tiled one is repeated even without borders.
    const bool slices = entry && cmd.fillMethod == UiFillMethod::None &&
                        (cmd.imageType == UiImageType::Tiled ||
                         (cmd.imageType == UiImageType::Sliced && entry->border.Any()));
    if (slices) {
        if (cmd.rect.width <= 0 || cmd.rect.height <= 0) return;
        dl.PushTextureID(texture);
        EmitSlices(dl, cmd.rect, base, *entry, cmd.imageType == UiImageType::Tiled, ToU32(cmd.color));
        dl.PopTextureID();
        return;
    }

    UiRect r = cmd.rect;
    // Shrinks the longer side and centres the result. A 200x100 rect with aspect 1 becomes 100
    // wide and moves 50 to the right.
    if (cmd.preserveAspect && r.width > 0 && r.height > 0 && aspect > 0) {
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // Also guards uvAt, which divides by the width and height.
    if (r.width <= 0 || r.height <= 0) return;
    const UiRect sub = cmd.uv;
    // Local point -> atlas uv, through the command's sub-rectangle of the sprite.
    auto uvAt = [&](float x, float y) {
        const float fu = sub.x + (x - r.x) / r.width * sub.width;
        const float fv = sub.y + (y - r.y) / r.height * sub.height;
        return ImVec2(base.x + fu * base.width, base.y + fv * base.height);
    };

    const float fill = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
    const ImU32 col = ToU32(cmd.color);
    dl.PushTextureID(texture);
    polygon.clear();
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    switch (cmd.fillMethod) {
        case UiFillMethod::None: break;
        case UiFillMethod::Horizontal:
            // The uvs are still measured against the full rect, so a fill cuts the picture and
            // does not squeeze it. At 200 wide and a fill of 0.25, origin 1 keeps the rightmost 50
            // units.
            if (cmd.fillOrigin == 1) x0 = x1 - r.width * fill; else x1 = x0 + r.width * fill;
            break;
        case UiFillMethod::Vertical:
            // y points down: origin 1 hangs from the top edge, other origins grow up from the
            // bottom.
            if (cmd.fillOrigin == 1) y1 = y0 + r.height * fill; else y0 = y1 - r.height * fill;
            break;
        case UiFillMethod::Radial90:
        case UiFillMethod::Radial180:
        case UiFillMethod::Radial360: {
            // Work in y-up rectangle units, then flip into local units.
            const float w = r.width, h = r.height;
            ImVec2 pivot;
            float low = 0, total = 360;
            const int o = std::clamp(cmd.fillOrigin, 0, 3);
            if (cmd.fillMethod == UiFillMethod::Radial90) {
                // Angles are in degrees, counterclockwise from the right. Origins 0 to 3 are the
                // bottom left, top left, top right and bottom right corners; `low` is where the
                // quarter turn that faces into the rect begins.
                constexpr float lows[] = {0, -90, 180, 90};
                const ImVec2 pivots[] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
                pivot = pivots[o];
                low = lows[o];
                total = 90;
            } else if (cmd.fillMethod == UiFillMethod::Radial180) {
                constexpr float lows[] = {0, -90, 180, 90};
                // Here the pivots are the middles of the bottom, left, top and right edges, with
                // half a turn facing inwards.
                const ImVec2 pivots[] = {{w / 2, 0}, {0, h / 2}, {w / 2, h}, {w, h / 2}};
                pivot = pivots[o];
                low = lows[o];
                total = 180;
            } else {
                constexpr float starts[] = {-90, 0, 90, 180};
                pivot = ImVec2(w / 2, h / 2);
                low = starts[o];
            }
            const float dir = cmd.fillClockwise ? -1.0f : 1.0f;
            // A clockwise quarter or half fan starts at the far end of its range and runs back. A
            // full turn has no far end, so its start stays put.
            const float start = (cmd.fillClockwise && total < 360) ? low + total : low;
            const float sweep = total * fill;
            if (sweep <= 0) break;
            // Holds the start, at most four corners and the end, so six of the eight slots are
            // used at most.
            float steps[8];
            int n = 0;
            steps[n++] = 0;
            const ImVec2 corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            for (const ImVec2& c : corners) {
                const float dx = c.x - pivot.x, dy = c.y - pivot.y;
                // A corner that coincides with the pivot has no direction.
                if (dx * dx + dy * dy < 1e-8f) continue;
                float s = dir * (std::atan2(dy, dx) * Math::Rad2Deg - start);
                // Distance in degrees from the start along the fill direction, wrapped to 0 up to
                // 360: -90 becomes 270.
                s = std::fmod(std::fmod(s, 360.0f) + 360.0f, 360.0f);
                // Corners strictly inside the sweep become outline points; without them the edge
                // would cut straight across. A full quarter fan on a square keeps just the far
                // corner at 45, giving steps 0, 45 and 90.
                if (s > 1e-4f && s < sweep - 1e-4f) steps[n++] = s;
            }
            // Corners were found in rect order, not sweep order. The leading 0 is already in
            // place, and the sweep added next exceeds them all.
            std::sort(steps + 1, steps + n);
            steps[n++] = sweep;
            // The pivot goes first because the triangles below fan out from it.
            polygon.push_back(pivot);
            for (int i = 0; i < n; ++i) polygon.push_back(RayToBorder(pivot, start + dir * steps[i], w, h));
            for (ImVec2& p : polygon) p = ImVec2(r.x + p.x, r.y + h - p.y);
            break;
        }
    }

    if (cmd.fillMethod == UiFillMethod::None || cmd.fillMethod == UiFillMethod::Horizontal ||
        cmd.fillMethod == UiFillMethod::Vertical) {
        if (x1 > x0 && y1 > y0) {
            dl.PrimReserve(6, 4);
            dl.PrimRectUV(ImVec2(x0, y0), ImVec2(x1, y1), uvAt(x0, y0), uvAt(x1, y1), col);
        }
    } else if (polygon.size() >= 3) {
        const int count = static_cast<int>(polygon.size());
        dl.PrimReserve((count - 2) * 3, count);
        const auto base0 = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
        for (const ImVec2& p : polygon) dl.PrimWriteVtx(p, uvAt(p.x, p.y), col);
        for (int i = 1; i + 1 < count; ++i) {
            dl.PrimWriteIdx(base0);
            dl.PrimWriteIdx(static_cast<ImDrawIdx>(base0 + i));
            dl.PrimWriteIdx(static_cast<ImDrawIdx>(base0 + i + 1));
        }
    }
    dl.PopTextureID();
}

// Draws the sprite as a 3x3 grid: fixed corners, with edges and centre stretched or repeated.
// Cells without area add no quads, as ForEachTile gives no spans for them.
void UiMeshBuilder::EmitSlices(ImDrawList& dl, const UiRect& r, const UiRect& uv, const SpriteAtlas::Entry& e,
                               bool tiled, ImU32 col) {
    const SpriteBorder& b = e.border;
    // Borders wider than the rect shrink alike, so the corners meet instead of overlapping.
    const float kx = b.left + b.right > r.width ? r.width / (b.left + b.right) : 1;
    // Borders of 20 and 20 in a height of 30 scale by 0.75 and become 15 each.
    const float ky = b.top + b.bottom > r.height ? r.height / (b.top + b.bottom) : 1;
    // Three columns and three rows, y down: the image's edges, then the sprite's.
    const float xs[4] = {r.x, r.x + b.left * kx, r.x + r.width - b.right * kx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.top * ky, r.y + r.height - b.bottom * ky, r.y + r.height};
    const float px = std::max(e.pixels.x, 1.0f), py = std::max(e.pixels.y, 1.0f);
    // The cuts in the texture use the unscaled borders, so shrunken corners still show their whole
    // artwork. A 64 pixel wide sprite with borders of 16 is cut at a quarter and three quarters.
    const float us[4] = {uv.x, uv.x + uv.width * b.left / px, uv.x + uv.width * (1 - b.right / px), uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uv.height * b.top / py, uv.y + uv.height * (1 - b.bottom / py), uv.y + uv.height};
    // Tiled images repeat the middle column and row at the sprite's size; sliced ones stretch them.
    const float tileW = tiled ? px - b.left - b.right : 0, tileH = tiled ? py - b.top - b.bottom : 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float u0 = us[column], u1 = us[column + 1], v0 = vs[row], v1 = vs[row + 1];
            // Columns run left to right; rows from the bottom up, so a cut tile is the top one.
            ForEachTile(xs[column], xs[column + 1], column == 1 ? tileW : 0, [&](float x0, float x1, float tw) {
                // A cut tile shows just its part of the texture: 8 units of a 32 unit tile use a
                // quarter of the column's uv. Unrepeated columns have tw equal to the span and use
                // all of it.
                const float cu1 = u0 + (u1 - u0) * (x1 - x0) / tw;
                const float y0 = ys[row], y1 = ys[row + 1];
                ForEachTile(0, y1 - y0, row == 1 ? tileH : 0, [&](float d0, float d1, float th) {
                    // d0 and d1 measure up from the bottom of the row, so a short tile keeps the
                    // bottom of the texture and loses the top.
                    const float cv0 = v1 - (v1 - v0) * (d1 - d0) / th;
                    dl.PrimReserve(6, 4);
                    dl.PrimRectUV(ImVec2(x0, y1 - d1), ImVec2(x1, y1 - d0), ImVec2(u0, cv0), ImVec2(cu1, v1), col);
                });
            });
        }
    }
}

// Splits the text into lines, places the block, then draws each line in pieces of one colour.
// Positions are local, as in the other Emit methods.
void UiMeshBuilder::EmitText(ImDrawList& dl, const UiDrawCommand& cmd) {
    const ImFont* font = fonts.Font(cmd.font);
    if (font == nullptr || cmd.text.empty() || cmd.fontSize <= 0) return;
    const float size = cmd.fontSize;
    const float scale = size / font->FontSize;
    const char* const begin = cmd.text.data();
    const char* const end = begin + cmd.text.size();
    const UiRect& r = cmd.rect;

    struct Line {
        const char* b;
        const char* e;
    };
    std::vector<Line> lines;
    // The test is s <= end so that text ending in a newline gets a last empty line: "a\n" gives
    // "a" and "". The break below ends the loop.
    for (const char* s = begin; s <= end;) {
        const char* nl = std::find(s, end, '\n');
        if (cmd.wrap && r.width > 0) {
            const char* p = s;
            // Runs at least once, so an empty paragraph still takes up a line.
            do {
                const char* brk = font->CalcWordWrapPositionA(scale, p, nl, r.width);
                if (brk <= p && p < nl) {  // a single glyph wider than the box: take it anyway
                    // Taking one character guarantees progress. The loop after it steps over UTF-8
                    // continuation bytes, so a multi-byte character is not split.
                    brk = p + 1;
                    while (brk < nl && (static_cast<unsigned char>(*brk) & 0xC0) == 0x80) ++brk;
                }
                lines.push_back({p, brk});
                // Blanks at a wrap are dropped, so the next line does not start indented.
                p = brk;
                while (p < nl && (*p == ' ' || *p == '\t')) ++p;
            } while (p < nl);
        } else {
            lines.push_back({s, nl});
        }
        if (nl == end) break;
        s = nl + 1;
    }

    const float lineHeight = size;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float y = r.y;
    // Three lines of size 20 in a rect 100 high start 20 below its top. A block taller than the
    // rect sticks out equally at both ends.
    if (cmd.vAlign == UiVAlign::Middle) y = r.y + (r.height - blockHeight) * 0.5f;
    if (cmd.vAlign == UiVAlign::Bottom) y = r.y + r.height - blockHeight;

    // Colour in effect at a byte offset; run alphas are scaled by the command's alpha (canvas fades).
    size_t runIndex = 0;
    // runIndex only moves forward, so offsets must be asked for in rising order and the runs
    // sorted by start. Text before the first run has the command's own colour.
    auto colourAt = [&](size_t offset) {
        while (runIndex + 1 < cmd.colorRuns.size() && cmd.colorRuns[runIndex + 1].start <= offset) ++runIndex;
        if (cmd.colorRuns.empty() || cmd.colorRuns[runIndex].start > offset) return cmd.color;
        Color c = cmd.colorRuns[runIndex].color;
        c.a *= cmd.color.a;
        return c;
    };
    // The result lies strictly beyond `offset` while text remains, so the segment loop below
    // always advances.
    auto nextBoundary = [&](size_t offset) {
        for (const UiColorRun& run : cmd.colorRuns) {
            if (run.start > offset) return static_cast<size_t>(run.start);
        }
        return cmd.text.size();
    };

    // RenderText skips glyphs outside the clip rect it is given. The coordinates here are still
    // local, so a pixel rect would drop the wrong ones.
    const ImVec4 noClip(-kHuge, -kHuge, kHuge, kHuge);
    for (const Line& line : lines) {
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0, line.b, line.e).x;
        float x = r.x;
        if (cmd.hAlign == UiHAlign::Center) x = r.x + (r.width - width) * 0.5f;
        if (cmd.hAlign == UiHAlign::Right) x = r.x + r.width - width;
        for (const char* seg = line.b; seg < line.e;) {
            const auto offset = static_cast<size_t>(seg - begin);
            // With a run starting at byte 6, "Hello World" is drawn as bytes 0 to 6 and 6 to 11.
            const char* segEnd = std::min(line.e, begin + nextBoundary(offset));
            const Color c = colourAt(offset);
            // Taken anew for each segment, so that the gradient tints just these glyphs with this
            // segment's colour.
            const int first = dl.VtxBuffer.Size;
            if (c.a > 0) font->RenderText(&dl, size, ImVec2(x, y), ToU32(c), noClip, seg, segEnd, 0, false);
            if (cmd.gradient) ShadeGlyphs(dl, first, c, cmd.gradientCorners);
            // Advances even when a transparent segment was not drawn, so hidden text keeps its
            // space.
            x += font->CalcTextSizeA(size, FLT_MAX, 0, seg, segEnd).x;
            seg = segEnd;
        }
        y += lineHeight;
    }
}

}  // namespace engine
