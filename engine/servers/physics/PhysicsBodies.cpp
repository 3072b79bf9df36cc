/*
 * Keeps the records of bodies and colliders in step with the Bullet objects that stand for them.
 * RebuildBody merges a body's solid colliders into the one shape of its rigid body, while triggers
 * riding on a body and free colliders get an object of their own from SyncObject. A change of
 * shape follows one order: forget the pairs, swap, refresh the bounds, look for pairs again.
 * Switching a body on is merely queued, and Settle completes it, using pairEpoch to tell whether
 * the old pairs still stand. Setters do nothing for an unknown id.
 */
#include <algorithm>
#include <string>

#include "engine/servers/physics/PhysicsWorldImpl.h"

// Bodies, colliders and their shapes. Objects stay in the Bullet world while disabled: switching one
// off drops its pairs and the filter keeps it apart; switching it on looks for its pairs again.
namespace engine {

// Collects a force or torque in the slot of its mode until the next step; kinematic bodies take none.
void PhysicsWorld::Impl::Accumulate(BodyId id, const Vector3& v, ForceMode mode,
                                    const std::array<Vector3 BodyRec::*, 4>& slots, const char* what) {
    BodyRec* b = FindBody(id);
    // The mode's number is the index into slots, so the callers must list their members in the
    // order of the enum; a value beyond the four is dropped.
    const auto slot = static_cast<size_t>(mode);
    if (b == nullptr || b->settings.isKinematic || slot >= slots.size()) return;
    if (!Finite(v)) {
        Warn(std::string("Physics: non-finite ") + what + " on body " + std::to_string(id.value) + " ignored");
        return;
    }
    // Adds to the member the slot points at, so several pushes of one mode before a step sum up.
    b->*slots[slot] += v;
    b->pushed = true;
}

// ---- shapes ----

bool PhysicsWorld::Impl::BuildShape(ColliderRec& c, const ShapeDesc& desc, const char* context) {
    // All parts are made in locals and reach InstallShape once the description has passed its
    // checks. A false return therefore leaves the collider with the shape it had.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    const auto prefix = [&] { return std::string("Physics: ") + context + " collider " + std::to_string(c.id.value) + ": "; };
    if (std::holds_alternative<std::monostate>(desc)) {
        InstallShape(c, desc, nullptr);  // its pairs end with an exit: it is still there, only shapeless
        return true;
    }
    if (const auto* box = std::get_if<BoxShape>(&desc)) {
        if (!Finite(box->halfExtents)) {
            Warn(prefix() + "box size is not a finite number; shape left unchanged");
            return false;
        }
        // Negative extents count as their size, and no half extent goes below 0.001: a flat box
        // with y = 0 becomes 0.002 thick instead of degenerate.
        const btVector3 half(std::max(std::fabs(box->halfExtents.x), 1e-3f),
                             std::max(std::fabs(box->halfExtents.y), 1e-3f),
                             std::max(std::fabs(box->halfExtents.z), 1e-3f));
        auto b = std::make_unique<btBoxShape>(half);
        // The margin is at most half the thinnest half extent: a half extent of 0.02 gives 0.01,
        // while one of 0.5 gives the full 0.04.
        b->setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));  // thin boxes keep their size
        shape = std::move(b);
    } else if (const auto* sphere = std::get_if<SphereShape>(&desc)) {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // radii.
        if (!(sphere->radius > 0) || !std::isfinite(sphere->radius)) {
            Warn(prefix() + "sphere radius " + std::to_string(sphere->radius) + " is not above 0; shape left unchanged");
            return false;
        }
        shape = std::make_unique<btSphereShape>(sphere->radius);
    } else if (const auto* capsule = std::get_if<CapsuleShape>(&desc)) {
        if (!(capsule->radius > 0) || !std::isfinite(capsule->radius) || !std::isfinite(capsule->height)) {
            Warn(prefix() + "capsule radius " + std::to_string(capsule->radius) + " is not above 0; shape left unchanged");
            return false;
        }
        const float r = capsule->radius;
        // The height given runs from tip to tip, while Bullet wants the cylinder between the two
        // caps. Height 2 with radius 0.5 gives 1; height 0.8 with the same radius gives 0, which
        // is a sphere.
        const float cylinder = std::max(0.0f, capsule->height - 2.0f * r);
        // 0 is the X axis and 2 the Z axis; any other value falls to Bullet's plain capsule, which
        // stands along Y.
        switch (capsule->direction) {
            case 0: shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
            case 2: shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
            default: shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
        }
    } else if (const auto* mesh = std::get_if<MeshShape>(&desc)) {
        if (!mesh->mesh || mesh->mesh->indices.size() < 3 || !Finite(mesh->scale)) {
            Warn(prefix() + "mesh has no triangles; shape left unchanged");
            return false;
        }
        const auto& m = *mesh->mesh;
        // Whole triangles alone count: 7 indices make 2 triangles, and the seventh is neither
        // checked nor used.
        const size_t triangles = m.indices.size() / 3;
        for (size_t i = 0; i < triangles * 3; ++i) {
            // Bullet reads vertices through these indices without checking them, so one out of
            // range must be stopped here.
            if (m.indices[i] >= m.vertices.size()) {
                Warn(prefix() + "mesh index " + std::to_string(m.indices[i]) + " is out of range; shape left unchanged");
                return false;
            }
            indices.push_back(static_cast<int>(m.indices[i]));
        }
        for (const auto& v : m.vertices) {
            // The scale is worked into the vertices, so the Bullet shape itself carries none.
            const Vector3 s = v * mesh->scale;
            if (!Finite(s)) {
                Warn(prefix() + "mesh vertex is not finite; shape left unchanged");
                return false;
            }
            vertices.insert(vertices.end(), {s.x, s.y, s.z});
        }
        // The array keeps pointers into indices and vertices and copies neither. Moving the
        // vectors into the collider below hands over their buffers, so the pointers stay good;
        // later the vectors must not be resized while the shape lives.
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangles), indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(m.vertices.size()), vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
    if (!shape) return false;
    // Ties the shape to its collider record, whose address must hold for as long as the shape
    // does; the records live behind unique_ptr for this.
    shape->setUserPointer(&c);
    InstallShape(c, desc, std::move(shape), std::move(array), std::move(vertices), std::move(indices));
    return true;
}

