#include <algorithm>
#include <bit>

#include "engine/servers/physics/PhysicsWorldImpl.h"

// The broadphase: the sweep for whatever has a solid part, and loose objects paired each step.
namespace engine {
namespace {
bool ById(const btBroadphaseProxy* a, const btBroadphaseProxy* b) { return a->m_uniqueId < b->m_uniqueId; }
// A shot in a crowd meets a few dozen bodies and volumes at most: room for them from the start.
constexpr size_t kFirstPartners = 32;
}  // namespace

bool PhysicsWorld::Impl::Loose(const btCollisionObject* object) const {
    if (object->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(object->getUserPointer())->layerBits == 0;
    if (object->getUserIndex() != kColliderObject) return false;
    const BodyRec* body = static_cast<const ColliderRec*>(object->getUserPointer())->body;
    return body != nullptr && body->layerBits == 0;
}

// The layers whose colliders the object may pair with.
uint32_t PhysicsWorld::Impl::LayersMet(const btCollisionObject* object) const {
    uint32_t mask = 0;
    for (uint32_t layers = ObjectLayers(object); layers != 0; layers &= layers - 1)
        mask |= matrix.Row(std::countr_zero(layers));
    return mask;
}

using Split = PhysicsWorld::Impl::SplitBroadphase;

btBroadphaseProxy* Split::createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group,
                                      int mask, btDispatcher* dispatcher) {
    if (!impl.Loose(static_cast<const btCollisionObject*>(user))) {
        btBroadphaseProxy* p = impl.broadphase.createProxy(lo, hi, shapeType, user, group, mask, dispatcher);
        // The sweep keeps its bounds only from the first move on; pairing with loose objects reads them.
        p->m_aabbMin = lo;
        p->m_aabbMax = hi;
        return p;
    }
    auto p = std::make_unique<LooseProxy>();
    p->m_clientObject = user;
    p->m_collisionFilterGroup = group;
    p->m_collisionFilterMask = mask;
    p->m_uniqueId = nextId++;
    p->m_aabbMin = lo;
    p->m_aabbMax = hi;
    p->slot = loose.size();
    p->partners.reserve(kFirstPartners);
    loose.push_back(std::move(p));
    return loose.back().get();
}

// Loose objects forget a proxy that goes away, so no later pass names it.
void Split::Forget(btBroadphaseProxy* proxy) {
    for (const auto& p : loose) {
        auto& partners = p->partners;
        const auto it = std::lower_bound(partners.begin(), partners.end(), proxy, ById);
        if (it != partners.end() && *it == proxy) partners.erase(it);
    }
}

void Split::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!IsLoose(proxy)) {
        Forget(proxy);
        impl.broadphase.destroyProxy(proxy, dispatcher);
        return;
    }
    auto* p = static_cast<LooseProxy*>(proxy);
    btOverlappingPairCache* cache = getOverlappingPairCache();
    for (btBroadphaseProxy* other : p->partners) cache->removeOverlappingPair(p, other, dispatcher);
    p->partners.clear();
    Forget(p);
    // Pairs another loose object made with it.
    for (const auto& other : loose)
        if (other.get() != p) cache->removeOverlappingPair(p, other.get(), dispatcher);
    const size_t slot = p->slot;
    std::swap(loose[slot], loose.back());
    loose[slot]->slot = slot;
    loose.pop_back();
}

void Split::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) {
    if (!IsLoose(proxy)) {
        impl.broadphase.setAabb(proxy, lo, hi, dispatcher);
        return;
    }
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
}

void Split::getAabb(btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const {
    if (!IsLoose(proxy)) {
        impl.broadphase.getAabb(proxy, lo, hi);
        return;
    }
    lo = proxy->m_aabbMin;
    hi = proxy->m_aabbMax;
}

void Split::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& lo,
                    const btVector3& hi) {
    impl.broadphase.rayTest(from, to, callback, lo, hi);
    for (const auto& p : loose) callback.process(p.get());  // a candidate for the narrow test
}

