/*
 * Advances the world by one step and reports which trigger and solid pairs began, lasted or ended.
 * Step turns the pushes gathered on each enabled body into velocity, places the triggers riding on
 * bodies, and then runs Bullet, during which NearCallback records touching pairs that need no
 * manifold. CollectPairs joins those with the manifolds and compares the result with the pairs of
 * the step before, which must stay sorted and free of duplicates for the comparison to hold. The
 * events belong to the Impl and are refilled by the next step, so a caller that keeps them longer
 * must copy them.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "engine/servers/physics/PhysicsWorldImpl.h"
#include "engine/servers/physics/PrimitiveOverlap.h"

// The step: our velocity rules, one Bullet step, then the trigger and contact pairs it found.
namespace engine {

// Works out the body's velocity before Bullet runs: gathered pushes are added first, then drag
// scales the sum. It must come ahead of stepSimulation, because the solver starts from the
// velocity written here.
void PhysicsWorld::Impl::Integrate(BodyRec& b, float dt) {
    btRigidBody& r = *b.rigid;
    if (b.settings.isKinematic) {
        // A target is used once and then dropped, so a kinematic body without a new one stays
        // where it is. BodyMoved queues its riders, which Step places after all bodies are
        // integrated.
        if (b.kinematicTarget) {
            r.setWorldTransform(*b.kinematicTarget * b.offset);
            b.kinematicTarget.reset();
            BodyMoved(b);
        }
        // A kinematic body counts as at rest in a collision's relativeVelocity, even in a step
        // where its target moved it.
        b.velocityBeforeStep = Vector3(0);
        return;
    }
    // Waking comes before the sleep test; otherwise the early return would leave the push waiting
    // in the accumulators.
    if (b.pushed) Wake(b);
    if (b.Sleeping()) {
        b.velocityBeforeStep = Vector3(0);
        return;  // gravity would only pile up speed on a body at rest
    }
    const float m = std::max(b.settings.mass, kMinMass);
    // Force and impulse are divided by mass, gravity and acceleration are not. With mass 2 and dt
    // 0.02, a force of 10 adds 0.1 and an impulse of 4 adds 2.
    const Vector3 dv = (b.settings.useGravity ? gravity * dt : Vector3(0)) + b.force * (dt / m) + b.acceleration * dt +
                       b.impulse / m + b.velocityChange;
    // The linear factor scales just the added part, so velocity the body already has on a blocked
    // axis is not removed here.
    btVector3 v = r.getLinearVelocity() + ToBt(dv) * r.getLinearFactor();
    // The clamp stops strong drag from reversing the motion: at dt 0.02, drag 5 keeps 0.9 of the
    // speed, while drag 60 would give -0.2 and becomes 0.
    v *= Math::Clamp(1.0f - b.settings.drag * dt, 0.0f, 1.0f);
    r.setLinearVelocity(v);

    const btMatrix3x3& invI = r.getInvInertiaTensorWorld();
    // Torque and angular impulse pass through the inverse inertia tensor in world space; angular
    // acceleration and velocity change are added as they are.
    const btVector3 dw = invI * ToBt(b.torque * dt + b.angularImpulse) + ToBt(b.angularAcceleration * dt) +
                         ToBt(b.angularVelocityChange);
    btVector3 w = r.getAngularVelocity() + dw * r.getAngularFactor();
    w *= Math::Clamp(1.0f - b.settings.angularDrag * dt, 0.0f, 1.0f);
    const float speed = w.length();
    // Scaling the whole vector keeps the spin axis: a speed of 10 with a limit of 7 is multiplied
    // by 0.7.
    if (speed > b.maxAngularVelocity && speed > 0) w *= b.maxAngularVelocity / speed;
    r.setAngularVelocity(w);
    // Taken after the pushes but before contacts are solved, so a new collision reports the
    // approach velocity and not what the bounce left.
    b.velocityBeforeStep = FromBt(r.getLinearVelocity());
    // Emptied after use, so a lasting force has to be added again for each step.
    b.force = b.acceleration = b.impulse = b.velocityChange = Vector3(0);
    b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = Vector3(0);
    b.pushed = false;
}

Vector3 PhysicsWorld::Impl::ObjectVelocity(const btCollisionObject* object) const {
    const BodyRec* b = ObjectBody(object);
    return b ? b->velocityBeforeStep : Vector3(0);
}

const StepEvents& PhysicsWorld::Impl::Step(float dt) {
    // The last step's contact lists serve the next step's collisions, so steady play allocates none.
    for (CollisionBegin& begin : events.collisionEnter) {
        begin.contacts.clear();
        spareContacts.push_back(std::move(begin.contacts));
    }
    events.Clear();
    // The negated test also catches NaN. The events are already cleared, so an ignored step
    // reports nothing, and the remembered pairs stay as they were for the next valid step.
    if (!(dt > 0) || !std::isfinite(dt)) {
        Warn("Physics: step of " + std::to_string(dt) + " s ignored");
        return events;
    }
    Settle();
    ForgetSwitchedOff();
    for (BodyRec* b : bodies.Live())
        if (b->enabled) Integrate(*b, dt);
    // Triggers riding on bodies meet the step where their body now is.
    PlaceStaleRiders(~0u);
    ++pairEpoch;
    // NearCallback refills this list while stepSimulation runs, so it has to be emptied first.
    touchingTriggers.clear();
    // With zero substeps Bullet advances by exactly dt at once, with no time carried over and no
    // interpolated poses.
    world->stepSimulation(dt, 0, dt);
    for (BodyRec* b : bodies.Live()) {
        if (!b->enabled || b->Sleeping()) continue;
        if (!(b->rigid->getWorldTransform() == b->placedAt)) BodyMoved(*b);
        events.awake.push_back({b->id, b->settings.userData, FromBt(b->Pose()), FromBt(b->rigid->getLinearVelocity()),
                                FromBt(b->rigid->getAngularVelocity())});
    }
    CollectPairs();
    return events;
}

void PhysicsWorld::Impl::AddBegin(CollisionBegin& begin, const SolidManifold& s) const {
    const btPersistentManifold* m = s.manifold;
    // A pair can have several manifolds, each adding its points to the same event; the velocity is
    // taken with the first. When swap is set, body1 is the event's a, hence v1 - v0.
    if (begin.contacts.empty()) {
        const Vector3 v0 = ObjectVelocity(m->getBody0());
        const Vector3 v1 = ObjectVelocity(m->getBody1());
        begin.relativeVelocity = s.swap ? v1 - v0 : v0 - v1;
    }
    for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        // Bullet's normal points from body1 to body0.
        const Vector3 n = FromBt(pt.m_normalWorldOnB) * (s.swap ? -1.0f : 1.0f);
        begin.contacts.push_back({FromBt(pt.getPositionWorldOnB()), n, pt.getDistance()});
        // Sums the impulses along the normals; friction is not part of it.
        begin.impulse += n * pt.getAppliedImpulse();
    }
}

// A trigger pair of primitive shapes only needs to know whether they touch: an exact test, with no contact
// points. The answer rides in the pair, so a pair Bullet skips (both asleep) keeps it, as a manifold keeps
// its points. Everything else takes Bullet's own test.
void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btCollisionObject* trigger = ObjectIsTrigger(o0) ? o0 : ObjectIsTrigger(o1) ? o1 : nullptr;
    if (trigger == nullptr || pair.m_algorithm != nullptr) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (dispatcher.needsCollision(o0, o1)) {
        // No value means the two shapes have no exact test. Bullet's callback then gives the pair
        // an algorithm, and later calls take the branch above.
        const std::optional<bool> touch = PrimitivesTouch(*o0->getCollisionShape(), o0->getWorldTransform(),
                                                          *o1->getCollisionShape(), o1->getWorldTransform());
        if (!touch) {
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
            return;
        }
        pair.m_internalTmpValue = *touch ? 1 : 0;
    }
    if (pair.m_internalTmpValue != 1) return;
    // Bullet calls this as a plain function without an instance, so the world is reached through
    // the trigger's own record.
    Impl* impl = static_cast<const ColliderRec*>(trigger->getUserPointer())->world;
    impl->touchingTriggers.emplace_back(Resolve(o0, -1), Resolve(o1, -1));
}

// Pairs remembered from the last step lose those of colliders switched off or changed since.
void PhysicsWorld::Impl::DropPurgedPairs() {
    if (purged.empty()) return;
    for (const ColliderId id : purged)
        if (ColliderRec* c = FindCollider(id)) c->purgeQueued = false;
    std::sort(purged.begin(), purged.end());
    const auto gone = [this](const TriggerPair& p) {
        return std::binary_search(purged.begin(), purged.end(), p.a) ||
               std::binary_search(purged.begin(), purged.end(), p.b);
    };
    // Erasing keeps the order, so both lists stay fit for searching. A dropped pair yields no exit
    // in the comparison below, and if it still touches it is reported as begun again.
    std::erase_if(previousTriggers, gone);
    std::erase_if(previousSolids, gone);
    purged.clear();
}

// Manifolds of sleeping pairs keep their points, so a resting body stays in its triggers.
void PhysicsWorld::Impl::CollectPairs() {
    DropPurgedPairs();
    std::vector<TriggerPair>& triggers = scratchTriggers;
    std::vector<SolidManifold>& solids = scratchSolids;
    triggers.clear();
    solids.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // The point's indices tell Resolve which part of a body or mesh was met; the first point
        // stands for the whole manifold.
        const btManifoldPoint& first = m->getContactPoint(0);
        const ColliderRec* c0 = Resolve(m->getBody0(), first.m_index0);
        const ColliderRec* c1 = Resolve(m->getBody1(), first.m_index1);
        if (c0 == nullptr || c1 == nullptr || c0 == c1 || !c0->Active() || !c1->Active()) continue;
        float nearest = first.getDistance();
        for (int p = 1; p < points; ++p) nearest = std::min(nearest, m->getContactPoint(p).getDistance());
        // Keys hold the lower id first, whatever order Bullet uses: body0 with id 7 and body1 with
        // id 3 give the key {3, 7} and set swap.
        const bool swap = c1->id < c0->id;
        const TriggerPair key{swap ? c1->id : c0->id, swap ? c0->id : c1->id};
        if (c0->isTrigger || c1->isTrigger) {
            if (nearest <= 0) triggers.push_back(key);
        } else if (nearest <= kContactSlop) {
            solids.push_back({key, m, swap, i});
        }
    }
    for (const auto& [c0, c1] : touchingTriggers) {
        if (c0 == nullptr || c1 == nullptr || c0 == c1 || !c0->Active() || !c1->Active()) continue;
        triggers.push_back(c0->id < c1->id ? TriggerPair{c0->id, c1->id} : TriggerPair{c1->id, c0->id});
    }
    // set_difference needs sorted input and counts duplicates: a pair listed twice now but once
    // before would be reported as entered again.
    std::sort(triggers.begin(), triggers.end());
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
    std::set_difference(triggers.begin(), triggers.end(), previousTriggers.begin(), previousTriggers.end(),
                        std::back_inserter(events.triggerEnter));
    std::set_difference(previousTriggers.begin(), previousTriggers.end(), triggers.begin(), triggers.end(),
                        std::back_inserter(events.triggerExit));
    events.triggerStay.assign(triggers.begin(), triggers.end());
    // The old list becomes the scratch buffer, so both keep their capacity.
    std::swap(previousTriggers, triggers);

    // Manifold order is deterministic and kept within a pair (a stable sort would allocate).
    std::sort(solids.begin(), solids.end(), [](const SolidManifold& a, const SolidManifold& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    std::vector<TriggerPair>& keys = scratchSolidKeys;
    keys.clear();
    // Each pass handles one run of equal keys, from i up to j. A run already in previousSolids
    // just keeps its key; a new one gathers the points of all its manifolds into one event.
    for (size_t i = 0; i < solids.size();) {
        size_t j = i;
        while (j < solids.size() && solids[j].key == solids[i].key) ++j;
        const TriggerPair key = solids[i].key;
        keys.push_back(key);
        if (!std::binary_search(previousSolids.begin(), previousSolids.end(), key)) {
            CollisionBegin begin;
            if (!spareContacts.empty()) {
                begin.contacts = std::move(spareContacts.back());
                spareContacts.pop_back();
            }
            begin.a = key.a;
            begin.b = key.b;
            for (size_t k = i; k < j; ++k) AddBegin(begin, solids[k]);
            events.collisionEnter.push_back(std::move(begin));
        }
        i = j;
    }
    std::set_difference(previousSolids.begin(), previousSolids.end(), keys.begin(), keys.end(),
                        std::back_inserter(events.collisionExit));
    std::swap(previousSolids, keys);
}

const StepEvents& PhysicsWorld::Step(float dt) { return impl->Step(dt); }

}  // namespace engine