// Swaps the shape in place; the old one lives until nothing in the world uses it.
void PhysicsWorld::Impl::InstallShape(ColliderRec& c, const ShapeDesc& desc, std::unique_ptr<btCollisionShape> shape,
                                      std::unique_ptr<btTriangleIndexVertexArray> array,
                                      std::vector<btScalar> vertices, std::vector<int> indices) {
    // Contact algorithms hold on to the shapes they were made for.
    if (c.object && c.inWorld) ForgetPairsOf(*c.object);
    // Held in locals so that the old shape and its mesh data are released on return, after the
    // body or the object has been given the new one.
    std::unique_ptr<btCollisionShape> oldShape = std::move(c.shape);
    std::unique_ptr<btTriangleIndexVertexArray> oldArray = std::move(c.meshArray);
    std::vector<btScalar> oldVertices = std::move(c.meshVertices);
    std::vector<int> oldIndices = std::move(c.meshIndices);
    c.desc = desc;
    c.shape = std::move(shape);
    c.meshArray = std::move(array);
    c.meshVertices = std::move(vertices);
    c.meshIndices = std::move(indices);
    // A body part has no object of its own, so the body must be rebuilt to let go of the old
    // shape. Setting partsChanged also records the change for Settle, since the collider pointer
    // in the built list stays the same.
    if (c.IsBodyPart()) {
        c.body->partsChanged = true;
        RebuildBody(*c.body);
    }
    if (c.object && c.shape) c.object->setCollisionShape(c.shape.get());
    // Shapeless, it leaves the world: nothing may point at the old shape.
    if (!c.shape) RemoveObject(c);
    // Brings a collider into the world that had no shape until now, or refreshes its bounds to the
    // new shape. The pair search that follows relies on those bounds.
    SyncObject(c);
    if (c.object && c.inWorld && c.Active()) FindPairsOf(*c.object);
}

// ---- colliders' own objects ----

btTransform PhysicsWorld::Impl::ColliderWorld(const ColliderRec& c) const {
    // The meaning of pose depends on the owner: world space for a free collider, relative to the
    // body for one that is attached.
    if (c.body == nullptr) return ToBt(c.pose);
    return c.body->Pose() * ToBt(c.pose);
}

// False, with a log line, when the broadphase is full: the object then touches nothing.
bool PhysicsWorld::Impl::Enter(btCollisionObject& object, btRigidBody* rigid) {
    if (objectsInWorld + 1 >= kMaxObjects) {
        Warn("Physics: more than " + std::to_string(kMaxObjects - 2) + " objects; a new one touches nothing");
        return false;
    }
    // Any newcomer may overlap objects that are switched off. Raising the epoch makes their stored
    // offEpoch differ, so they search for pairs when they return instead of trusting the old ones.
    ++pairEpoch;
    if (rigid != nullptr)
        world->addRigidBody(rigid);
    else
        world->addCollisionObject(&object);
    ++objectsInWorld;
    return true;
}

// Only takes the object out and counts it; the caller must clear the inWorld flag of its record,
// or the object would be removed twice.
void PhysicsWorld::Impl::Leave(btCollisionObject& object, btRigidBody* rigid) {
    if (rigid != nullptr)
        world->removeRigidBody(rigid);
    else
        world->removeCollisionObject(&object);
    --objectsInWorld;
}