void Split::aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& callback) {
    impl.broadphase.aabbTest(lo, hi, callback);
    btBroadphaseProxy box;
    box.m_aabbMin = lo;
    box.m_aabbMax = hi;
    for (const auto& p : loose)
        if (BoundsOverlap(&box, p.get())) callback.process(p.get());
}

void Split::calculateOverlappingPairs(btDispatcher* dispatcher) {
    impl.broadphase.calculateOverlappingPairs(dispatcher);
    PairLoose(dispatcher);
}

// Candidates come from the layer index (up to date for the layers asked for), in id order so that pairs
// are made in the same order on every run; a pair the filter refuses is not made.
void Split::PairLoose(btDispatcher* dispatcher) {
    std::vector<const btBroadphaseProxy*>& dropped = impl.pairsDropped;
    const bool allDropped = impl.manyPairsDropped;
    impl.manyPairsDropped = false;
    if (loose.empty()) {
        dropped.clear();
        return;
    }
    const auto active = [this](const btCollisionObject* o) {
        if (o->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(o->getUserPointer())->enabled;
        return static_cast<const ColliderRec*>(o->getUserPointer())->Active();
    };
    uint32_t layers = 0;
    for (const auto& p : loose) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (active(o)) layers |= impl.LayersMet(o);
    }
    if (layers != 0) impl.Refresh(layers, true);
    btOverlappingPairCache* cache = getOverlappingPairCache();
    std::vector<ColliderRec*>& candidates = impl.pairCandidates;
    std::sort(dropped.begin(), dropped.end());
    const auto wasDropped = [&dropped, allDropped](const btBroadphaseProxy* proxy) {
        return allDropped || (!dropped.empty() && std::binary_search(dropped.begin(), dropped.end(), proxy));
    };
    for (const auto& owned : loose) {
        LooseProxy* p = owned.get();
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const uint32_t mask = active(o) ? impl.LayersMet(o) : 0;
        found.clear();
        if (mask != 0) {
            candidates.clear();
            impl.Candidates(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), mask, candidates);
            for (const ColliderRec* c : candidates) {
                btCollisionObject* host = c->IsBodyPart() ? c->body->rigid.get() : c->object.get();
                btBroadphaseProxy* other = host ? host->getBroadphaseHandle() : nullptr;
                if (other != nullptr && other != p && BoundsOverlap(p, other)) found.push_back(other);
            }
            std::sort(found.begin(), found.end(), ById);
            found.erase(std::unique(found.begin(), found.end()), found.end());
            // A pair it made before is still in the cache unless one side lost its pairs in bulk since:
            // asking the filter again is enough, without a look-up in the pair cache.
            const bool selfDropped = wasDropped(p);
            auto known = p->partners.begin();
            std::erase_if(found, [&](btBroadphaseProxy* other) {
                while (known != p->partners.end() && ById(*known, other)) ++known;
                if (!selfDropped && known != p->partners.end() && *known == other && !wasDropped(other))
                    return !impl.filter.needBroadphaseCollision(p, other);
                return cache->addOverlappingPair(p, other) == nullptr;
            });
        }
        // What it no longer overlaps; a pair dropped meanwhile is simply not found.
        for (auto a = p->partners.begin(), b = found.begin(); a != p->partners.end(); ++a) {
            while (b != found.end() && ById(*b, *a)) ++b;
            if (b != found.end() && *b == *a) continue;
            cache->removeOverlappingPair(p, *a, dispatcher);
            // The other one, if loose, no longer has this pair either.
            if (IsLoose(*a)) {
                auto& theirs = static_cast<LooseProxy*>(*a)->partners;
                const auto it = std::lower_bound(theirs.begin(), theirs.end(), p, ById);
                if (it != theirs.end() && *it == p) theirs.erase(it);
            }
        }
        // Copied, not swapped: each proxy keeps a buffer of its own size, so steady play allocates nothing.
        p->partners.assign(found.begin(), found.end());
    }
    dropped.clear();
}

}  // namespace engine
