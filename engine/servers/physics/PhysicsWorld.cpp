#include "engine/servers/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <bit>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/servers/physics/PhysicsWorldImpl.h"

// The world, its settings and pair filtering. Bodies and shapes, queries, and the step with its
// contacts and triggers live in files of their own.
namespace engine {
namespace {
constexpr int kMaxWarnings = 8;
}  // namespace

btTransform ToBt(const PhysicsPose& p) {
    Quaternion q = p.rotation;
    const float len = glm::length(glm::vec4(q.x, q.y, q.z, q.w));
    q = len > 1e-6f && std::isfinite(len) ? Quaternion(q.w / len, q.x / len, q.y / len, q.z / len) : Math::Identity();
    return btTransform(ToBt(q), ToBt(p.position));
}

PhysicsWorld::Impl::Impl() {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &split, &solver, &configuration);
    world->setGravity(btVector3(0, 0, 0));  // gravity is ours, per body
    world->setForceUpdateAllAabbs(false);
    world->getSolverInfo().m_numIterations = 6;  // the phone engine's default solver iteration count
    filter.impl = this;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    // Layers of the parts of one compound body may differ: filter part against part too.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsWorld::Impl::~Impl() {
    // Every pair at once: removing objects one by one would walk all pairs for each.
    struct DropAll : btOverlapCallback {
        bool processOverlap(btBroadphasePair&) override { return true; }
    } all;
    world->getPairCache()->processAllOverlappingPairs(&all, &dispatcher);
    for (ColliderRec* c : colliders.Live()) {
        Unindex(*c);
        RemoveObject(*c);
    }
    for (BodyRec* b : bodies.Live())
        if (b->inWorld) Leave(*b->rigid, b->rigid.get());
    world.reset();
}

// A fault repeated every frame (a leg ray with no direction) is told a few times, not forever.
void PhysicsWorld::Impl::Warn(const std::string& text) const {
    std::string kind;
    for (const char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) kind += ch;
    int& count = warnings[kind];
    if (count < kMaxWarnings) Log::Warning(text);
    if (++count == kMaxWarnings) Log::Warning("Physics: further warnings like this are not shown: " + text);
}

// ---- filtering ----

// The collider behind a Bullet object and, for compound bodies, the part index.
const ColliderRec* PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int part) {
    if (object->getUserIndex() == kColliderObject) return static_cast<const ColliderRec*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (part < 0 || part >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(part);
    }
    return ShapeCollider(shape);
}

const BodyRec* PhysicsWorld::Impl::ObjectBody(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(object->getUserPointer());
    if (object->getUserIndex() == kColliderObject)
        return static_cast<const ColliderRec*>(object->getUserPointer())->body;
    return nullptr;
}

uint32_t PhysicsWorld::Impl::ObjectLayers(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(object->getUserPointer())->layerBits;
    if (object->getUserIndex() == kColliderObject)
        return 1u << (static_cast<const ColliderRec*>(object->getUserPointer())->layer & 31);
    return ~0u;
}

bool PhysicsWorld::Impl::ObjectIsTrigger(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderObject &&
           static_cast<const ColliderRec*>(object->getUserPointer())->isTrigger;
}

// Only the layers present: every pair the sweep meets asks this, and most objects are on one layer.
bool PhysicsWorld::Impl::LayersCollide(uint32_t a, uint32_t b) const {
    for (; a != 0; a &= a - 1)
        if (matrix.Row(std::countr_zero(a)) & b) return true;
    return false;
}

bool PhysicsWorld::Impl::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    if (a->getUserIndex() == kQueryObject || b->getUserIndex() == kQueryObject) return true;
    const BodyRec* ba = ObjectBody(a);
    const BodyRec* bb = ObjectBody(b);
    if (ba == nullptr && bb == nullptr) return false;  // two static colliders never interact
    if (ba == bb) return false;                        // parts of one body
    // Disabled bodies and colliders stay in the world but meet nothing.
    if ((ba && !ba->enabled) || (bb && !bb->enabled)) return false;
    if (a->getUserIndex() == kColliderObject && !static_cast<const ColliderRec*>(a->getUserPointer())->Active())
        return false;
    if (b->getUserIndex() == kColliderObject && !static_cast<const ColliderRec*>(b->getUserPointer())->Active())
        return false;
    if (!LayersCollide(ObjectLayers(a), ObjectLayers(b))) return false;
    if (ObjectIsTrigger(a) || ObjectIsTrigger(b)) return true;
    const bool dynamicA = ba != nullptr && !ba->settings.isKinematic;
    const bool dynamicB = bb != nullptr && !bb->settings.isKinematic;
    return dynamicA || dynamicB;
}

bool PhysicsWorld::Impl::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRec* a = ShapeCollider(s0);
    const ColliderRec* b = ShapeCollider(s1);
    if (a == nullptr || b == nullptr) return true;
    return a->world->matrix.Collides(a->layer, b->layer);
}

