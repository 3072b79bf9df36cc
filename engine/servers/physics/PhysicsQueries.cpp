/*
 * Answers ray casts and sphere checks from one bounding-box tree per layer, separate from Bullet's
 * broadphase. Movement and changes merely queue collider ids by layer; Refresh brings the layers a
 * query asks for up to date, placing riders before entries because a placed rider makes its entry
 * stale. The trees give rough candidates, and exact shape tests against the owning Bullet object
 * then decide. Results and work lists are buffers in the Impl that the next query overwrites, so
 * the public methods copy results out, and queries on one world must not overlap even though those
 * methods are const.
 */
#include <algorithm>
#include <limits>
#include <string>

#include "engine/servers/physics/PhysicsWorldImpl.h"
#include "engine/servers/physics/PrimitiveOverlap.h"

// Ray casts and sphere checks. Sphere checks walk an index per layer, so a check for the robot's layer
// never visits the crowd; triggers riding on bodies are placed on demand before a query sees them.
namespace engine {
namespace {
// Index entries are kept this much larger than their bounds, so small moves need no update.
constexpr float kIndexMargin = 0.25f;

// Inclusive, like the index's own test, and without a branch per axis: most nodes a walk meets fail on
// one axis or another unpredictably.
inline bool Meets(const btDbvtVolume& a, const btDbvtVolume& b) {
    const btVector3 &amin = a.Mins(), &amax = a.Maxs(), &bmin = b.Mins(), &bmax = b.Maxs();
    return static_cast<bool>(static_cast<int>(amin.x() <= bmax.x()) & static_cast<int>(bmin.x() <= amax.x()) &
                             static_cast<int>(amin.y() <= bmax.y()) & static_cast<int>(bmin.y() <= amax.y()) &
                             static_cast<int>(amin.z() <= bmax.z()) & static_cast<int>(bmin.z() <= amax.z()));
}

// The index entries of the given layers whose bounds meet the box, one at a time, layer by layer in
// bit order and depth first within a layer. Only nodes that meet the box go on the stack.
struct IndexWalk {
    const std::array<btDbvt, 32>& index;
    uint32_t layers;
    // Borrowed from the caller so that its capacity outlives the walk. Two walks sharing one stack
    // at the same time would overwrite each other's nodes.
    std::vector<const btDbvtNode*>& stack;
    const btDbvtVolume& bounds;
    // Number of nodes waiting. The vector's size is just the room available and does not shrink
    // when nodes are popped.
    size_t top = 0;