// Does nothing when the collider is already out. The object itself is kept, so SyncObject can
// enter it again.
void PhysicsWorld::Impl::RemoveObject(ColliderRec& c) {
    if (c.inWorld && c.object) Leave(*c.object);
    c.inWorld = false;
}

// Creates and places the collider's own object as its state asks; disabled ones stay in the world.
void PhysicsWorld::Impl::SyncObject(ColliderRec& c) {
    // The shape of a solid part is already in its body's shape; an object of its own would collide
    // a second time in the same place.
    if (c.IsBodyPart()) {
        RemoveObject(c);
        c.object.reset();
        Index(c);
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(kColliderObject);
        c.object->setUserPointer(&c);
        c.object->setFriction(kDefaultFriction);
        c.object->setRestitution(0);
    }
    // The three flags are cleared first because trigger state and owner may both have changed
    // since the last call. A trigger on a body ends up kinematic without contact response, a free
    // solid collider plainly static.
    int flags = c.object->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                  btCollisionObject::CF_KINEMATIC_OBJECT |
                                                  btCollisionObject::CF_STATIC_OBJECT);
    flags |= c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    c.object->setCollisionFlags(flags);
    // Free colliders rest: Bullet then skips their bounds each step (we refresh them when moved);
    // riders on bodies stay awake so their pairs are tested while their body sleeps.
    c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (c.shape) c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(ColliderWorld(c));
    // The interpolated transform is set alongside, so no motion between the old place and the new
    // one is left over.
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    // Notes which pose of the body this placement belongs to; a later poseStamp marks the rider as
    // out of date.
    if (c.body) c.syncedPose = c.body->poseStamp;
    // Enter can refuse when the world is full. inWorld then stays false, and the next call tries
    // again.
    if (c.shape && !c.inWorld) {
        c.inWorld = Enter(*c.object);
    } else if (!c.shape) {
        RemoveObject(c);
    } else {
        UpdateBounds(*c.object);
    }
    Index(c);
}

// ---- bodies ----

void PhysicsWorld::Impl::Activate(BodyRec& b) {
    // Forced, because Bullet's plain setActivationState will not leave DISABLE_SIMULATION or
    // DISABLE_DEACTIVATION. Kinematic bodies are kept from falling asleep.
    b.rigid->forceActivationState(b.settings.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.rigid->setDeactivationTime(0);
}

void PhysicsWorld::Impl::Wake(BodyRec& b) {
    // A disabled body is left alone: activating it would lift the DISABLE_SIMULATION state that
    // holds it still.
    if (b.enabled && b.Sleeping()) Activate(b);
}

void PhysicsWorld::Impl::Queue(BodyRec& b) {
    // The flag keeps a body from being listed twice before Settle clears it. The list holds ids
    // and not pointers, since the body may be destroyed in between.
    if (b.queued) return;
    b.queued = true;
    unsettled.push_back(b.id);
}

// The body's shape from its enabled solid parts, swapped in place.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    std::vector<ColliderRec*> solids;
    b.layerBits = 0;
    for (ColliderRec* c : b.colliders)
        if (!c->isTrigger && c->enabled && c->shape) {
            solids.push_back(c);
            // One bit per layer in use: parts on layers 3 and 5 give 8 + 32 = 40.
            b.layerBits |= 1u << (c->layer & 31);
        }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    // Both transforms must be read before offset changes below, because the rigid body's transform
    // includes the old offset. They are combined with the new offset afterwards, so the body
    // itself does not move.
    const btTransform pose = b.Pose();
    const btTransform interpolated = b.rigid->getInterpolationWorldTransform() * b.offset.inverse();
    // A single part is used directly, without a compound around it, and offset carries its local
    // pose. A part at (0, 1, 0) on an unrotated body at (5, 0, 0) puts the rigid body at (5, 1,
    // 0).
    if (solids.size() == 1) {
        shape = solids[0]->shape.get();
        b.offset = ToBt(solids[0]->pose);
    } else {
        // With no solid parts this gives an empty compound, so the rigid body has a shape at all
        // times.
        b.offset = btTransform::getIdentity();
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (ColliderRec* c : solids) compound->addChildShape(ToBt(c->pose), c->shape.get());
        shape = compound.get();
    }
    // Must come before the swap: contact algorithms refer to the shapes they were made for.
    if (b.inWorld) ForgetPairsOf(*b.rigid);
    b.rigid->setCollisionShape(shape);
    b.rigid->setWorldTransform(pose * b.offset);
    b.rigid->setInterpolationWorldTransform(interpolated * b.offset);
    // Frees the former compound, which is possible now that the rigid body points at the new
    // shape.
    b.compound = std::move(compound);
    ApplyMass(b);
    // Gaining its first solid part or losing its last moves it (and its riders) in or out of the sweep.
    const bool moves = b.inWorld && SplitBroadphase::IsLoose(b.rigid->getBroadphaseHandle()) != Loose(b.rigid.get());
    if (moves) {
        // The choice between loose and swept is made on entering, so the body has to leave and
        // enter again to change sides.
        Leave(*b.rigid, b.rigid.get());
        b.inWorld = false;
    }
    // Also enters a new body for the first time, and tries again for one that was refused when the
    // world was full.
    if (!b.inWorld) b.inWorld = Enter(*b.rigid, b.rigid.get());
    if (moves)
        for (ColliderRec* c : b.colliders)
            if (c->object && c->inWorld) {
                RemoveObject(*c);
                SyncObject(*c);
            }
    if (b.enabled)
        Activate(b);
    else
        b.rigid->forceActivationState(DISABLE_SIMULATION);
    // The bounds must be current before the search, which finds pairs by overlap.
    if (b.inWorld) UpdateBounds(*b.rigid);
    if (b.enabled) FindPairsOf(*b.rigid);
    // The parts in their order, kept so that Settle can tell whether the shape still matches the
    // enabled parts.
    b.built = std::move(solids);
    b.partsChanged = false;
    for (ColliderRec* c : b.colliders)
        if (c->IsBodyPart()) Index(*c);
}