void PhysicsWorld::Impl::RefilterAll() {
    for (ColliderRec* c : colliders.Live())
        if (!c->IsBodyPart() && c->object && c->inWorld) {
            ForgetPairsOf(*c->object);
            FindPairsOf(*c->object);
        }
    for (BodyRec* b : bodies.Live())
        if (b->inWorld) {
            ForgetPairsOf(*b->rigid);
            FindPairsOf(*b->rigid);
        }
}

// Drops the object's pairs (and their contact points) without telling anyone.
void PhysicsWorld::Impl::ForgetPairsOf(btCollisionObject& object) {
    ++pairEpoch;
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        world->getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
        PairsDropped(proxy);
    }
}

namespace {
// Marks, in an object's second user index, that its pairs are to go.
constexpr int kForget = 1;
bool Marked(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex2() == kForget;
}
struct DropMarked : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override { return Marked(pair.m_pProxy0) || Marked(pair.m_pProxy1); }
};
}  // namespace

// The broadphase pairs of what was switched off since the last step and is still off, in one walk
// over the pairs; what came back meanwhile keeps its pairs.
void PhysicsWorld::Impl::ForgetSwitchedOff() {
    if (offColliders.empty() && offBodies.empty()) return;
    std::vector<btCollisionObject*>& marked = scratchObjects;
    marked.clear();
    // Loose objects lose their pairs at the step's pairing.
    const auto mark = [&marked](btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (o.getUserIndex2() == kForget || proxy == nullptr || SplitBroadphase::IsLoose(proxy)) return;
        o.setUserIndex2(kForget);
        marked.push_back(&o);
    };
    for (const ColliderId id : offColliders)
        if (ColliderRec* c = FindCollider(id)) {
            c->offQueued = false;
            if (c->object && c->inWorld && !c->Active()) mark(*c->object);
        }
    for (const BodyId id : offBodies) {
        BodyRec* b = FindBody(id);
        if (b == nullptr) continue;
        b->offQueued = false;
        if (b->enabled) continue;
        if (b->inWorld) mark(*b->rigid);
        for (ColliderRec* c : b->colliders)
            if (c->object && c->inWorld) mark(*c->object);
    }
    offColliders.clear();
    offBodies.clear();
    if (marked.empty()) return;
    ++pairEpoch;
    DropMarked drop;
    world->getPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
    for (btCollisionObject* o : marked) {
        o->setUserIndex2(0);
        PairsDropped(o->getBroadphaseHandle());
    }
}

// Pairs form when bounds start to overlap; an object switched on where it already overlaps is
// given its pairs here (the filter decides which).
void PhysicsWorld::Impl::FindPairsOf(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy == nullptr || SplitBroadphase::IsLoose(proxy)) return;  // paired at the next step
    ++pairEpoch;
    // Candidates from the index of the layers it may meet; the sweep keeps a pair exactly while the
    // bounds overlap, so only those are added.
    const uint32_t mask = LayersMet(&object);
    Refresh(mask, true);
    std::vector<ColliderRec*>& found = pairCandidates;
    found.clear();
    Candidates(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), mask, found);
    btOverlappingPairCache* cache = world->getPairCache();
    for (const ColliderRec* c : found) {
        btCollisionObject* host = c->IsBodyPart() ? c->body->rigid.get() : c->object.get();
        btBroadphaseProxy* other = host->getBroadphaseHandle();
        if (other != nullptr && other != proxy && !SplitBroadphase::IsLoose(other) &&
            broadphase.testAabbOverlap(proxy, other))
            cache->addOverlappingPair(proxy, other);
    }
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!Finite(g)) {
        impl->Warn("Physics: gravity must be finite; unchanged");
        return;
    }
    impl->gravity = g;
}
Vector3 PhysicsWorld::Gravity() const { return impl->gravity; }

void PhysicsWorld::SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
    if (matrix == impl->matrix) return;
    impl->matrix = matrix;
    impl->RefilterAll();
}
const LayerCollisionMatrix& PhysicsWorld::LayerMatrix() const { return impl->matrix; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!LayerCollisionMatrix::Valid(a) || !LayerCollisionMatrix::Valid(b)) {
        impl->Warn("Physics: layer pair " + std::to_string(a) + ", " + std::to_string(b) + " is outside 0..31");
        return;
    }
    LayerCollisionMatrix m = impl->matrix;
    m.Set(a, b, !ignore);
    SetLayerCollisionMatrix(m);
}
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !impl->matrix.Collides(a, b); }

void PhysicsWorld::SetQueriesHitTriggers(bool rays, bool overlaps) {
    impl->raysHitTriggers = rays;
    impl->overlapsHitTriggers = overlaps;
}

size_t PhysicsWorld::BodyCount() const { return impl->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return impl->colliders.size(); }

}  // namespace engine