    IndexWalk(const std::array<btDbvt, 32>& index, uint32_t layers, std::vector<const btDbvtNode*>& stack,
              const btDbvtVolume& bounds)
        : index(index), layers(layers), stack(stack), bounds(bounds) {
        // Push grows the stack by doubling, which needs a size above zero to start from.
        if (stack.size() < 64) stack.resize(64);
    }
    void Push(const btDbvtNode* n) {
        if (!Meets(n->volume, bounds)) return;
        if (top == stack.size()) stack.resize(2 * top);
        stack[top++] = n;
    }
    ColliderRec* Next() {
        // Empties the stack before opening the next layer's tree. The stack holds raw node
        // pointers between calls, so the trees must not change until the walk is over.
        for (;;) {
            while (top > 0) {
                const btDbvtNode* n = stack[--top];
                if (!n->isinternal()) return static_cast<ColliderRec*>(n->data);
                Push(n->childs[0]);
                Push(n->childs[1]);
            }
            if (layers == 0) return nullptr;
            // Takes the lowest set bit, then clears it: layers 0b1010 visits layer 1, leaves
            // 0b1000, and visits layer 3 next.
            const btDbvt& tree = index[static_cast<size_t>(std::countr_zero(layers))];
            layers &= layers - 1;
            if (tree.m_root != nullptr) Push(tree.m_root);
        }
    }
};

}  // namespace

// ---- riders and the index ----

void PhysicsWorld::Impl::PlaceRider(ColliderRec& c) {
    // The stamp tells whether the body has moved since this trigger was last placed; equal stamps
    // mean there is nothing to do.
    if (c.body == nullptr || !c.object || c.syncedPose == c.body->poseStamp) return;
    c.syncedPose = c.body->poseStamp;
    c.object->setWorldTransform(ColliderWorld(c));
    if (c.inWorld) MarkIndexStale(c);  // Bullet needs it placed each step, the index only when asked
}

// Up-to-date index entries of the given layers, triggers riding on bodies included.
void PhysicsWorld::Impl::Refresh(uint32_t layerMask, bool riders) {
    // A query that ignores triggers leaves the riders queued, for a later query or the next step
    // to place.
    if (riders) PlaceStaleRiders(layerMask);
    IndexStale(layerMask);
}

void PhysicsWorld::Impl::Candidates(const btDbvtVolume& bounds, uint32_t layerMask, std::vector<ColliderRec*>& out) {
    // Entries are larger than the shapes they stand for, so a candidate may still miss the box;
    // the caller has to test it exactly.
    IndexWalk walk{layerIndex, layerMask, queryStack, bounds};
    for (ColliderRec* c = walk.Next(); c != nullptr; c = walk.Next()) out.push_back(c);
}

// The body's pose changed: its parts' index entries follow now, its riders when next needed.
void PhysicsWorld::Impl::BodyMoved(BodyRec& b) {
    // A new stamp makes each rider's syncedPose out of date, and placedAt is what Step compares
    // against to see whether Bullet moved the body.
    ++b.poseStamp;
    b.placedAt = b.rigid->getWorldTransform();
    for (ColliderRec* c : b.colliders) {
        if (c->IsBodyPart()) {
            if (c->leaf != nullptr) MarkIndexStale(*c);
        } else if (c->object && c->inWorld) {
            // The mask keeps the array index within 0 to 31: layer 35 would land in slot 3.
            const int layer = c->layer & 31;
            Remember(staleRiders[static_cast<size_t>(layer)], c->riderQueued, c->id, colliders.size());
            staleLayers |= 1u << layer;
        }
    }
}

void PhysicsWorld::Impl::PlaceStaleRiders(uint32_t layerMask) {
    // Handles just the asked layers and leaves the rest due: stale layers 0b0110 with mask 0b0011
    // place layer 1 and keep 0b0100.
    uint32_t due = staleLayers & layerMask;
    staleLayers &= ~due;
    while (due != 0) {
        const int layer = std::countr_zero(due);
        due &= due - 1;
        auto& list = staleRiders[static_cast<size_t>(layer)];
        // Ids are stored instead of pointers, so a collider that no longer exists is simply not
        // found.
        for (const ColliderId id : list)
            if (ColliderRec* c = FindCollider(id)) {
                c->riderQueued = false;
                PlaceRider(*c);
            }
        list.clear();
    }
}

void PhysicsWorld::Impl::MarkIndexStale(ColliderRec& c) {
    const int layer = c.layer & 31;
    // A collider waits in at most one list. If its layer changed while it waited, it moves to the
    // new layer's list, or a query of that layer would miss the update.
    if (c.staleSlot != ColliderRec::kNotStale) {
        if (c.staleLayer == layer) return;
        UnmarkIndexStale(c);
    }
    auto& list = staleEntries[static_cast<size_t>(layer)];
    c.staleSlot = list.size();
    c.staleLayer = layer;
    list.push_back(c.id);
    staleEntryLayers |= 1u << layer;
}

void PhysicsWorld::Impl::UnmarkIndexStale(ColliderRec& c) {
    if (c.staleSlot == ColliderRec::kNotStale) return;
    auto& list = staleEntries[static_cast<size_t>(c.staleLayer)];
    // Fills the gap with the last id, so removal needs no search: taking slot 0 from [5, 8, 9]
    // leaves [9, 8], and collider 9 now records slot 0.
    list[c.staleSlot] = list.back();
    if (ColliderRec* moved = FindCollider(list.back())) moved->staleSlot = c.staleSlot;
    list.pop_back();
    // Must come last: when c is itself the last id, the line that updates the moved collider has
    // just written c's old slot back. The layer's bit may stay set over an empty list, which costs
    // one idle pass.
    c.staleSlot = ColliderRec::kNotStale;
}

void PhysicsWorld::Impl::IndexStale(uint32_t layerMask) {
    uint32_t due = staleEntryLayers & layerMask;
    staleEntryLayers &= ~due;
    while (due != 0) {
        const int layer = std::countr_zero(due);
        due &= due - 1;
        auto& list = staleEntries[static_cast<size_t>(layer)];
        for (const ColliderId id : list)
            if (ColliderRec* c = FindCollider(id)) {
                // Cleared before Index, which can reach UnmarkIndexStale; with the slot still set,
                // that would change the list this loop is running over.
                c->staleSlot = ColliderRec::kNotStale;
                Index(*c);
            }
        list.clear();
    }
}

void PhysicsWorld::Impl::Unindex(ColliderRec& c) {
    UnmarkIndexStale(c);
    if (c.leaf == nullptr) return;
    // Uses the layer the leaf was inserted under, since the collider's own layer may have changed
    // in the meantime.
    layerIndex[static_cast<size_t>(c.leafLayer)].remove(c.leaf);
    c.leaf = nullptr;
}

void PhysicsWorld::Impl::Index(ColliderRec& c) {
    // A part of a body is indexed with the bounds of the body's whole shape, so parts of one body
    // lead a query to the same Bullet object. The queries skip such repeats.
    const btCollisionObject* host = c.IsBodyPart() ? c.body->rigid.get() : c.object.get();
    const bool hosted = c.IsBodyPart() ? c.body->inWorld : c.inWorld;
    if (!host || !hosted || !c.Active()) {
        Unindex(c);
        return;
    }
    // From the shape, not the broadphase: those bounds wait for the step.
    btVector3 lo, hi;
    host->getCollisionShape()->getAabb(host->getWorldTransform(), lo, hi);
    const btDbvtVolume tight = btDbvtVolume::FromMM(lo, hi);
    // Small moves end here. A box from 0 to 1 is stored as -0.25 to 1.25: after a move of 0.2 its
    // end at 1.2 still fits, after 0.3 its end at 1.3 does not.
    if (c.leaf != nullptr && c.leafLayer == c.layer && c.leaf->volume.Contain(tight)) return;
    btDbvtVolume fat = tight;
    fat.Expand(btVector3(kIndexMargin, kIndexMargin, kIndexMargin));
    if (c.leaf != nullptr && c.leafLayer == c.layer) {
        // Updating keeps the same leaf, so c.leaf remains valid.
        layerIndex[static_cast<size_t>(c.layer)].update(c.leaf, fat);
        return;
    }
    Unindex(c);
    c.leafLayer = c.layer & 31;
    // The leaf stores the record's address, so a collider must leave the index before its record
    // is moved or destroyed.
    c.leaf = layerIndex[static_cast<size_t>(c.leafLayer)].insert(fat, &c);
}

// ---- rays ----

bool PhysicsWorld::Impl::ObjectMayPass(const btCollisionObject* object, uint32_t mask, bool triggers) const {
    // For a body this is a rough test over all its layer bits; which part was hit, and whether
    // that part counts, is settled per hit in the ray collector.
    if (object->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(object->getUserPointer());
        return b->enabled && (b->layerBits & mask) != 0;
    }
    if (object->getUserIndex() == kColliderObject)
        return Accepts(*static_cast<const ColliderRec*>(object->getUserPointer()), mask, triggers);
    return false;
}

namespace {
struct RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    uint32_t mask;
    bool triggers;
    bool all;
    btVector3 from, to;
    // Distance between from and to, which turns Bullet's hit fraction into a distance: 0.25 of a
    // 40 long ray is 10.
    float length;
    std::vector<RayHit>* hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For compound shapes and meshes the index names the child or triangle that was hit; -1
        // stands for a shape without parts.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRec* c = PhysicsWorld::Impl::Resolve(r.m_collisionObject, part);
        // Returning the fraction unchanged means a rejected part does not hide what lies behind
        // it.
        if (c == nullptr || !impl->Accepts(*c, mask, triggers)) return m_closestHitFraction;
        const btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RayHit hit;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        // A zero normal is passed on as it is, because normalizing it would divide by zero.
        hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
        hit.distance = r.m_hitFraction * length;
        hit.collider = c->id;
        hit.body = c->body ? c->body->id : BodyId{};
        hit.userData = c->userData;
        // The fraction stays where it was, so Bullet goes on reporting hits farther along the ray.
        if (all) {
            hits->push_back(hit);
            return m_closestHitFraction;
        }
        hits->assign(1, hit);
        m_collisionObject = r.m_collisionObject;
        // Shrinking the fraction lets Bullet drop anything farther away, so a later hit replaces
        // this one when it is nearer.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};
}  // namespace

// Clips an unbounded ray to the bounds of what it may hit; false when there is nothing to hit.
bool PhysicsWorld::Impl::RayLength(const Vector3& origin, const Vector3& dir, float maxDistance, uint32_t mask,
                                   float& length) const {
    btDbvtVolume all;
    bool any = false;
    for (uint32_t layers = mask; layers != 0; layers &= layers - 1) {
        const btDbvt& tree = layerIndex[static_cast<size_t>(std::countr_zero(layers))];
        if (tree.m_root == nullptr) continue;
        if (any)
            Merge(all, tree.m_root->volume, all);
        else
            all = tree.m_root->volume;
        any = true;
    }
    if (!any) return false;
    const btVector3 lo = all.Mins(), hi = all.Maxs();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis], d = dir[axis];
        const float a = lo[axis] - 1.0f, b = hi[axis] + 1.0f;
        // A ray running parallel to this pair of faces either lies between them all the way or
        // misses the box; dividing by such a small number would be useless.
        if (std::fabs(d) < 1e-12f) {
            if (o < a || o > b) return false;
            continue;
        }
        const float t0 = (a - o) / d, t1 = (b - o) / d;
        // The larger of the two values is where the ray leaves this axis's range, and the smallest
        // over the axes is where it leaves the box. From 0 along +x with a = -6 and b = 10 the
        // values are -6 and 10, so it leaves at 10.
        exit = std::min(exit, std::max(t0, t1));
    }
    length = std::min(maxDistance, exit);
    // The exit is negative when the box lies behind the origin. An infinite maxDistance is fine,
    // as the finite exit wins; the end point handed to Bullet must be finite.
    return length > 0 && std::isfinite(length);
}