void PhysicsWorld::Impl::ApplyMass(BodyRec& b) {
    btRigidBody& r = *b.rigid;
    int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.settings.isKinematic) {
        // A mass of 0 makes Bullet set the static flag, so the flags are read again after this
        // call and not taken from the variable above.
        r.setMassProps(0, btVector3(0, 0, 0));
        // Not static: Bullet must still derive its velocity from the moves we give it.
        r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        r.setCollisionFlags(flags);
        const float mass = b.settings.mass;
        btVector3 inertia(0, 0, 0);
        const auto* compound = b.compound.get();
        // An empty compound has no extent to work an inertia out from, so it is left at 0 and
        // replaced on the next line.
        if (compound == nullptr || compound->getNumChildShapes() > 0) r.getCollisionShape()->calculateLocalInertia(mass, inertia);
        // One axis that is zero, negative or NaN replaces all three: mass 2 gives (2, 2, 2).
        // Bullet takes an inertia of 0 as an axis that cannot turn, and freezing is the job of the
        // angular factor below.
        if (!(inertia.x() > 0) || !(inertia.y() > 0) || !(inertia.z() > 0)) inertia = btVector3(mass, mass, mass);
        r.setMassProps(mass, inertia);
    }
    // The world-space tensor is derived from the inertia just set and the present rotation, so it
    // has to follow setMassProps.
    r.updateInertiaTensor();
    const auto c = b.settings.constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels forces and impulses along that world axis, 1 lets them through.
    r.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    r.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                 HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    // Bullet's own damping stays off; the drag values are held in settings.
    r.setDamping(0, 0);
    // A body that cannot turn gains nothing from the gyroscopic term, which the solver works out per step.
    const int gyro = HasFlag(c, RC::FreezeRotation) ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    r.setFlags((r.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) | gyro | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(btVector3(0, 0, 0));
}

// Moves a collider from one owner to another, where null means free, with pose relative to the new
// owner or in world space. The index entry and the object go first, while the record still names
// the old owner. Attaching to the same body again is allowed and puts the collider at the end of
// its list.
void PhysicsWorld::Impl::Attach(ColliderRec& c, BodyRec* body, const PhysicsPose& pose) {
    BodyRec* old = c.body;
    Unindex(c);
    if (old != nullptr) std::erase(old->colliders, &c);
    RemoveObject(c);
    c.body = body;
    c.pose = pose;
    if (body != nullptr) body->colliders.push_back(&c);
    // The old body must drop the shape even when the collider stays solid elsewhere. A trigger
    // adds nothing to the new body's shape, so that one is rebuilt for solid colliders alone.
    if (old != nullptr) RebuildBody(*old);
    if (body != nullptr && !c.isTrigger) RebuildBody(*body);
    SyncObject(c);
}

