#pragma once
// The records behind PhysicsWorld, shared by its source files (bodies and shapes, queries, contacts).
#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/servers/physics/PhysicsWorld.h"

namespace engine {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const PhysicsPose& p);
inline PhysicsPose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a Bullet object stands for; kept in its user index.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2, kQueryObject = 3 };

// Solid contacts this close count as touching (Bullet keeps points a little beyond zero).
constexpr float kContactSlop = 0.01f;
constexpr float kDefaultFriction = 0.6f;
constexpr float kMinMass = 1e-7f;

// Records by id in flat slots. An id is its slot plus a generation in the top bits, so a lookup is one
// index and a stale id never finds the slot's next tenant; a slot whose generations run out is retired.
template <class Rec>
class SlotArray {
public:
    static constexpr uint32_t kSlotBits = 20;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr uint32_t kMaxGeneration = (1u << (32 - kSlotBits)) - 1;

    uint32_t Add(std::unique_ptr<Rec> rec) {
        uint32_t slot;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
            generations.push_back(0);
        }
        rec->liveIndex = live.size();
        live.push_back(rec.get());
        slots[slot] = std::move(rec);
        return (generations[slot] << kSlotBits) | (slot + 1);
    }
    Rec* Find(uint32_t id) const {
        const uint32_t slot = (id & kSlotMask) - 1;
        if (slot >= slots.size() || (id >> kSlotBits) != generations[slot]) return nullptr;
        return slots[slot].get();
    }
    void Remove(uint32_t id) {
        Rec* rec = Find(id);
        if (rec == nullptr) return;
        const uint32_t slot = (id & kSlotMask) - 1;
        live[rec->liveIndex] = live.back();
        live[rec->liveIndex]->liveIndex = rec->liveIndex;
        live.pop_back();
        slots[slot].reset();
        if (generations[slot] < kMaxGeneration) {
            ++generations[slot];
            free.push_back(slot);
        }
    }
    const std::vector<Rec*>& Live() const { return live; }
    size_t size() const { return live.size(); }
    bool empty() const { return live.empty(); }

private:
    std::vector<std::unique_ptr<Rec>> slots;
    std::vector<uint32_t> generations;
    std::vector<uint32_t> free;
    std::vector<Rec*> live;  // for walks; order follows adds and removals, so steps stay deterministic
};

struct BodyRec;

// What the step's walks, pair searches and callbacks read of every collider comes first, so that a
// crowd's colliders cost a cache line or two each rather than one per field.
struct alignas(64) ColliderRec {
    // ---- read every step ----
    BodyRec* body = nullptr;
    // Own Bullet object: free colliders and triggers riding on a body. Solid parts of a body live in
    // the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;  // null while the shape is unusable
    // Entry in its layer's query index, while it can be found.
    btDbvtNode* leaf = nullptr;
    // Its place in its layer's list of stale index entries.
    static constexpr size_t kNotStale = ~size_t{0};
    size_t staleSlot = kNotStale;
    uint64_t syncedPose = 0;  // the body's pose stamp a rider was last placed at
    uint64_t userData = 0;
    PhysicsWorld::Impl* world = nullptr;
    ColliderId id;
    int layer = 0;
    int leafLayer = 0;
    int staleLayer = 0;
    bool isTrigger = false;
    bool enabled = true;
    bool inWorld = false;
    bool pairsKept = false;  // came back with its pairs intact, so its body's settle needs no search
    // In the lists kept until the next step (each once, so a crowd switching constantly sorts nothing).
    bool purgeQueued = false, offQueued = false, riderQueued = false;
    PhysicsPose pose;  // world pose when free, local to the body when attached

    // ---- read when it changes ----
    size_t liveIndex = 0;
    // The pair epoch when it was last switched off; its pairs are intact while the epoch is unchanged.
    uint64_t offEpoch = ~uint64_t{0};
    ShapeDesc desc;
    // Mesh data Bullet reads in place.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;

    // The object goes before the shape and mesh data it points at, whatever the order above.
    ~ColliderRec() { object.reset(); }

    bool IsBodyPart() const { return body != nullptr && !isTrigger; }
    bool Active() const;
};

