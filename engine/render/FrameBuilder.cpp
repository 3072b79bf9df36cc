/*
 * Turns one frame's gathered scene into draw lists. Build orders the cameras and has BuildView
 * cull, sort and batch the items for each, ending with line ribbons and particle quads.
 * BuildShadow then fits the sun's cascades for the first window camera in that order; it reads the
 * instances BuildView left in that camera's view, so the views must come first. Both sort through
 * the shared sortBuffer, which each clears before filling, so one builder cannot serve two Build
 * calls at the same time.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshGen.h"

namespace engine {

// Empties the gathered lists but keeps their capacity. The sun, ambient, fog, sky, shadow and post
// settings stay as they were.
void SceneInput::Clear() {
    items.clear();
    linePoints.clear();
    lineStrips.clear();
    particles.clear();
    cameras.clear();
    pointLights.clear();
    renderTextures.clear();
}

// BuildShadow counts each cascade's batches up from zero, so the cascades must be reset here. The
// light view, origin, forward and distance keep old values and mean something only while enabled
// is true.
void ShadowPacket::Clear() {
    enabled = false;
    cascadeCount = 0;
    cascades = {};
    instances.clear();
    batches.clear();
}

// Resets only what BuildView appends to or counts; it assigns the remaining fields anew on every
// call.
void ViewPacket::Clear() {
    instances.clear();
    batches.clear();
    lineVertices.clear();
    particleVertices.clear();
    culled = 0;
}

Frustum Frustum::FromMatrix(const glm::mat4& m) { return {FrustumPlanes(m)}; }

bool Frustum::IntersectsSphere(const Vector3& c, float radius) const {
    for (const Vector4& p : planes) {
        // The sum is the signed distance to the plane, in the radius's units only if the normal
        // has unit length. A sphere outside near a frustum corner can still pass all six tests,
        // which costs a needless draw but never loses a visible item.
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    }
    return true;
}

glm::mat4 ProjectionMatrix(const CameraItem& camera, float aspect) {
    return ProjectionMatrix(camera.orthographic, camera.fieldOfView, camera.orthographicSize, aspect,
                            camera.nearClipPlane, camera.farClipPlane);
}

namespace {

// The longest of the three axis columns, compared as squares so that one root is enough. A rotated
// mesh scaled by 1, 3 and 2 gives 3, which stretches its bounding sphere far enough for every
// axis.
float MaxScale(const glm::mat4& m) {
    const float sx = glm::dot(Vector3(m[0]), Vector3(m[0]));
    const float sy = glm::dot(Vector3(m[1]), Vector3(m[1]));
    const float sz = glm::dot(Vector3(m[2]), Vector3(m[2]));
    return std::sqrt(std::max({sx, sy, sz}));
}

// The range test must come first: shifting a 32-bit value by 32 or more is undefined. A layer of
// 32 or above is therefore in no mask.
bool InMask(uint32_t mask, uint32_t layer) { return layer < 32 && (mask >> layer) & 1u; }

// Half the size of a placed mesh's world-aligned box.
Vector3 WorldHalfExtents(PrimitiveType mesh, const glm::mat4& m) {
    const Vector3 e = PrimitiveHalfExtents(mesh);
    const glm::mat3 a(m);
    // Each column is a local axis in world space, and the absolute values add up the farthest
    // reach along each world axis. A box with half extents of 1 turned 45 degrees about Y reaches
    // about 1.414 in x and z, and still 1 in y.
    return glm::abs(Vector3(a[0])) * e.x + glm::abs(Vector3(a[1])) * e.y + glm::abs(Vector3(a[2])) * e.z;
}

constexpr float kFlatOnGround = 0.05f;  // metres

// The bits of non-negative floats rank as the floats do, so depths can sit inside integer sort
// keys: 1.0 is 0x3F800000, 2.0 is 0x40000000. A negative depth would set the sign bit and rank
// above them all, hence the clamp to 0.
uint32_t DepthBits(float depth) { return std::bit_cast<uint32_t>(std::max(depth, 0.0f)); }

}  // namespace

void FrameBuilder::Build(const SceneInput& scene, FramePacket& out) {
    cameraOrder.clear();
    for (int i = 0; i < static_cast<int>(scene.cameras.size()); ++i) cameraOrder.push_back(i);
    // Render-texture cameras first (the window view may show their pictures), then by depth.
    std::stable_sort(cameraOrder.begin(), cameraOrder.end(), [&](int a, int b) {
        const CameraItem& ca = scene.cameras[static_cast<size_t>(a)];
        const CameraItem& cb = scene.cameras[static_cast<size_t>(b)];
        const bool ta = ca.targetTexture != 0, tb = cb.targetTexture != 0;
        if (ta != tb) return ta;
        // Cameras of equal depth keep the scene's order, since the sort is stable.
        return ca.depth < cb.depth;
    });
    // The vector only grows, because shrinking it would free the views' buffers. Entries from
    // viewCount on may still hold an earlier frame's draws and must not be read.
    if (out.views.size() < cameraOrder.size()) out.views.resize(cameraOrder.size());
    out.viewCount = static_cast<int>(cameraOrder.size());
    for (size_t v = 0; v < cameraOrder.size(); ++v) {
        BuildView(scene, scene.cameras[static_cast<size_t>(cameraOrder[v])], out.views[v]);
    }

    out.sun = scene.sun;
    out.ambient = scene.ambient;
    out.fog = scene.fog;
    out.sky = scene.sky;
    // Without a window camera, this leaves the shadow disabled.
    out.shadow.Clear();
    // The position found in cameraOrder is also the index of that camera's view, as the views were
    // filled in the same order.
    const auto mainCamera = std::find_if(cameraOrder.begin(), cameraOrder.end(), [&](int i) {
        return scene.cameras[static_cast<size_t>(i)].targetTexture == 0;
    });
    if (mainCamera != cameraOrder.end()) {
        BuildShadow(scene, scene.cameras[static_cast<size_t>(*mainCamera)],
                    out.views[static_cast<size_t>(mainCamera - cameraOrder.begin())], out.shadow);
    }
    out.post = scene.post;
    out.renderTextures = scene.renderTextures;
    out.pointLights.assign(scene.pointLights.begin(), scene.pointLights.end());
    // Up to kMaxPointLights lights pass through in the scene's order. Beyond that, the partial
    // sort brings the nearest to the front and the resize drops the rest, so 12 lights become the
    // 8 nearest.
    if (out.pointLights.size() > static_cast<size_t>(kMaxPointLights)) {
        Vector3 eye{0};
        for (const CameraItem& c : scene.cameras) {
            if (c.targetTexture == 0) {
                eye = c.position;
                break;
            }
        }
        std::partial_sort(out.pointLights.begin(), out.pointLights.begin() + kMaxPointLights, out.pointLights.end(),
                          [&](const PointLightData& a, const PointLightData& b) {
                              return Math::SqrMagnitude(a.position - eye) < Math::SqrMagnitude(b.position - eye);
                          });
        out.pointLights.resize(kMaxPointLights);
    }
}

void FrameBuilder::BuildView(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) {
    view.Clear();
    // A target size of 0 or less counts as 1, so the aspect ratio never divides by zero.
    view.width = std::max(camera.targetWidth, 1);
    view.height = std::max(camera.targetHeight, 1);
    const float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    view.view = ViewMatrix(camera.position, camera.rotation);
    view.projection = ProjectionMatrix(camera, aspect);
    view.viewProjection = view.projection * view.view;
    view.cameraPosition = camera.position;
    view.clearColor = camera.backgroundColor;
    view.clear = camera.clear;
    view.targetTexture = camera.targetTexture;
    view.cullingMask = camera.cullingMask;
    view.postProcessing = camera.postProcessing && camera.targetTexture == 0;
    view.sky = scene.sky.enabled && camera.clear == ClearMode::Color && !camera.orthographic;
    view.lowDetail = camera.targetTexture != 0;
    view.nearClip = camera.nearClipPlane;
    view.farClip = camera.farClipPlane;

    const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    const Vector3 forward = Math::Rotate(camera.rotation, Math::Forward());
    sortBuffer.clear();
    for (uint32_t i = 0; i < scene.items.size(); ++i) {
        const DrawItem& item = scene.items[i];
        // The model matrix's fourth column is its translation, so the bounding sphere is placed at
        // the mesh's local origin.
        const Vector3 centre(item.model[3]);
        if (!InMask(camera.cullingMask, item.layer) ||
            !frustum.IntersectsSphere(centre, PrimitiveBoundsRadius(item.mesh) * MaxScale(item.model))) {
            ++view.culled;
            continue;
        }
        const float depth = Math::Dot(centre - camera.position, forward);
        const bool transparent = item.color.a < 0.999f;
        uint64_t key;
        if (transparent) {
            // Bit 63 puts transparent items after all opaque ones, and the inverted depth puts the
            // farthest first, as blending needs: depth 2 gives 0xBFFFFFFF, below the 0xC07FFFFF of
            // depth 1.
            key = (uint64_t{1} << 63) | uint64_t{~DepthBits(depth)};
        } else {
            // With the mesh above the depth bits, opaque items group by mesh and run front to back
            // within it, so nearer surfaces can hide later ones from shading.
            key = (uint64_t{static_cast<uint8_t>(item.mesh)} << 40) | uint64_t{DepthBits(depth)};
        }
        sortBuffer.push_back({key, i});
    }
    std::sort(sortBuffer.begin(), sortBuffer.end(),
              [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });

    view.instances.reserve(sortBuffer.size());
    for (const SortEntry& e : sortBuffer) {
        const DrawItem& item = scene.items[e.item];
        const bool transparent = (e.key >> 63) != 0;
        // A batch ends where the mesh or the transparency changes. Opaque items give one batch per
        // mesh, but transparent ones must keep their depth order: box, box, sphere, box makes
        // three batches.
        if (view.batches.empty() || view.batches.back().mesh != item.mesh ||
            view.batches.back().transparent != transparent) {
            view.batches.push_back({item.mesh, static_cast<uint32_t>(view.instances.size()), 0, transparent});
        }
        ++view.batches.back().count;
        view.instances.push_back({item.model, item.color, item.emission});
    }

    BuildLines(scene, camera, view);
    BuildParticles(scene, camera, view);
}

namespace {

struct Band {
    // The ends start inverted so that the first instance replaces both.
    float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
};

// Receivers are what the view shows: the height band they occupy bounds the map from below, so a
// camera looking down does not spend texels under the ground. Of a flat slab (a ground tile) only its
// top can be seen from above.
Band ReceiverBand(const ViewPacket& view) {
    Band band;
    for (const MeshBatch& batch : view.batches) {
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
            const glm::mat4& m = view.instances[i].model;
            const Vector3 half = WorldHalfExtents(batch.mesh, m);
            // A slab's half height is at most an eighth of its smaller horizontal half extent. A
            // 10 x 0.5 x 10 tile has 0.25 * 8 = 2 against 5, so the band starts at its top, 0.25
            // above its centre.
            const bool slab = half.y * 8 <= std::min(half.x, half.z);
            band.low = std::min(band.low, m[3][1] + (slab ? half.y : -half.y));
            band.high = std::max(band.high, m[3][1] + half.y);
        }
    }
    return band;
}

// The part of the camera's depth slice [near, far] inside the band: the slice's corners in it and where
// its twelve edges cross the band's planes.
struct SlicePoints {
    // Room for the worst count: 8 corners plus 12 edges crossing 2 planes each is 32, so include
    // needs no bounds check.
    std::array<Vector3, 32> points;
    int count = 0;
};

SlicePoints SliceInBand(const CameraItem& camera, float near, float far, const Band& band) {
    CameraItem slice = camera;
    slice.nearClipPlane = near;
    slice.farClipPlane = far;
    const float aspect = static_cast<float>(std::max(camera.targetWidth, 1)) / static_cast<float>(std::max(camera.targetHeight, 1));
    // The inverse takes the corners of the clip cube back to world space, with the camera's own
    // clip planes replaced by the slice's.
    const glm::mat4 toWorld = glm::inverse(ProjectionMatrix(slice, aspect) * ViewMatrix(camera.position, camera.rotation));
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits 1, 2 and 4 of the index choose the x, y and z side, so two corners joined by an
        // edge differ in exactly one bit.
        const glm::vec4 world = toWorld * glm::vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        corners[static_cast<size_t>(i)] = Vector3(world) / world.w;
    }
    SlicePoints out;
    auto include = [&](const Vector3& p) { out.points[static_cast<size_t>(out.count++)] = p; };
    for (const Vector3& c : corners) {
        if (c.y >= band.low && c.y <= band.high) include(c);
    }
    for (int a = 0; a < 8; ++a) {
        for (const int bit : {1, 2, 4}) {
            const int b = a | bit;
            // Skipping corners that already have the bit visits each of the twelve edges once,
            // from its lower index.
            if (b == a) continue;
            const Vector3 &p = corners[static_cast<size_t>(a)], &q = corners[static_cast<size_t>(b)];
            for (const float y : {band.low, band.high}) {
                // The strict test needs the ends on opposite sides of the plane, which also keeps
                // the divisor from being zero. For ends at heights 0 and 10 and a plane at 4, the
                // point lies 0.4 of the way along.
                if ((p.y - y) * (q.y - y) < 0) include(p + (q - p) * ((y - p.y) / (q.y - p.y)));
            }
        }
    }
    return out;
}

// The light-space box around the points with whole-metre sides and its corners on whole texels: moving
// the camera slides the map by whole texels, so shadow edges stay put instead of crawling.
void FitLightBox(const SlicePoints& slice, const glm::mat4& lightView, int mapSize, Vector3& lo, Vector3& hi) {
    // Needs at least one point, or the box stays inverted; BuildShadow replaces an empty slice
    // before calling.
    lo = Vector3(std::numeric_limits<float>::max());
    hi = Vector3(-std::numeric_limits<float>::max());
    for (int i = 0; i < slice.count; ++i) {
        const Vector3 p(lightView * glm::vec4(slice.points[static_cast<size_t>(i)], 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float size = static_cast<float>(mapSize);
    // The extra metre makes up for the shift when the low corner is rounded down, as long as a
    // texel is no larger than a metre. A span of 10.3 becomes 12 metres, or about 0.0117 per texel
    // on a 1024 map. Whole metres also keep the texel size steady while the span changes slightly.
    const float width = std::ceil(hi.x - lo.x + 1), height = std::ceil(hi.y - lo.y + 1);
    const float texelX = width / size, texelY = height / size;
    lo.x = std::floor(lo.x / texelX) * texelX;
    lo.y = std::floor(lo.y / texelY) * texelY;
    hi.x = lo.x + width;
    hi.y = lo.y + height;
}

// Each cascade blends into the next over this share of its depth.
constexpr float kCascadeBlend = 0.15f;
// Splits half way between even and logarithmic steps: the near cascades get finer texels without
// starving the far ones.
constexpr float kLogarithmicShare = 0.5f;

}  // namespace

void FrameBuilder::BuildShadow(const SceneInput& scene, const CameraItem& camera, const ViewPacket& view,
                               ShadowPacket& shadow) {
    const Vector3 sun = Math::Normalized(scene.sun.direction);
    const float distance = std::min(scene.shadows.distance, camera.farClipPlane);
    // Returning here leaves the packet disabled, as Build cleared it. A sun without direction or
    // light casts nothing, and the negated comparison also turns away a NaN distance.
    if (!scene.shadows.enabled || shadowMapSize <= 0 || Math::SqrMagnitude(sun) == 0 ||
        scene.sun.color.r + scene.sun.color.g + scene.sun.color.b <= 0 || !(distance > camera.nearClipPlane) ||
        view.instances.empty()) {
        return;
    }
    const Band band = ReceiverBand(view);
    const Vector3 forward = Math::Rotate(camera.rotation, Math::Forward());
    // The depths at which the view meets the receivers: the cascades share out only that stretch.
    const SlicePoints whole = SliceInBand(camera, camera.nearClipPlane, distance, band);
    if (whole.count == 0) return;
    // Both start at the opposite end of the range, so the first point sets them.
    float first = distance, last = camera.nearClipPlane;
    for (int i = 0; i < whole.count; ++i) {
        const float depth = Math::Dot(whole.points[static_cast<size_t>(i)] - camera.position, forward);
        first = std::min(first, depth);
        last = std::max(last, depth);
    }
    // The lower limit of 0.01 keeps first above zero, since the logarithmic split divides by it;
    // an orthographic camera may have a near plane at 0.
    first = std::clamp(first, std::max(camera.nearClipPlane, 0.01f), distance);
    last = std::clamp(last, first + 1e-3f, distance);

    shadow.enabled = true;
    // The up vector must not be parallel to the sun, so within about 8 degrees of vertical the
    // forward axis takes over. The light view sits at the world origin and not at the camera, so
    // the texel grid that FitLightBox snaps to stays put as the camera moves.
    shadow.lightView =
        ViewMatrix(Vector3(0), Math::LookRotation(sun, std::abs(sun.y) > 0.99f ? Math::Forward() : Math::Up()));
    shadow.origin = camera.position;
    shadow.forward = forward;
    shadow.distance = distance;
    shadow.cascadeCount = std::clamp(scene.shadows.cascades, 1, kMaxShadowCascades);
    std::array<Vector3, kMaxShadowCascades> los, his;
    float begin = first;
    for (int c = 0; c < shadow.cascadeCount; ++c) {
        ShadowCascade& cascade = shadow.cascades[static_cast<size_t>(c)];
        const float t = static_cast<float>(c + 1) / static_cast<float>(shadow.cascadeCount);
        // For depths 1 to 64 and three cascades, the even steps end at 22 and 43, the logarithmic
        // ones at 4 and 16, and their midpoints, 13 and 29.5, become the splits.
        const float even = first + (last - first) * t, logarithmic = first * std::pow(last / first, t);
        cascade.begin = begin;
        cascade.end = c + 1 == shadow.cascadeCount ? last : Math::Lerp(even, logarithmic, kLogarithmicShare);
        // The last cascade has nothing to blend into. In the example above, the first covers 1 to
        // 13 and blends over 12 * 0.15 = 1.8, so the second begins at 11.2 and the two overlap
        // there.
        cascade.blend = c + 1 == shadow.cascadeCount ? 0.0f : (cascade.end - cascade.begin) * kCascadeBlend;
        begin = cascade.end - cascade.blend;
        Vector3& lo = los[static_cast<size_t>(c)];
        Vector3& hi = his[static_cast<size_t>(c)];
        SlicePoints slice = SliceInBand(camera, std::max(cascade.begin, camera.nearClipPlane), cascade.end, band);
        if (slice.count == 0) slice = whole;  // rounding can leave a thin slice without points
        FitLightBox(slice, shadow.lightView, shadowMapSize, lo, hi);
        // Casters nearer the sun than the box are drawn with depth clamping, so the box needs no room for them.
        cascade.projection = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z - 1, hi.z + 1);
        cascade.viewProjection = cascade.projection * shadow.lightView;
        // The longer side has the coarser texels, so its size stands for both.
        cascade.texelSize = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(shadowMapSize);
    }

    sortBuffer.clear();
    // Walks the scene's items and not the view's instances, because something outside the picture
    // can still throw its shadow into it.
    for (uint32_t i = 0; i < scene.items.size(); ++i) {
        const DrawItem& item = scene.items[i];
        if (item.color.a < 0.999f || !InMask(camera.cullingMask, item.layer)) continue;
        // With the sun above, what rises less than a few centimetres over the lowest receiver throws no
        // shadow worth a texel: the ground, and the paths and floors laid on it, are left out, which
        // spares filling the whole map with them.
        if (sun.y < 0 && item.model[3][1] + WorldHalfExtents(item.mesh, item.model).y <= band.low + kFlatOnGround) continue;
        const Vector3 p(shadow.lightView * item.model[3]);
        const float r = PrimitiveBoundsRadius(item.mesh) * MaxScale(item.model);
        for (int c = 0; c < shadow.cascadeCount; ++c) {
            const Vector3& lo = los[static_cast<size_t>(c)];
            const Vector3& hi = his[static_cast<size_t>(c)];
            // Tests the caster's sphere against the box's sides and far end only. One nearer the
            // sun than the box still shades it, so it stays, with its sort depth clamped to 0. A
            // caster that touches several boxes gets an entry for each.
            if (p.x + r < lo.x || p.x - r > hi.x || p.y + r < lo.y || p.y - r > hi.y || p.z - r > hi.z + 1) continue;
            // By cascade, then mesh, nearest the sun first within a mesh, so the depth test turns away
            // what lies behind.
            sortBuffer.push_back({(uint64_t{static_cast<uint8_t>(c)} << 40) | (uint64_t{static_cast<uint8_t>(item.mesh)} << 32) |
                                      DepthBits(p.z - lo.z),
                                  i});
        }
    }
    std::sort(sortBuffer.begin(), sortBuffer.end(), [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    shadow.instances.reserve(sortBuffer.size());
    int current = -1;
    for (const SortEntry& e : sortBuffer) {
        const DrawItem& item = scene.items[e.item];
        // Undoes the key's layout: cascade from bit 40 up, mesh in bits 32 to 39, depth below. The
        // sort has made each cascade's entries one unbroken run, so firstBatch and batchCount can
        // describe it.
        const int c = static_cast<int>(e.key >> 40);
        if (c != current) {
            current = c;
            shadow.cascades[static_cast<size_t>(c)].firstBatch = static_cast<uint32_t>(shadow.batches.size());
        }
        ShadowCascade& cascade = shadow.cascades[static_cast<size_t>(c)];
        // The count test starts a new batch at a cascade's first caster even when the previous
        // cascade ended with the same mesh; otherwise boxes in both would merge into one batch
        // across the border.
        if (cascade.batchCount == 0 || shadow.batches.back().mesh != item.mesh) {
            shadow.batches.push_back({item.mesh, static_cast<uint32_t>(shadow.instances.size()), 0, false});
            ++cascade.batchCount;
        }
        ++shadow.batches.back().count;
        shadow.instances.push_back({item.model, item.color, item.emission});
    }
}

void FrameBuilder::BuildLines(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) const {
    for (const LineStrip& strip : scene.lineStrips) {
        // Strips too short to form a segment, or reaching past the gathered points, are skipped
        // whole.
        if (strip.count < 2 || !InMask(camera.cullingMask, strip.layer) ||
            strip.first + strip.count > scene.linePoints.size()) {
            continue;
        }
        const LinePoint* pts = &scene.linePoints[strip.first];
        const uint32_t n = strip.count;
        // Half the ribbon's width at a point, at right angles to the line and to the sight line.
        // The tangent runs between the point's two neighbours, so segments that meet there get the
        // same corners and leave no gap. An open strip's end stands in for its missing neighbour.
        auto side = [&](uint32_t i) {
            const uint32_t prev = i > 0 ? i - 1 : (strip.loop ? n - 1 : i);
            const uint32_t next = i + 1 < n ? i + 1 : (strip.loop ? 0 : i);
            Vector3 tangent = pts[next].position - pts[prev].position;
            Vector3 toEye = camera.position - pts[i].position;
            // Orthographic sight lines are parallel, so the camera's position plays no part.
            if (camera.orthographic) toEye = -Math::Rotate(camera.rotation, Math::Forward());
            Vector3 s = Math::Normalized(Math::Cross(tangent, toEye));
            // A line pointing straight at the eye, or neighbours in the same place, give no
            // direction; the camera's right keeps the ribbon from collapsing.
            if (Math::SqrMagnitude(s) == 0) s = Math::Rotate(camera.rotation, Math::Right());
            return s * (pts[i].width * 0.5f);
        };
        // A loop adds the closing segment: four points make four segments instead of three, and
        // the modulus below leads the last one back to point 0.
        const uint32_t segments = strip.loop ? n : n - 1;
        for (uint32_t s = 0; s < segments; ++s) {
            const uint32_t a = s, b = (s + 1) % n;
            const Vector3 sa = side(a), sb = side(b);
            const ColorVertex a0{pts[a].position - sa, pts[a].color, {0, 0}};
            const ColorVertex a1{pts[a].position + sa, pts[a].color, {0, 0}};
            const ColorVertex b0{pts[b].position - sb, pts[b].color, {0, 0}};
            const ColorVertex b1{pts[b].position + sb, pts[b].color, {0, 0}};
            for (const ColorVertex& v : {a0, b0, b1, a0, b1, a1}) view.lineVertices.push_back(v);
        }
    }
}

void FrameBuilder::BuildParticles(const SceneInput& scene, const CameraItem& camera, ViewPacket& view) const {
    const Vector3 right = Math::Rotate(camera.rotation, Math::Right());
    const Vector3 up = Math::Rotate(camera.rotation, Math::Up());
    // Reads the matrix BuildView has already stored in the view, so this must run after it is set.
    const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    for (const ParticleItem& p : scene.particles) {
        const float h = p.size * 0.5f;
        // A quad's corners lie h times the root of 2, about 1.4142, from its centre, so 1.415 just
        // covers them. Particles rejected here are not added to the view's culled count.
        if (!InMask(camera.cullingMask, p.layer) || !frustum.IntersectsSphere(p.position, h * 1.415f)) continue;
        // All quads share the camera's right and up, so they lie parallel to the picture plane
        // instead of each turning towards the eye.
        const Vector3 r = right * h, u = up * h;
        const ColorVertex v00{p.position - r - u, p.color, {-1, -1}};
        const ColorVertex v10{p.position + r - u, p.color, {1, -1}};
        const ColorVertex v11{p.position + r + u, p.color, {1, 1}};
        const ColorVertex v01{p.position - r + u, p.color, {-1, 1}};
        for (const ColorVertex& v : {v00, v10, v11, v00, v11, v01}) view.particleVertices.push_back(v);
    }
}

}  // namespace engine