// Off: its pairs go without an exit and it stops moving. On: rebuilt if its parts changed meanwhile
// and paired again where it overlaps, at the next settle.
void PhysicsWorld::Impl::SetBodyEnabled(BodyRec& b, bool enabled) {
    if (b.enabled == enabled) return;
    b.enabled = enabled;
    if (enabled) {
        // Back before any pair search could have passed it over: its pairs are all still there.
        b.pairsKept = b.offEpoch == pairEpoch;
        for (ColliderRec* c : b.colliders) c->pairsKept = c->Active() && c->offEpoch == pairEpoch;
        // The costly part waits for Settle, so switching off and on repeatedly before it costs one
        // pass.
        Queue(b);
        return;
    }
    // Its index entries stay, switched off: coming back costs no reinsertion.
    for (ColliderRec* c : b.colliders) {
        PurgePairs(*c);
        // A collider that was already off keeps its older stamp, which tells when its own pairs
        // were last valid.
        if (c->enabled) c->offEpoch = pairEpoch;
    }
    b.offEpoch = pairEpoch;
    Remember(offBodies, b.offQueued, b.id, bodies.size());
    b.rigid->forceActivationState(DISABLE_SIMULATION);
    b.kinematicTarget.reset();
    // Pushes collected but not yet applied are dropped, as is the kinematic target above, so that
    // nothing old acts when the body returns. The velocity is not reset.
    b.force = b.acceleration = b.impulse = b.velocityChange = Vector3(0);
    b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = Vector3(0);
    b.pushed = false;
}

void PhysicsWorld::Impl::Settle() {
    // Nothing called in this loop may queue a body: adding to unsettled would invalidate the
    // iteration.
    for (const BodyId id : unsettled) {
        BodyRec* b = FindBody(id);
        if (b == nullptr) continue;
        b->queued = false;
        // Switched off again since it was queued. With the flag cleared, the next switch on queues
        // it anew.
        if (!b->enabled) continue;
        // Walks the enabled solid parts alongside the built list, so a part that is new, gone or
        // in another place shows up. With built {A, B} and only A left, the walk itself matches
        // but n ends at 1 instead of 2, and the body is rebuilt.
        bool same = !b->partsChanged;
        size_t n = 0;
        for (ColliderRec* c : b->colliders)
            if (!c->isTrigger && c->enabled && c->shape) same = same && n < b->built.size() && b->built[n++] == c;
        if (!same || n != b->built.size()) {
            RebuildBody(*b);
        } else {
            Activate(*b);
            if (b->inWorld) UpdateBounds(*b->rigid);
            // RebuildBody searches on its own, so this is needed only where the shape was kept.
            if (!b->pairsKept) FindPairsOf(*b->rigid);
            for (ColliderRec* c : b->colliders)
                if (c->IsBodyPart()) Index(*c);
        }
        b->pairsKept = false;
        // Tells riders that their stored pose stamp is out of date; they are placed before their
        // own pair search, which would otherwise look around the old position.
        ++b->poseStamp;
        for (ColliderRec* c : b->colliders) {
            if (c->object && c->inWorld) {
                PlaceRider(*c);
                if (c->Active() && !c->pairsKept) FindPairsOf(*c->object);
            }
            // The flag holds for this one return; left set, it would suppress the search at the
            // next.
            c->pairsKept = false;
        }
    }
    unsettled.clear();
}

// ---------------------------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    auto b = std::make_unique<BodyRec>();
    b->settings = desc;
    if (!(b->settings.mass >= kMinMass) || !std::isfinite(b->settings.mass)) b->settings.mass = desc.mass > 0 ? desc.mass : kMinMass;
    // A placeholder, since the rigid body is constructed with a shape; RebuildBody sorts out the
    // real one.
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    // No motion state is given, so poses are read from and written to the rigid body directly.
    btRigidBody::btRigidBodyConstructionInfo info(b->settings.mass, nullptr, b->compound.get());
    info.m_startWorldTransform = ToBt(desc.pose);
    info.m_friction = kDefaultFriction;
    info.m_restitution = 0;
    b->rigid = std::make_unique<btRigidBody>(info);
    b->rigid->setUserIndex(kBodyObject);
    b->rigid->setUserPointer(b.get());
    BodyRec& ref = *b;
    // The record moves into the container but stays at its address, so ref and the user pointer
    // set above remain good.
    ref.id = BodyId{impl->bodies.Add(std::move(b))};
    // Also works out the mass properties and enters the body into the world, empty until colliders
    // are attached.
    impl->RebuildBody(ref);
    return ref.id;
}

void PhysicsWorld::DestroyBody(BodyId id, std::span<const ColliderId> goingWithIt) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr) return;
    // Colliders that are not going along become free, and this pose turns their local poses into
    // world poses, so they stay where they are.
    const btTransform pose = b->Pose();
    const auto going = [&](const ColliderRec* c) {
        return std::find(goingWithIt.begin(), goingWithIt.end(), c->id) != goingWithIt.end();
    };
    // A copy, because Attach erases from the body's own list during the walk.
    const std::vector<ColliderRec*> attached = b->colliders;
    for (ColliderRec* c : attached)
        if (!going(c)) impl->Attach(*c, nullptr, FromBt(pose * ToBt(c->pose)));
    // Out of the world first: then nothing uses the shapes of the parts that go with it.
    if (b->inWorld) impl->Leave(*b->rigid, b->rigid.get());
    b->inWorld = false;
    for (ColliderRec* c : b->colliders) {
        // Retire comes before Remove: pairs and index entries must be gone when the record is
        // freed. The body is removed last, as its parts still point to it.
        impl->Retire(*c);
        impl->colliders.Remove(c->id.value);
    }
    impl->bodies.Remove(id.value);
}