struct BodyRec {
    BodyId id;
    size_t liveIndex = 0;
    BodyDesc settings;
    float maxAngularVelocity = 7.0f;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderRec*> colliders;
    uint32_t layerBits = 0;
    bool inWorld = false;
    bool enabled = true;
    // The parts its shape was built from; a part's shape or pose changed since when partsChanged.
    std::vector<ColliderRec*> built;
    bool partsChanged = false;
    bool queued = false;  // in unsettled
    uint64_t offEpoch = ~uint64_t{0};  // as a collider's
    bool pairsKept = false;
    bool offQueued = false;
    btTransform placedAt = btTransform::getIdentity();  // pose when riders were last marked
    // Bumped whenever the pose changes; riders placed at an older one are due a sync.
    uint64_t poseStamp = 1;
    // Accumulated until the next step.
    Vector3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
    Vector3 torque{0}, angularAcceleration{0}, angularImpulse{0}, angularVelocityChange{0};
    bool pushed = false;  // something above was added since the last step
    std::optional<btTransform> kinematicTarget;  // the body's pose to reach in the next step
    Vector3 velocityBeforeStep{0};  // what a collision that begins in the step reports
    // Where the Bullet body sits relative to the body's pose: a lone part's own pose, so a shape with a
    // centre offset needs no compound and the body turns about that centre.
    btTransform offset = btTransform::getIdentity();

    btTransform Pose() const { return rigid->getWorldTransform() * offset.inverse(); }
    bool Sleeping() const { return !rigid->isActive(); }
};