void PhysicsWorld::Impl::Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                             QueryTriggerInteraction q, bool all) {
    // Cleared ahead of the checks, so an ignored ray leaves no hits from the query before.
    rayHits.clear();
    const float len = Math::Magnitude(direction);
    if (!Finite(origin) || !Finite(direction) || !(len > 1e-12f) || std::isnan(maxDistance)) {
        Warn("Physics: ray cast with origin (" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + ", " +
             std::to_string(origin.z) + ") and direction (" + std::to_string(direction.x) + ", " +
             std::to_string(direction.y) + ", " + std::to_string(direction.z) + ") ignored: no usable direction");
        return;
    }
    if (!(maxDistance > 0) || colliders.empty()) return;
    Settle();
    const bool triggers = HitsTriggers(q, raysHitTriggers);
    // Has to precede RayLength, which reads the bounds of the same trees.
    Refresh(mask, triggers);
    const Vector3 dir = direction / len;
    float length = 0;
    if (!RayLength(origin, dir, maxDistance, mask, length)) return;
    RayCollector cb;
    cb.impl = this;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.all = all;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    cb.length = length;
    cb.hits = &rayHits;
    // Candidates from the layers' own index, each object once and in id order, so ties go the same way.
    struct Gather : btDbvt::ICollide {
        std::vector<ColliderRec*>* out;
        void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<ColliderRec*>(leaf->data)); }
    } gather;
    std::vector<ColliderRec*>& found = queryCandidates;
    found.clear();
    gather.out = &found;
    for (uint32_t layers = mask; layers != 0; layers &= layers - 1) {
        const btDbvt& tree = layerIndex[static_cast<size_t>(std::countr_zero(layers))];
        if (tree.m_root != nullptr) btDbvt::rayTest(tree.m_root, cb.from, cb.to, gather);
    }
    std::erase_if(found, [&](const ColliderRec* c) { return !Accepts(*c, mask, triggers); });
    std::sort(found.begin(), found.end(), [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
    const btTransform from(btQuaternion::getIdentity(), cb.from), to(btQuaternion::getIdentity(), cb.to);
    // Each ray has its own number, written on the objects it has tested. A body found through
    // three parts is marked at the first and skipped at the other two, so its hits are not
    // reported three times.
    const int stamp = ++queryStamp;  // parts of one body: one test finds them all
    for (const ColliderRec* c : found) {
        btCollisionObject* host = c->IsBodyPart() ? c->body->rigid.get() : c->object.get();
        if (host->getUserIndex3() == stamp) continue;
        host->setUserIndex3(stamp);
        btCollisionWorld::rayTestSingle(from, to, host, host->getCollisionShape(), host->getWorldTransform(), cb);
    }
    // Ties by id: a stable sort would allocate.
    std::sort(rayHits.begin(), rayHits.end(), [](const RayHit& a, const RayHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
}

// ---- spheres ----

namespace {
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* query = nullptr;
    uint32_t mask;
    bool triggers;
    std::vector<ColliderId>* found;

    static const ColliderRec* FromWrap(const btCollisionObjectWrapper* wrap) {
        // Walks from the innermost shape outwards and takes the first one tied to a collider; if
        // none is, the object itself is resolved.
        for (auto* w = wrap; w != nullptr; w = w->m_parent)
            if (const ColliderRec* c = PhysicsWorld::Impl::ShapeCollider(w->getCollisionShape())) return c;
        return PhysicsWorld::Impl::Resolve(wrap->getCollisionObject(), -1);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap, not a touch.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the two objects in either order, so the probe is recognized by its
        // address.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        const ColliderRec* c = FromWrap(other);
        // Called once per contact point, so an id can be added several times; Overlap removes the
        // repeats.
        if (c != nullptr && impl->Accepts(*c, mask, triggers)) found->push_back(c->id);
        return 0;
    }
};

// The query's own shape and object, made only once a candidate is met: most spheres meet none.
struct QueryProbe {
    btSphereShape sphere;
    btTransform at;
    btCollisionObject object;
    QueryProbe(float radius, const btVector3& center) : sphere(radius), at(btQuaternion::getIdentity(), center) {
        object.setUserIndex(kQueryObject);
        // The object keeps a pointer to the sphere beside it, so a probe must stay where it was
        // built and not be copied.
        object.setCollisionShape(&sphere);
        object.setWorldTransform(at);
    }
};

}  // namespace

void PhysicsWorld::Impl::Overlap(const Vector3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                                 bool firstOnly) {
    queryFound.clear();
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
        Warn("Physics: overlap sphere of radius " + std::to_string(radius) + " ignored");
        return;
    }
    Settle();
    const bool triggers = HitsTriggers(q, overlapsHitTriggers);
    Refresh(mask, triggers);
    // A radius of 0 is allowed and becomes 0.0001, so a point can be checked as a tiny sphere.
    const float r = std::max(radius, 1e-4f);
    const btDbvtVolume bounds = btDbvtVolume::FromCR(ToBt(center), r);
    OverlapCollector cb;
    cb.impl = this;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.found = &queryFound;
    const btCollisionObject* last = nullptr;
    // Whether the test of this candidate found something.
    const auto test = [&](QueryProbe& probe, const ColliderRec* c) {
        if (!Accepts(*c, mask, triggers)) return false;
        btCollisionObject* host = c->IsBodyPart() ? c->body->rigid.get() : c->object.get();
        // Compares with the previous host alone. A body met again later, for example through a
        // part on another layer, is tested twice, and its repeated ids go at the end.
        if (host == last) return false;  // parts of one body met in a row: one test finds them all
        last = host;
        const size_t before = queryFound.size();
        // A lone primitive (the collider itself) is decided exactly, without a contact search.
        if (const auto touch = PrimitivesTouch(probe.sphere, probe.at, *host->getCollisionShape(), host->getWorldTransform())) {
            if (*touch) queryFound.push_back(c->id);
        } else {
            cb.query = &probe.object;
            world->contactPairTest(&probe.object, host, cb);
        }
        return queryFound.size() > before;
    };
    if (firstOnly) {
        // Candidates tested as the walk meets them, which ends at the first hit.
        IndexWalk walk{layerIndex, mask, queryStack, bounds};
        // Skips to the first acceptable candidate before building the probe; the loop below then
        // starts with that same candidate.
        const ColliderRec* c = walk.Next();
        while (c != nullptr && !Accepts(*c, mask, triggers)) c = walk.Next();
        if (c == nullptr) return;
        QueryProbe probe(r, ToBt(center));
        for (; c != nullptr; c = walk.Next())
            if (test(probe, c)) return;
        return;
    }
    queryCandidates.clear();
    Candidates(bounds, mask, queryCandidates);
    if (queryCandidates.empty()) return;
    QueryProbe probe(r, ToBt(center));
    for (const ColliderRec* c : queryCandidates) test(probe, c);
    // Sorting brings repeats together for unique and gives the caller ids in ascending order,
    // whatever the shape of the trees.
    std::sort(queryFound.begin(), queryFound.end());
    queryFound.erase(std::unique(queryFound.begin(), queryFound.end()), queryFound.end());
}

// ---------------------------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) const {
    impl->Ray(origin, direction, maxDistance, layerMask, triggers, false);
    if (impl->rayHits.empty()) return std::nullopt;
    // In this mode the collector keeps one hit, the nearest, so the front is the answer.
    return impl->rayHits.front();
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                             uint32_t layerMask, QueryTriggerInteraction triggers) const {
    std::vector<RayHit> out;
    RaycastAll(origin, direction, maxDistance, out, layerMask, triggers);
    return out;
}

size_t PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                std::vector<RayHit>& hits, uint32_t layerMask, QueryTriggerInteraction triggers) const {
    impl->Ray(origin, direction, maxDistance, layerMask, triggers, true);
    // Replaces what the caller's vector held but reuses its capacity, so repeated casts into one
    // vector need not allocate.
    hits.assign(impl->rayHits.begin(), impl->rayHits.end());
    return hits.size();
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) const {
    std::vector<ColliderId> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

size_t PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<ColliderId>& found,
                                   uint32_t layerMask, QueryTriggerInteraction triggers) const {
    impl->Overlap(center, radius, layerMask, triggers);
    found.assign(impl->queryFound.begin(), impl->queryFound.end());
    return found.size();
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) const {
    // Stops at the first touch, so queryFound may hold just part of what the sphere meets; it
    // serves here as a yes or no.
    impl->Overlap(center, radius, layerMask, triggers, true);
    return !impl->queryFound.empty();
}

}  // namespace engine