bool PhysicsWorld::IsAlive(BodyId id) const { return impl->FindBody(id) != nullptr; }

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
    if (BodyRec* b = impl->FindBody(id)) impl->SetBodyEnabled(*b, enabled);
}
bool PhysicsWorld::IsBodyEnabled(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b && b->enabled;
}
bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    // A body that is switched off does not count as asleep.
    return b && b->enabled && b->Sleeping();
}

PhysicsPose PhysicsWorld::BodyPose(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? FromBt(b->Pose()) : PhysicsPose{};
}

void PhysicsWorld::Impl::PlaceBody(BodyRec& b, const PhysicsPose& pose) {
    if (!Finite(pose.position)) {
        Warn("Physics: body " + std::to_string(b.id.value) + " placed at a non-finite position; unchanged");
        return;
    }
    // Callers speak of the body's own pose; the rigid body is placed with the offset of its shape
    // added.
    const btTransform t = ToBt(pose) * b.offset;
    b.rigid->setWorldTransform(t);
    // A placement is a jump, not a movement: with both transforms equal, Bullet derives no
    // velocity from the distance for a kinematic body.
    b.rigid->setInterpolationWorldTransform(t);
    // A target set earlier would pull the body away from where it was just put.
    b.kinematicTarget.reset();
    Wake(b);
    if (!b.enabled) return;  // placed for when it comes back
    BodyMoved(b);
}

void PhysicsWorld::Impl::MoveBody(BodyRec& b, const PhysicsPose& pose) {
    if (!Finite(pose.position)) {
        Warn("Physics: body " + std::to_string(b.id.value) + " moved to a non-finite position; unchanged");
        return;
    }
    // A kinematic body gets a target to be moved to, which lets it have a velocity on the way; a
    // dynamic one is placed at once.
    if (b.settings.isKinematic)
        b.kinematicTarget = ToBt(pose);
    else
        PlaceBody(b, pose);
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
    if (BodyRec* b = impl->FindBody(id)) impl->PlaceBody(*b, pose);
}

void PhysicsWorld::MoveBody(BodyId id, const PhysicsPose& pose) {
    if (BodyRec* b = impl->FindBody(id)) impl->MoveBody(*b, pose);
}

void PhysicsWorld::MoveBody(BodyId id, const std::optional<Vector3>& position,
                            const std::optional<Quaternion>& rotation) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr || (!position && !rotation)) return;
    if (position && rotation) {
        impl->MoveBody(*b, {*position, *rotation});
        return;
    }
    // The half that was not given is filled in from the current pose.
    const PhysicsPose now = FromBt(b->Pose());
    impl->MoveBody(*b, {position.value_or(now.position), rotation.value_or(now.rotation)});
}

Vector3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? FromBt(b->rigid->getLinearVelocity()) : Vector3(0);
}
void PhysicsWorld::SetVelocity(BodyId id, const Vector3& v) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr || !Finite(v) || b->settings.isKinematic) return;
    b->rigid->setLinearVelocity(ToBt(v));
    // Setting zero does not wake a sleeping body, so stopping one repeatedly lets it rest.
    if (v != Vector3(0)) impl->Wake(*b);
}
Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? FromBt(b->rigid->getAngularVelocity()) : Vector3(0);
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const Vector3& w) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr || !Finite(w) || b->settings.isKinematic) return;
    btVector3 v = ToBt(w);
    // Shortened to the limit with its direction kept: a speed of 14 under a limit of 7 is scaled
    // by 0.5.
    if (v.length() > b->maxAngularVelocity) v *= b->maxAngularVelocity / v.length();
    b->rigid->setAngularVelocity(v);
    if (w != Vector3(0)) impl->Wake(*b);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr) return;
    if (!std::isfinite(mass) || !(mass > 0)) {
        impl->Warn("Physics: mass " + std::to_string(mass) + " is not above 0; using " + std::to_string(kMinMass));
        mass = kMinMass;
    }
    b->settings.mass = mass;
    // The inertia depends on the mass as well, so both are worked out again.
    impl->ApplyMass(*b);
    impl->Wake(*b);
}
float PhysicsWorld::Mass(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? b->settings.mass : 0;
}
void PhysicsWorld::SetDrag(BodyId id, float drag) {
    // A negative or non-finite drag becomes 0.
    if (BodyRec* b = impl->FindBody(id)) b->settings.drag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
}
void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    if (BodyRec* b = impl->FindBody(id)) b->settings.angularDrag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
}
void PhysicsWorld::SetUseGravity(BodyId id, bool on) {
    if (BodyRec* b = impl->FindBody(id)) {
        b->settings.useGravity = on;
        impl->Wake(*b);
    }
}
void PhysicsWorld::SetKinematic(BodyId id, bool on) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr || b->settings.isKinematic == on) return;
    b->settings.isKinematic = on;
    b->kinematicTarget.reset();
    // Velocity is cleared in both directions of the switch, so a body released from kinematic
    // control starts at rest.
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    impl->RebuildBody(*b);  // pair filtering depends on it
    // Riders have objects of their own that the rebuild does not cover, so their pairs are dropped
    // and searched again here.
    for (ColliderRec* c : b->colliders)
        if (c->object && c->inWorld && c->Active()) {
            impl->ForgetPairsOf(*c->object);
            impl->FindPairsOf(*c->object);
        }
}
bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b && b->settings.isKinematic;
}
void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
    if (BodyRec* b = impl->FindBody(id)) {
        b->settings.constraints = constraints;
        // Bullet sees the constraints as linear and angular factors, which ApplyMass sets along
        // with the gyroscopic flag.
        impl->ApplyMass(*b);
        impl->Wake(*b);
    }
}
void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float w) {
    // A limit that is not finite falls back to 7, and a negative one becomes 0. It takes effect
    // when a velocity is next set; the present one is left as it is.
    if (BodyRec* b = impl->FindBody(id)) b->maxAngularVelocity = std::isfinite(w) ? std::max(0.0f, w) : 7.0f;
}