inline bool ColliderRec::Active() const { return enabled && shape != nullptr && (body == nullptr || body->enabled); }

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // Sweep and prune: a crowd that moves a little each step costs a few endpoint swaps, where a
    // tree search per moved object cost half the step. Its box is the world's extent.
    using Broadphase = bt32BitAxisSweep3;
    static constexpr float kWorldExtent = 10000.0f;
    static constexpr unsigned kMaxObjects = 65535;
    // Queries and pair searches walk the layer index below, so the sweep keeps no tree of its own.
    Broadphase broadphase{btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                          btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxObjects, nullptr, true};
    // A pooled shot jumps from its last hit back to the muzzle, and a jump in the sweep walks every
    // endpoint in between, on each axis, across the whole world. Objects with no solid part (shots
    // and the triggers they carry) stay out of the sweep: each step pairs them through the layer index.
    struct SplitBroadphase : btBroadphaseInterface {
        struct LooseProxy : btBroadphaseProxy {
            size_t slot = 0;
            std::vector<btBroadphaseProxy*> partners;  // the pairs it made, by id
        };
        static constexpr int kFirstLooseId = 1 << 20;  // above every sweep handle's id
        static bool IsLoose(const btBroadphaseProxy* p) { return p->m_uniqueId >= kFirstLooseId; }

        explicit SplitBroadphase(Impl& owner) : impl(owner) {}
        btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group,
                                       int mask, btDispatcher* dispatcher) override;
        void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
        void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override;
        void getAabb(btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const override;
        void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                     const btVector3& lo = btVector3(0, 0, 0), const btVector3& hi = btVector3(0, 0, 0)) override;
        void aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback) override;
        void calculateOverlappingPairs(btDispatcher* dispatcher) override;
        btOverlappingPairCache* getOverlappingPairCache() override { return impl.broadphase.getOverlappingPairCache(); }
        const btOverlappingPairCache* getOverlappingPairCache() const override {
            return impl.broadphase.getOverlappingPairCache();
        }
        void getBroadphaseAabb(btVector3& lo, btVector3& hi) const override { impl.broadphase.getBroadphaseAabb(lo, hi); }
        void resetPool(btDispatcher* dispatcher) override { impl.broadphase.resetPool(dispatcher); }
        void printStats() override {}

        // Pairs of every loose object with what its bounds overlap now; the others' pairs end.
        void PairLoose(btDispatcher* dispatcher);
        void Forget(btBroadphaseProxy* proxy);

        Impl& impl;
        std::vector<std::unique_ptr<LooseProxy>> loose;
        int nextId = kFirstLooseId;
        std::vector<btBroadphaseProxy*> found;
    } split{*this};
    // Whether an object entering the world stays out of the sweep.
    bool Loose(const btCollisionObject* object) const;
    static bool BoundsOverlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return a->m_aabbMin.x() <= b->m_aabbMax.x() && b->m_aabbMin.x() <= a->m_aabbMax.x() &&
               a->m_aabbMin.y() <= b->m_aabbMax.y() && b->m_aabbMin.y() <= a->m_aabbMax.y() &&
               a->m_aabbMin.z() <= b->m_aabbMax.z() && b->m_aabbMin.z() <= a->m_aabbMax.z();
    }
    uint32_t LayersMet(const btCollisionObject* object) const;
    size_t objectsInWorld = 0;
    // Bumped by whatever adds, drops or may refuse broadphase pairs (a step, a bounds update, a pair
    // search): something switched off and on again with no bump between still has all its pairs.
    uint64_t pairEpoch = 0;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    struct Filter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    } filter;

    Vector3 gravity{0, -9.81f, 0};
    LayerCollisionMatrix matrix;
    bool raysHitTriggers = false;
    bool overlapsHitTriggers = true;

    SlotArray<BodyRec> bodies;
    SlotArray<ColliderRec> colliders;

    // Per layer, the colliders queries may find: a sphere check walks only the layers of its mask.
    std::array<btDbvt, 32> layerIndex;
    // Triggers riding on bodies that moved since they were placed, by layer: placed before a query
    // that can see them and at the next step, so each is synced once per step.
    std::array<std::vector<ColliderId>, 32> staleRiders;
    uint32_t staleLayers = 0;
    // Parts of bodies that moved and riders placed since, by layer: their index entries follow only
    // when a query or pair search asks for their layer, so a crowd nothing looks for costs nothing.
    std::array<std::vector<ColliderId>, 32> staleEntries;
    uint32_t staleEntryLayers = 0;
    // Switched off, destroyed or changed since the last step: their remembered pairs are dropped once,
    // at the step, rather than by a walk over every pair at each switch.
    std::vector<ColliderId> purged;
    // Switched off since the last step: their broadphase pairs go at the step if they are still off.
    std::vector<ColliderId> offColliders;
    std::vector<BodyId> offBodies;

    std::vector<TriggerPair> previousTriggers;  // sorted
    std::vector<TriggerPair> previousSolids;    // sorted
    StepEvents events;
    mutable std::map<std::string, int> warnings;

    // Scratch of the step and of queries, kept to spare allocations.
    struct SolidManifold {
        TriggerPair key;
        const btPersistentManifold* manifold;
        bool swap;
        int order;
    };
    std::vector<TriggerPair> scratchTriggers;
    // Trigger pairs of primitive shapes found touching in the step, without a contact manifold.
    std::vector<std::pair<const ColliderRec*, const ColliderRec*>> touchingTriggers;
    std::vector<SolidManifold> scratchSolids;
    std::vector<std::vector<ContactData>> spareContacts;
    std::vector<TriggerPair> scratchSolidKeys;
    std::vector<btCollisionObject*> scratchObjects;
    mutable std::vector<const btDbvtNode*> queryStack;
    mutable std::vector<ColliderRec*> queryCandidates;
    std::vector<ColliderRec*> pairCandidates;
    // Proxies whose pairs went in bulk since the last pairing of loose objects (pairs they shared
    // with loose ones went too), so that pairing looks those up again.
    std::vector<const btBroadphaseProxy*> pairsDropped;
    bool manyPairsDropped = false;  // too many to list (no step for long): all are looked up again
    void PairsDropped(const btBroadphaseProxy* proxy) {
        if (manyPairsDropped) return;
        pairsDropped.push_back(proxy);
        if (pairsDropped.size() <= 4096) return;
        manyPairsDropped = true;
        pairsDropped.clear();
    }
    int queryStamp = 0;  // marks objects met by the current query in their third user index
    mutable std::vector<ColliderId> queryFound;
    mutable std::vector<RayHit> rayHits;

    Impl();
    ~Impl();

    void Warn(const std::string& text) const;
    BodyRec* FindBody(BodyId id) const { return bodies.Find(id.value); }
    ColliderRec* FindCollider(ColliderId id) const { return colliders.Find(id.value); }

    // ---- filtering ----
    static const ColliderRec* ShapeCollider(const btCollisionShape* shape) {
        return shape ? static_cast<const ColliderRec*>(shape->getUserPointer()) : nullptr;
    }
    static const ColliderRec* Resolve(const btCollisionObject* object, int part);
    static const BodyRec* ObjectBody(const btCollisionObject* object);
    static uint32_t ObjectLayers(const btCollisionObject* object);
    static bool ObjectIsTrigger(const btCollisionObject* object);
    bool LayersCollide(uint32_t a, uint32_t b) const;
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);
    void RefilterAll();

    // ---- bodies and shapes ----
    void Accumulate(BodyId id, const Vector3& v, ForceMode mode, const std::array<Vector3 BodyRec::*, 4>& slots,
                    const char* what);
    bool BuildShape(ColliderRec& c, const ShapeDesc& desc, const char* context);
    void InstallShape(ColliderRec& c, const ShapeDesc& desc, std::unique_ptr<btCollisionShape> shape,
                      std::unique_ptr<btTriangleIndexVertexArray> array = nullptr,
                      std::vector<btScalar> vertices = {}, std::vector<int> indices = {});
    btTransform ColliderWorld(const ColliderRec& c) const;
    bool Enter(btCollisionObject& object, btRigidBody* rigid = nullptr);
    void Leave(btCollisionObject& object, btRigidBody* rigid = nullptr);
    void RemoveObject(ColliderRec& c);
    void Retire(ColliderRec& c);
    void UpdateBounds(btCollisionObject& object) {
        ++pairEpoch;
        world->updateSingleAabb(&object);
    }
    void SyncObject(ColliderRec& c);
    void Readd(ColliderRec& c);
    void RebuildBody(BodyRec& b);
    void ApplyMass(BodyRec& b);
    void Attach(ColliderRec& c, BodyRec* body, const PhysicsPose& pose);
    void SetBodyEnabled(BodyRec& b, bool enabled);
    void PlaceBody(BodyRec& b, const PhysicsPose& pose);
    void MoveBody(BodyRec& b, const PhysicsPose& pose);
    void Wake(BodyRec& b);
    void Activate(BodyRec& b);
    void Queue(BodyRec& b);
    void PurgePairs(ColliderRec& c) { Remember(purged, c.purgeQueued, c.id, colliders.size()); }
    // Lists of ids kept until the next step, each live record once (its flag says it is listed). Ids
    // of destroyed records may repeat: with no step for a while (time scale 0) a long list loses them.
    template <class Id>
    static void Remember(std::vector<Id>& list, bool& listed, Id id, size_t live) {
        if (listed) return;
        listed = true;
        list.push_back(id);
        if (list.size() <= 2 * live + 64) return;
        const auto before = [](Id a, Id b) { return a.value < b.value; };
        std::sort(list.begin(), list.end(), before);
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    void DropPurgedPairs();
    void ForgetPairsOf(btCollisionObject& object);
    void ForgetSwitchedOff();
    void FindPairsOf(btCollisionObject& object);
    // Body rebuilds and pair searches asked for since the last step or query, done at once.
    void Settle();
    std::vector<BodyId> unsettled;  // bodies whose parts or enabled state changed

    // ---- riders and the query index ----
    void PlaceRider(ColliderRec& c);
    void BodyMoved(BodyRec& b);
    void PlaceStaleRiders(uint32_t layerMask);
    void MarkIndexStale(ColliderRec& c);
    void UnmarkIndexStale(ColliderRec& c);
    void IndexStale(uint32_t layerMask);
    void Index(ColliderRec& c);
    void Unindex(ColliderRec& c);
    void Refresh(uint32_t layerMask, bool riders);
    void Candidates(const btDbvtVolume& bounds, uint32_t layerMask, std::vector<ColliderRec*>& out);

    // ---- step ----
    void Integrate(BodyRec& b, float dt);
    Vector3 ObjectVelocity(const btCollisionObject* object) const;
    const StepEvents& Step(float dt);
    void AddBegin(CollisionBegin& begin, const SolidManifold& s) const;
    void CollectPairs();
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    // ---- queries ----
    bool Accepts(const ColliderRec& c, uint32_t mask, bool triggers) const {
        return c.Active() && ((mask >> (c.layer & 31)) & 1u) && (triggers || !c.isTrigger);
    }
    bool ObjectMayPass(const btCollisionObject* object, uint32_t mask, bool triggers) const;
    bool HitsTriggers(QueryTriggerInteraction q, bool fallback) const {
        return q == QueryTriggerInteraction::UseGlobal ? fallback : q == QueryTriggerInteraction::Collide;
    }
    bool RayLength(const Vector3& origin, const Vector3& dir, float maxDistance, uint32_t mask, float& length) const;
    // Hits into rayHits, nearest first.
    void Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
             QueryTriggerInteraction q, bool all);
    // Colliders into queryFound, in id order (the first one found only, with firstOnly).
    void Overlap(const Vector3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                 bool firstOnly = false);
};

}  // namespace engine
