/*
 * Flattens the live scene into plain draw data, so that drawing needs no access to components.
 * GatherScene empties the output, then runs one helper for each kind of component, and last copies
 * the scene-wide settings. A helper walks its list of handles, skips those that no longer resolve
 * or are inactive, and writes its own part of the output. The helpers append to lists and do not
 * read each other's results, so what matters is that the clearing comes first.
 */
#include "engine/render/SceneGather.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/LineRenderer.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/ParticleSystem.h"
#include "engine/scene/render/PostProcessVolume.h"
#include "engine/scene/render/RenderSettings.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {
namespace {

// Alpha is set to 1 rather than scaled, so intensity changes only the light's colour: {1, 0.5, 0,
// 0.2} times 2 gives {2, 1, 0, 1}. Channels may go above 1.
Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

// Clamped so the layer can serve as a bit position in a 32-bit mask like the camera's cullingMask:
// -1 becomes 0 and 40 becomes 31.
uint32_t LayerOf(const Component& c) { return static_cast<uint32_t>(std::clamp(c.gameObject()->layer(), 0, 31)); }

// Cameras keep the order of the system's list; their depth is copied along but not sorted by here.
void GatherCameras(const RenderSystem& system, SceneInput& out) {
    for (const Handle<Camera>& h : system.cameras) {
        const Camera* cam = h.Get();
        if (cam == nullptr || !cam->isActiveAndEnabled()) continue;
        CameraItem item;
        item.position = cam->transform()->position();
        item.rotation = cam->transform()->rotation();
        item.orthographic = cam->orthographic;
        item.fieldOfView = cam->fieldOfView;
        item.orthographicSize = cam->orthographicSize;
        item.nearClipPlane = cam->nearClipPlane;
        item.farClipPlane = cam->farClipPlane;
        item.backgroundColor = cam->backgroundColor;
        // Any clear flag other than the two named ends up as None.
        item.clear = cam->clearFlags == CameraClearFlags::SolidColor ? ClearMode::Color
                     : cam->clearFlags == CameraClearFlags::Depth   ? ClearMode::Depth
                                                                    : ClearMode::None;
        item.cullingMask = static_cast<uint32_t>(cam->cullingMask);
        item.depth = cam->depth;
        item.targetWidth = cam->pixelWidth();
        item.targetHeight = cam->pixelHeight();
        if (const RenderTexture* rt = cam->targetTexture.Get()) {
            item.targetTexture = static_cast<int>(rt->InstanceId());
            // Cameras that share a texture must yield one entry for it, so the id is searched for
            // before adding.
            const bool known = std::any_of(out.renderTextures.begin(), out.renderTextures.end(),
                                           [&](const RenderTextureInfo& i) { return i.id == item.targetTexture; });
            if (!known) out.renderTextures.push_back({item.targetTexture, rt->ContentId(), rt->width, rt->height});
        }
        out.cameras.push_back(item);
    }
}

void GatherMeshes(const RenderSystem& system, SceneInput& out) {
    // An upper bound, since skipped renderers add nothing; it spares regrowing the list in the
    // loop.
    out.items.reserve(system.meshRenderers.size());
    for (const Handle<MeshRenderer>& h : system.meshRenderers) {
        const MeshRenderer* r = h.Get();
        if (r == nullptr || !r->isActiveAndEnabled()) continue;
        DrawItem item;
        item.mesh = r->primitive();
        item.model = r->transform()->localToWorldMatrix();
        // Placeholders are forced to magenta whatever colour the renderer has, which makes them
        // stand out.
        item.color = item.mesh == PrimitiveType::Placeholder ? Color{1, 0, 1, 1} : r->DrawColor();
        item.emission = r->DrawEmission();
        item.layer = LayerOf(*r);
        out.items.push_back(item);
    }
}

void GatherLines(const RenderSystem& system, SceneInput& out) {
    for (const Handle<LineRenderer>& h : system.lineRenderers) {
        const LineRenderer* line = h.Get();
        // A single point has no segment to draw, and the check also keeps the divisor size() - 1
        // below from being zero.
        if (line == nullptr || !line->isActiveAndEnabled() || line->positions.size() < 2) continue;
        const Transform* t = line->transform();
        // Taken before the points are pushed: all strips share linePoints, and each finds its own
        // by this start index and its count.
        const auto first = static_cast<uint32_t>(out.linePoints.size());
        // Colours and widths run along the length, not the point count.
        float total = 0;
        for (size_t i = 1; i < line->positions.size(); ++i) {
            total += Math::Distance(line->positions[i - 1], line->positions[i]);
        }
        float along = 0;
        for (size_t i = 0; i < line->positions.size(); ++i) {
            if (i > 0) along += Math::Distance(line->positions[i - 1], line->positions[i]);
            // Points at distances 0, 1 and 4 along the line get f = 0, 0.25 and 1. If all points
            // coincide the total is 0, and the index is used instead: 0, 0.5, 1. Lengths are
            // measured before the transform, and a loop's closing segment is not counted.
            const float f = total > 0 ? along / total : static_cast<float>(i) / static_cast<float>(line->positions.size() - 1);
            const Vector3 p = line->useWorldSpace ? line->positions[i] : t->TransformPoint(line->positions[i]);
            out.linePoints.push_back({p, line->colorGradient.Evaluate(f), Math::LerpUnclamped(line->startWidth, line->endWidth, f)});
        }
        out.lineStrips.push_back({first, static_cast<uint32_t>(line->positions.size()), LayerOf(*line), line->loop});
    }
}

// Only the position of a local-space particle goes through the transform; its size is passed on
// unchanged. An alpha of 0.8 at age 1 of a lifetime of 4 becomes 0.6, and the clamp stops a
// particle past its lifetime at 0 instead of a negative alpha.
void GatherParticles(const RenderSystem& system, SceneInput& out) {
    for (const Handle<ParticleSystem>& h : system.particleSystems) {
        const ParticleSystem* ps = h.Get();
        if (ps == nullptr || !ps->isActiveAndEnabled()) continue;
        const Transform* t = ps->transform();
        const uint32_t layer = LayerOf(*ps);
        for (const ParticleSystem::Particle& p : ps->Particles()) {
            Color c = p.color;
            c.a *= 1 - Math::Clamp01(p.age / p.lifetime);  // fade out over the particle's life
            out.particles.push_back({ps->worldSpace ? p.position : t->TransformPoint(p.position), p.size, c, layer});
        }
    }
}

void GatherLights(const RenderSystem& system, SceneInput& out) {
    // Below zero so that even a directional light of zero intensity, whose strength is 0, still
    // supplies its direction.
    float sunStrength = -1;
    // Without a directional light the sun stays black and points straight down, so readers always
    // find a valid direction.
    out.sun = {{0, -1, 0}, {0, 0, 0, 1}};
    for (const Handle<Light>& h : system.lights) {
        const Light* light = h.Get();
        if (light == nullptr || !light->isActiveAndEnabled()) continue;
        const Color c = Scaled(light->color, std::max(light->intensity, 0.0f));
        if (light->type == LightType::Directional) {
            // One sun: the brightest directional light.
            const float strength = c.r + c.g + c.b;
            // Compared after intensity is applied: white at 0.5 (1.5) beats pure red at 1.2. On a
            // tie the earlier light stays.
            if (strength > sunStrength) {
                sunStrength = strength;
                out.sun = {light->transform()->forward(), c};
            }
        } else {
            out.pointLights.push_back({light->transform()->position(), c, std::max(light->range, 0.0f)});
        }
    }
}

// Volumes combine in two ways. Night vision takes the largest weight, whatever the order. Depth of
// field is not blended: the last volume in the list that qualifies sets both focus values, and its
// weight only decides whether it counts at all.
void GatherPost(const RenderSystem& system, SceneInput& out) {
    out.post = {};
    for (const Handle<PostProcessVolume>& h : system.volumes) {
        const PostProcessVolume* v = h.Get();
        if (v == nullptr || !v->isActiveAndEnabled()) continue;
        const float weight = Math::Clamp01(v->weight);
        if (v->nightVision) out.post.nightVision = std::max(out.post.nightVision, weight);
        if (v->hasDepthOfField && v->depthOfField.active && weight > 0) {
            out.post.depthOfField = true;
            out.post.focusDistance = v->depthOfField.focusDistance;
            out.post.focusRange = v->depthOfField.focusRange;
        }
    }
}

}  // namespace

// The values taken from RenderSettings are static, so they are the same for whichever system is
// passed in.
void GatherScene(const RenderSystem& system, SceneInput& out) {
    out.Clear();
    GatherCameras(system, out);
    GatherMeshes(system, out);
    GatherLines(system, out);
    GatherParticles(system, out);
    GatherLights(system, out);
    GatherPost(system, out);
    out.ambient = RenderSettings::ambientLight;
    out.fog = {RenderSettings::fog, RenderSettings::fogColor, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
    out.sky = {RenderSettings::sky, RenderSettings::skyHorizonColor, RenderSettings::skyZenithColor, RenderSettings::skyClouds};
    out.shadows = {RenderSettings::shadows, RenderSettings::shadowDistance, RenderSettings::shadowCascades};
}

}  // namespace engine