// Slots in ForceMode order.
void PhysicsWorld::AddForce(BodyId id, const Vector3& f, ForceMode mode) {
    impl->Accumulate(id, f, mode,
                     {&BodyRec::force, &BodyRec::acceleration, &BodyRec::impulse, &BodyRec::velocityChange}, "force");
}
void PhysicsWorld::AddTorque(BodyId id, const Vector3& t, ForceMode mode) {
    impl->Accumulate(id, t, mode,
                     {&BodyRec::torque, &BodyRec::angularAcceleration, &BodyRec::angularImpulse,
                      &BodyRec::angularVelocityChange},
                     "torque");
}
uint64_t PhysicsWorld::BodyUserData(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? b->settings.userData : 0;
}

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc, BodyId bodyId) {
    auto c = std::make_unique<ColliderRec>();
    c->world = impl.get();
    c->isTrigger = desc.isTrigger;
    // A layer out of range puts the collider on layer 0.
    c->layer = LayerCollisionMatrix::Valid(desc.layer) ? desc.layer : 0;
    c->pose = desc.pose;
    c->userData = desc.userData;
    c->desc = desc.shape;
    ColliderRec& ref = *c;
    ref.id = ColliderId{impl->colliders.Add(std::move(c))};
    BodyRec* body = impl->FindBody(bodyId);
    if (body != nullptr && std::holds_alternative<MeshShape>(desc.shape)) {
        impl->Warn("Physics: a mesh collider cannot move with a body; collider " + std::to_string(ref.id.value) +
                   " stays static where it is");
        // The body's pose is worked into the collider's own, so it stands in the same place once
        // it is free.
        ref.pose = FromBt(body->Pose() * ToBt(desc.pose));
        body = nullptr;
    }
    ref.body = body;
    // Listed before the shape is built, since InstallShape rebuilds the body from this list.
    if (body != nullptr) body->colliders.push_back(&ref);
    // A refused shape still leaves a valid collider; it gets its object but stays out of the world
    // until SetColliderShape succeeds.
    if (!impl->BuildShape(ref, desc.shape, "new")) impl->SyncObject(ref);
    return ref.id;
}

// Out of the world and the index; its pairs end without an exit.
void PhysicsWorld::Impl::Retire(ColliderRec& c) {
    PurgePairs(c);
    // Switched off so that a rebuild of its body passes over it while the record still exists.
    c.enabled = false;
    Unindex(c);
    RemoveObject(c);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr) return;
    impl->Retire(*c);
    if (BodyRec* b = c->body) {
        std::erase(b->colliders, c);
        // The body has to let go of this collider's shape before Remove frees it. A trigger was
        // never in that shape.
        if (!c->isTrigger) impl->RebuildBody(*b);
    }
    impl->colliders.Remove(id.value);
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return impl->FindCollider(id) != nullptr; }

void PhysicsWorld::SetColliderBody(ColliderId id, BodyId bodyId, const PhysicsPose& pose) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr) return;
    BodyRec* body = impl->FindBody(bodyId);
    if (body != nullptr && std::holds_alternative<MeshShape>(c->desc)) {
        impl->Warn("Physics: a mesh collider cannot move with a body; collider " + std::to_string(id.value) +
                   " stays static");
        // The pose was meant relative to the body, so it is turned into a world pose before the
        // collider is set free.
        impl->Attach(*c, nullptr, FromBt(body->Pose() * ToBt(pose)));
        return;
    }
    // Moving within the same body keeps the pairs on record; a change of owner ends them.
    if (c->body != body) impl->PurgePairs(*c);
    impl->Attach(*c, body, pose);
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c && c->body ? c->body->id : BodyId{};
}

bool PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr) return false;
    if (c->body != nullptr && std::holds_alternative<MeshShape>(shape)) {
        impl->Warn("Physics: a mesh collider cannot move with a body; shape of collider " + std::to_string(id.value) +
                   " left unchanged");
        return false;
    }
    return impl->BuildShape(*c, shape, "resized");
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr || c->isTrigger == isTrigger) return;
    // Pairs, index entry and contacts are cleared while the collider still has its old kind, then
    // the flag changes.
    impl->PurgePairs(*c);
    impl->Unindex(*c);
    if (c->object && c->inWorld) impl->ForgetPairsOf(*c->object);
    c->isTrigger = isTrigger;
    // A collider turning solid joins the body's shape and one turning trigger leaves it, so the
    // body is rebuilt either way. SyncObject then drops or creates the collider's own object.
    if (c->body != nullptr) impl->RebuildBody(*c->body);
    impl->SyncObject(*c);
    if (c->object && c->inWorld && c->Active()) impl->FindPairsOf(*c->object);
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c && c->isTrigger;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr || c->layer == layer) return;
    if (!LayerCollisionMatrix::Valid(layer)) {
        impl->Warn("Physics: layer " + std::to_string(layer) + " is outside 0..31; collider keeps layer " +
                   std::to_string(c->layer));
        return;
    }
    c->layer = layer;
    if (c->riderQueued) {  // listed under its old layer: queries of the new one must place it too
        impl->staleRiders[static_cast<size_t>(layer)].push_back(id);
        impl->staleLayers |= 1u << layer;
    }
    if (c->IsBodyPart()) {
        impl->RebuildBody(*c->body);  // the body's layers and pairs follow its parts
        return;
    }
    impl->Index(*c);
    if (c->object && c->inWorld && c->Active()) {
        // The filter passed these pairs under the old layer, so they are found afresh under the
        // new one.
        impl->ForgetPairsOf(*c->object);
        impl->FindPairsOf(*c->object);
    }
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c ? c->layer : 0;
}

void PhysicsWorld::SetColliderPose(ColliderId id, const PhysicsPose& pose) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr) return;
    if (!Finite(pose.position)) {
        impl->Warn("Physics: collider " + std::to_string(id.value) + " placed at a non-finite position; unchanged");
        return;
    }
    c->pose = pose;
    if (c->IsBodyPart()) {
        // The part's pointer is the same as before, so this flag is what would show a later Settle
        // that the shape is out of date.
        c->body->partsChanged = true;
        impl->RebuildBody(*c->body);  // shape layout and inertia follow the part
        return;
    }
    impl->SyncObject(*c);
    // Bullet tests no pair of two resting objects: a free trigger that moves stays awake to meet bodies
    // at rest (the robot's targeting volume reaching a boss that stands still).
    if (c->isTrigger && c->inWorld) c->object->forceActivationState(ACTIVE_TAG);
}

PhysicsPose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c ? FromBt(impl->ColliderWorld(*c)) : PhysicsPose{};
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr || c->enabled == enabled) return;
    if (!enabled) {
        impl->PurgePairs(*c);
        // Must be read before enabled changes. A collider that was already inactive keeps its
        // earlier stamp.
        if (c->Active()) c->offEpoch = impl->pairEpoch;
    }
    c->enabled = enabled;
    if (c->IsBodyPart()) {
        // A disabled body compares its parts when it comes back.
        if (enabled) impl->Index(*c);
        // The body's shape is left as it is until Settle compares its parts, so several switches
        // cost one rebuild.
        if (c->body->enabled) impl->Queue(*c->body);
        return;
    }
    if (c->object && c->inWorld) {
        if (!enabled) {
            impl->Remember(impl->offColliders, c->offQueued, id, impl->colliders.size());
        } else if (c->Active()) {
            // The body may have moved while the rider was off, so the rider is placed before its
            // pairs are searched.
            if (c->body) impl->PlaceRider(*c);
            if (c->offEpoch != impl->pairEpoch) impl->FindPairsOf(*c->object);  // else its pairs are still there
        }
    }
    if (enabled) impl->Index(*c);  // switched off, it keeps its entry; queries skip it
}
bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c && c->enabled;
}
uint64_t PhysicsWorld::ColliderUserData(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c ? c->userData : 0;
}

}  // namespace engine
