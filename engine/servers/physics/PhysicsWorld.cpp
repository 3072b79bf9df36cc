#include "engine/servers/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const PhysicsPose& p) {
    Quaternion q = p.rotation;
    const float len = glm::length(glm::vec4(q.x, q.y, q.z, q.w));
    q = len > 1e-6f && std::isfinite(len) ? Quaternion(q.w / len, q.x / len, q.y / len, q.z / len) : Math::Identity();
    return btTransform(ToBt(q), ToBt(p.position));
}
PhysicsPose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a Bullet object stands for; kept in its user index.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2, kQueryObject = 3 };

// Solid contacts this close count as touching (Bullet keeps points a little beyond zero).
constexpr float kContactSlop = 0.01f;
constexpr float kDefaultFriction = 0.6f;
constexpr float kMinMass = 1e-7f;
constexpr int kMaxWarnings = 8;

}  // namespace

struct BodyRec;

struct ColliderRec {
    ColliderId id;
    PhysicsWorld::Impl* world = nullptr;
    ShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape;  // null while the shape is unusable
    // Mesh data Bullet reads in place.
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    PhysicsPose pose;  // world pose when free, local to the body when attached
    uint64_t userData = 0;
    BodyRec* body = nullptr;
    // Own Bullet object: free colliders and triggers riding on a body. Solid parts of a body live in
    // the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;

    bool IsBodyPart() const { return body != nullptr && !isTrigger; }
    bool Active() const { return enabled && shape != nullptr; }
};

struct BodyRec {
    BodyId id;
    BodyDesc settings;
    float maxAngularVelocity = 7.0f;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderRec*> colliders;
    uint32_t layerBits = 0;
    bool inWorld = false;
    // Accumulated until the next step.
    Vector3 force{0}, acceleration{0}, impulse{0}, velocityChange{0};
    Vector3 torque{0}, angularAcceleration{0}, angularImpulse{0}, angularVelocityChange{0};
    std::optional<btTransform> kinematicTarget;  // the body's pose to reach in the next step
    Vector3 velocityBeforeStep{0};  // what a collision that begins in the step reports
    // Where the Bullet body sits relative to the body's pose: a lone part's own pose, so a shape with a
    // centre offset needs no compound and the body turns about that centre.
    btTransform offset = btTransform::getIdentity();

    btTransform Pose() const { return rigid->getWorldTransform() * offset.inverse(); }
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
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

    uint32_t nextBody = 1;
    uint32_t nextCollider = 1;
    std::map<uint32_t, std::unique_ptr<BodyRec>> bodies;        // id order keeps steps deterministic
    std::map<uint32_t, std::unique_ptr<ColliderRec>> colliders;

    std::vector<TriggerPair> previousTriggers;  // sorted
    std::vector<TriggerPair> previousSolids;    // sorted
    StepEvents events;
    mutable std::map<std::string, int> warnings;

    Impl() {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setGravity(btVector3(0, 0, 0));  // gravity is ours, per body
        world->setForceUpdateAllAabbs(false);
        world->getSolverInfo().m_numIterations = 6;  // the phone engine's default solver iteration count
        filter.impl = this;
        world->getPairCache()->setOverlapFilterCallback(&filter);
        // Layers of the parts of one compound body may differ: filter part against part too.
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    }

    ~Impl() {
        for (auto& [id, c] : colliders) RemoveObject(*c);
        for (auto& [id, b] : bodies)
            if (b->inWorld) world->removeRigidBody(b->rigid.get());
        world.reset();
    }

    // A fault repeated every frame (a leg ray with no direction) is told a few times, not forever.
    void Warn(const std::string& text) const {
        std::string kind;
        for (const char ch : text)
            if (!std::isdigit(static_cast<unsigned char>(ch))) kind += ch;
        int& count = warnings[kind];
        if (count < kMaxWarnings) Log::Warning(text);
        if (++count == kMaxWarnings) Log::Warning("Physics: further warnings like this are not shown: " + text);
    }

    // ---- lookups ----
    BodyRec* FindBody(BodyId id) const {
        const auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : it->second.get();
    }
    ColliderRec* FindCollider(ColliderId id) const {
        const auto it = colliders.find(id.value);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    // Collects a force or torque in the slot of its mode until the next step; kinematic bodies take none.
    void Accumulate(BodyId id, const Vector3& v, ForceMode mode, const std::array<Vector3 BodyRec::*, 4>& slots,
                    const char* what) {
        BodyRec* b = FindBody(id);
        const auto slot = static_cast<size_t>(mode);
        if (b == nullptr || b->settings.isKinematic || slot >= slots.size()) return;
        if (!Finite(v)) {
            Warn(std::string("Physics: non-finite ") + what + " on body " + std::to_string(id.value) + " ignored");
            return;
        }
        b->*slots[slot] += v;
    }

    static const ColliderRec* ShapeCollider(const btCollisionShape* shape) {
        return shape ? static_cast<const ColliderRec*>(shape->getUserPointer()) : nullptr;
    }

    // The collider behind a Bullet object and, for compound bodies, the part index.
    static const ColliderRec* Resolve(const btCollisionObject* object, int part) {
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

    static const BodyRec* ObjectBody(const btCollisionObject* object) {
        if (object->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(object->getUserPointer());
        if (object->getUserIndex() == kColliderObject)
            return static_cast<const ColliderRec*>(object->getUserPointer())->body;
        return nullptr;
    }

    static uint32_t ObjectLayers(const btCollisionObject* object) {
        if (object->getUserIndex() == kBodyObject) return static_cast<const BodyRec*>(object->getUserPointer())->layerBits;
        if (object->getUserIndex() == kColliderObject)
            return 1u << (static_cast<const ColliderRec*>(object->getUserPointer())->layer & 31);
        return ~0u;
    }

    static bool ObjectIsTrigger(const btCollisionObject* object) {
        return object->getUserIndex() == kColliderObject &&
               static_cast<const ColliderRec*>(object->getUserPointer())->isTrigger;
    }

    bool LayersCollide(uint32_t a, uint32_t b) const {
        for (int i = 0; i < 32; ++i)
            if (((a >> i) & 1u) && (matrix.Row(i) & b)) return true;
        return false;
    }

    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
        if (a->getUserIndex() == kQueryObject || b->getUserIndex() == kQueryObject) return true;
        const BodyRec* ba = ObjectBody(a);
        const BodyRec* bb = ObjectBody(b);
        if (ba == nullptr && bb == nullptr) return false;  // two static colliders never interact
        if (ba == bb) return false;                        // parts of one body
        if (!LayersCollide(ObjectLayers(a), ObjectLayers(b))) return false;
        if (ObjectIsTrigger(a) || ObjectIsTrigger(b)) return true;
        const bool dynamicA = ba != nullptr && !ba->settings.isKinematic;
        const bool dynamicB = bb != nullptr && !bb->settings.isKinematic;
        return dynamicA || dynamicB;
    }

    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
        const ColliderRec* a = ShapeCollider(s0);
        const ColliderRec* b = ShapeCollider(s1);
        if (a == nullptr || b == nullptr) return true;
        return a->world->matrix.Collides(a->layer, b->layer);
    }

    // ---- shapes ----
    bool BuildShape(ColliderRec& c, const ShapeDesc& desc, const char* context) {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::vector<btScalar> vertices;
        std::vector<int> indices;
        const std::string prefix = std::string("Physics: ") + context + " collider " + std::to_string(c.id.value) + ": ";
        if (std::holds_alternative<std::monostate>(desc)) {
            InstallShape(c, desc, nullptr);  // its pairs end with an exit: it is still there, only shapeless
            return true;
        }
        if (const auto* box = std::get_if<BoxShape>(&desc)) {
            if (!Finite(box->halfExtents)) {
                Warn(prefix + "box size is not a finite number; shape left unchanged");
                return false;
            }
            const btVector3 half(std::max(std::fabs(box->halfExtents.x), 1e-3f),
                                 std::max(std::fabs(box->halfExtents.y), 1e-3f),
                                 std::max(std::fabs(box->halfExtents.z), 1e-3f));
            auto b = std::make_unique<btBoxShape>(half);
            b->setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));  // thin boxes keep their size
            shape = std::move(b);
        } else if (const auto* sphere = std::get_if<SphereShape>(&desc)) {
            if (!(sphere->radius > 0) || !std::isfinite(sphere->radius)) {
                Warn(prefix + "sphere radius " + std::to_string(sphere->radius) + " is not above 0; shape left unchanged");
                return false;
            }
            shape = std::make_unique<btSphereShape>(sphere->radius);
        } else if (const auto* capsule = std::get_if<CapsuleShape>(&desc)) {
            if (!(capsule->radius > 0) || !std::isfinite(capsule->radius) || !std::isfinite(capsule->height)) {
                Warn(prefix + "capsule radius " + std::to_string(capsule->radius) +
                     " is not above 0; shape left unchanged");
                return false;
            }
            const float r = capsule->radius;
            const float cylinder = std::max(0.0f, capsule->height - 2.0f * r);
            switch (capsule->direction) {
                case 0: shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
                case 2: shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
                default: shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
            }
        } else if (const auto* mesh = std::get_if<MeshShape>(&desc)) {
            if (!mesh->mesh || mesh->mesh->indices.size() < 3 || !Finite(mesh->scale)) {
                Warn(prefix + "mesh has no triangles; shape left unchanged");
                return false;
            }
            const auto& m = *mesh->mesh;
            const size_t triangles = m.indices.size() / 3;
            for (size_t i = 0; i < triangles * 3; ++i) {
                if (m.indices[i] >= m.vertices.size()) {
                    Warn(prefix + "mesh index " + std::to_string(m.indices[i]) + " is out of range; shape left unchanged");
                    return false;
                }
                indices.push_back(static_cast<int>(m.indices[i]));
            }
            for (const auto& v : m.vertices) {
                const Vector3 s = v * mesh->scale;
                if (!Finite(s)) {
                    Warn(prefix + "mesh vertex is not finite; shape left unchanged");
                    return false;
                }
                vertices.insert(vertices.end(), {s.x, s.y, s.z});
            }
            array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(triangles), indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(m.vertices.size()), vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        }
        if (!shape) return false;
        shape->setUserPointer(&c);
        InstallShape(c, desc, std::move(shape), std::move(array), std::move(vertices), std::move(indices));
        return true;
    }

    // Takes everything that uses the old shape out of the world before it dies, then puts the collider
    // back with the new one (or with none).
    void InstallShape(ColliderRec& c, const ShapeDesc& desc, std::unique_ptr<btCollisionShape> shape,
                      std::unique_ptr<btTriangleIndexVertexArray> array = nullptr,
                      std::vector<btScalar> vertices = {}, std::vector<int> indices = {}) {
        RemoveObject(c);
        BodyRec* body = c.IsBodyPart() ? c.body : nullptr;
        if (body != nullptr && body->inWorld) {
            world->removeRigidBody(body->rigid.get());
            body->inWorld = false;
        }
        c.desc = desc;
        c.shape = std::move(shape);
        c.meshArray = std::move(array);
        c.meshVertices = std::move(vertices);
        c.meshIndices = std::move(indices);
        if (c.object) c.object->setCollisionShape(c.shape.get());
        if (body != nullptr) RebuildBody(*body);
        SyncObject(c);
    }

    // ---- colliders' own objects ----
    btTransform ColliderWorld(const ColliderRec& c) const {
        if (c.body == nullptr) return ToBt(c.pose);
        return c.body->Pose() * ToBt(c.pose);
    }

    void RemoveObject(ColliderRec& c) {
        if (c.inWorld && c.object) world->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }

    // Creates, places and adds (or removes) the collider's own object as its state asks.
    void SyncObject(ColliderRec& c) {
        const bool wantsObject = !c.IsBodyPart();
        if (!wantsObject) {
            RemoveObject(c);
            c.object.reset();
            return;
        }
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserIndex(kColliderObject);
            c.object->setUserPointer(&c);
            c.object->setFriction(kDefaultFriction);
            c.object->setRestitution(0);
        }
        int flags = c.object->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                      btCollisionObject::CF_KINEMATIC_OBJECT |
                                                      btCollisionObject::CF_STATIC_OBJECT);
        flags |= c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        c.object->setCollisionFlags(flags);
        // Free colliders rest: Bullet then skips their bounds each step (we refresh them when moved);
        // riders on bodies stay awake so their pairs are always tested.
        c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (c.shape) c.object->setCollisionShape(c.shape.get());
        c.object->setWorldTransform(ColliderWorld(c));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
        const bool wanted = c.Active();
        if (wanted && !c.inWorld) {
            world->addCollisionObject(c.object.get());
            c.inWorld = true;
        } else if (!wanted && c.inWorld) {
            RemoveObject(c);
        } else if (c.inWorld) {
            world->updateSingleAabb(c.object.get());
        }
    }

    void Readd(ColliderRec& c) {
        if (c.IsBodyPart()) {
            RebuildBody(*c.body);
            return;
        }
        RemoveObject(c);
        SyncObject(c);
    }

    // ---- bodies ----
    void RebuildBody(BodyRec& b) {
        if (b.inWorld) world->removeRigidBody(b.rigid.get());
        b.inWorld = false;
        std::vector<ColliderRec*> solids;
        b.layerBits = 0;
        for (ColliderRec* c : b.colliders)
            if (!c->isTrigger && c->Active()) {
                solids.push_back(c);
                b.layerBits |= 1u << (c->layer & 31);
            }
        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = nullptr;
        const btTransform pose = b.Pose();
        const btTransform interpolated = b.rigid->getInterpolationWorldTransform() * b.offset.inverse();
        if (solids.size() == 1) {
            shape = solids[0]->shape.get();
            b.offset = ToBt(solids[0]->pose);
        } else {
            b.offset = btTransform::getIdentity();
            compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
            for (ColliderRec* c : solids) compound->addChildShape(ToBt(c->pose), c->shape.get());
            shape = compound.get();
        }
        b.rigid->setCollisionShape(shape);
        b.rigid->setWorldTransform(pose * b.offset);
        b.rigid->setInterpolationWorldTransform(interpolated * b.offset);
        b.compound = std::move(compound);
        ApplyMass(b);
        world->addRigidBody(b.rigid.get());
        b.inWorld = true;
        b.rigid->forceActivationState(DISABLE_DEACTIVATION);
        world->updateSingleAabb(b.rigid.get());
    }

    void ApplyMass(BodyRec& b) {
        btRigidBody& r = *b.rigid;
        int flags = r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.settings.isKinematic) {
            r.setMassProps(0, btVector3(0, 0, 0));
            // Not static: Bullet must still derive its velocity from the moves we give it.
            r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            r.setCollisionFlags(flags);
            const float mass = b.settings.mass;
            btVector3 inertia(0, 0, 0);
            const auto* compound = b.compound.get();
            if (compound == nullptr || compound->getNumChildShapes() > 0) r.getCollisionShape()->calculateLocalInertia(mass, inertia);
            if (!(inertia.x() > 0) || !(inertia.y() > 0) || !(inertia.z() > 0)) inertia = btVector3(mass, mass, mass);
            r.setMassProps(mass, inertia);
        }
        r.updateInertiaTensor();
        const auto c = b.settings.constraints;
        using RC = RigidbodyConstraints;
        r.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                    HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
        r.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                     HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        r.setDamping(0, 0);
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }

    void SyncAttachedObjects(BodyRec& b) {
        for (ColliderRec* c : b.colliders)
            if (c->object && c->inWorld) {
                c->object->setWorldTransform(ColliderWorld(*c));
                world->updateSingleAabb(c->object.get());
            }
    }

    void PurgePairs(ColliderId id) {
        auto has = [id](const TriggerPair& p) { return p.a == id || p.b == id; };
        std::erase_if(previousTriggers, has);
        std::erase_if(previousSolids, has);
    }

    void Attach(ColliderRec& c, BodyRec* body, const PhysicsPose& pose) {
        BodyRec* old = c.body;
        if (old != nullptr) {
            std::erase(old->colliders, &c);
        }
        RemoveObject(c);
        c.body = body;
        c.pose = pose;
        if (body != nullptr) body->colliders.push_back(&c);
        if (old != nullptr) RebuildBody(*old);
        if (body != nullptr && !c.isTrigger) RebuildBody(*body);
        SyncObject(c);
    }

    // ---- step ----
    void Integrate(BodyRec& b, float dt) {
        btRigidBody& r = *b.rigid;
        if (b.settings.isKinematic) {
            if (b.kinematicTarget) r.setWorldTransform(*b.kinematicTarget * b.offset);
            b.kinematicTarget.reset();
        } else {
            const float m = std::max(b.settings.mass, kMinMass);
            Vector3 dv = (b.settings.useGravity ? gravity * dt : Vector3(0)) + b.force * (dt / m) +
                         b.acceleration * dt + b.impulse / m + b.velocityChange;
            btVector3 v = r.getLinearVelocity() + ToBt(dv) * r.getLinearFactor();
            v *= Math::Clamp(1.0f - b.settings.drag * dt, 0.0f, 1.0f);
            r.setLinearVelocity(v);

            const btMatrix3x3& invI = r.getInvInertiaTensorWorld();
            const btVector3 dw = invI * ToBt(b.torque * dt + b.angularImpulse) + ToBt(b.angularAcceleration * dt) +
                                 ToBt(b.angularVelocityChange);
            btVector3 w = r.getAngularVelocity() + dw * r.getAngularFactor();
            w *= Math::Clamp(1.0f - b.settings.angularDrag * dt, 0.0f, 1.0f);
            const float speed = w.length();
            if (speed > b.maxAngularVelocity && speed > 0) w *= b.maxAngularVelocity / speed;
            r.setAngularVelocity(w);
        }
        b.velocityBeforeStep = b.settings.isKinematic ? Vector3(0) : FromBt(r.getLinearVelocity());
        b.force = b.acceleration = b.impulse = b.velocityChange = Vector3(0);
        b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = Vector3(0);
        SyncAttachedObjects(b);
    }

    Vector3 ObjectVelocity(const btCollisionObject* object) const {
        const BodyRec* b = ObjectBody(object);
        return b ? b->velocityBeforeStep : Vector3(0);
    }

    const StepEvents& Step(float dt) {
        events.Clear();
        if (!(dt > 0) || !std::isfinite(dt)) {
            Warn("Physics: step of " + std::to_string(dt) + " s ignored");
            return events;
        }
        for (auto& [id, b] : bodies) Integrate(*b, dt);
        world->stepSimulation(dt, 0, dt);
        // Triggers riding on bodies follow them to their new pose (queries between steps see it).
        for (auto& [id, b] : bodies) SyncAttachedObjects(*b);
        CollectPairs();
        return events;
    }

    struct SolidManifold {
        TriggerPair key;
        const btPersistentManifold* manifold;
        bool swap;
    };
    std::vector<TriggerPair> scratchTriggers;
    std::vector<SolidManifold> scratchSolids;
    std::vector<TriggerPair> scratchSolidKeys;

    void AddBegin(CollisionBegin& begin, const SolidManifold& s) const {
        const btPersistentManifold* m = s.manifold;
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
            begin.impulse += n * pt.getAppliedImpulse();
        }
    }

    void CollectPairs() {
        std::vector<TriggerPair>& triggers = scratchTriggers;
        std::vector<SolidManifold>& solids = scratchSolids;
        triggers.clear();
        solids.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btManifoldPoint& first = m->getContactPoint(0);
            const ColliderRec* c0 = Resolve(m->getBody0(), first.m_index0);
            const ColliderRec* c1 = Resolve(m->getBody1(), first.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1 || !c0->Active() || !c1->Active()) continue;
            float nearest = first.getDistance();
            for (int p = 1; p < points; ++p) nearest = std::min(nearest, m->getContactPoint(p).getDistance());
            const bool swap = c1->id < c0->id;
            const TriggerPair key{swap ? c1->id : c0->id, swap ? c0->id : c1->id};
            if (c0->isTrigger || c1->isTrigger) {
                if (nearest <= 0) triggers.push_back(key);
            } else if (nearest <= kContactSlop) {
                solids.push_back({key, m, swap});
            }
        }
        std::sort(triggers.begin(), triggers.end());
        triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());
        std::set_difference(triggers.begin(), triggers.end(), previousTriggers.begin(), previousTriggers.end(),
                            std::back_inserter(events.triggerEnter));
        std::set_difference(previousTriggers.begin(), previousTriggers.end(), triggers.begin(), triggers.end(),
                            std::back_inserter(events.triggerExit));
        events.triggerStay = triggers;
        std::swap(previousTriggers, triggers);

        // Manifold order is deterministic; the stable sort keeps it within a pair.
        std::stable_sort(solids.begin(), solids.end(),
                         [](const SolidManifold& a, const SolidManifold& b) { return a.key < b.key; });
        std::vector<TriggerPair>& keys = scratchSolidKeys;
        keys.clear();
        for (size_t i = 0; i < solids.size();) {
            size_t j = i;
            while (j < solids.size() && solids[j].key == solids[i].key) ++j;
            const TriggerPair key = solids[i].key;
            keys.push_back(key);
            if (!std::binary_search(previousSolids.begin(), previousSolids.end(), key)) {
                CollisionBegin begin;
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

    // ---- queries ----
    bool Accepts(const ColliderRec& c, uint32_t mask, bool triggers) const {
        return c.Active() && ((mask >> (c.layer & 31)) & 1u) && (triggers || !c.isTrigger);
    }

    bool ObjectMayPass(const btCollisionObject* object, uint32_t mask, bool triggers) const {
        if (object->getUserIndex() == kBodyObject)
            return (static_cast<const BodyRec*>(object->getUserPointer())->layerBits & mask) != 0;
        if (object->getUserIndex() == kColliderObject)
            return Accepts(*static_cast<const ColliderRec*>(object->getUserPointer()), mask, triggers);
        return false;
    }

    bool HitsTriggers(QueryTriggerInteraction q, bool fallback) const {
        return q == QueryTriggerInteraction::UseGlobal ? fallback : q == QueryTriggerInteraction::Collide;
    }

    struct RayCollector : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        uint32_t mask;
        bool triggers;
        bool all;
        btVector3 from, to;
        float length;
        std::vector<RayHit> hits;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderRec* c = Resolve(r.m_collisionObject, part);
            if (c == nullptr || !impl->Accepts(*c, mask, triggers)) return m_closestHitFraction;
            const btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            RayHit hit;
            hit.point = FromBt(from.lerp(to, r.m_hitFraction));
            hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
            hit.distance = r.m_hitFraction * length;
            hit.collider = c->id;
            hit.body = c->body ? c->body->id : BodyId{};
            hit.userData = c->userData;
            if (all) {
                hits.push_back(hit);
                return m_closestHitFraction;
            }
            hits.assign(1, hit);
            m_collisionObject = r.m_collisionObject;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    };

    // Clips an unbounded ray to the world's bounds; false when there is nothing to hit.
    bool RayLength(const Vector3& origin, const Vector3& dir, float maxDistance, float& length) const {
        btVector3 lo, hi;
        world->getBroadphase()->getBroadphaseAabb(lo, hi);
        float exit = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = origin[axis], d = dir[axis];
            const float a = lo[axis] - 1.0f, b = hi[axis] + 1.0f;
            if (std::fabs(d) < 1e-12f) {
                if (o < a || o > b) return false;
                continue;
            }
            const float t0 = (a - o) / d, t1 = (b - o) / d;
            exit = std::min(exit, std::max(t0, t1));
        }
        length = std::min(maxDistance, exit);
        return length > 0 && std::isfinite(length);
    }

    std::vector<RayHit> Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                                QueryTriggerInteraction q, bool all) const {
        const float len = Math::Magnitude(direction);
        if (!Finite(origin) || !Finite(direction) || !(len > 1e-12f) || std::isnan(maxDistance)) {
            Warn("Physics: ray cast with origin (" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + ", " +
                 std::to_string(origin.z) + ") and direction (" + std::to_string(direction.x) + ", " +
                 std::to_string(direction.y) + ", " + std::to_string(direction.z) + ") ignored: no usable direction");
            return {};
        }
        if (!(maxDistance > 0) || colliders.empty()) return {};
        const Vector3 dir = direction / len;
        float length = 0;
        if (!RayLength(origin, dir, maxDistance, length)) return {};
        RayCollector cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = HitsTriggers(q, raysHitTriggers);
        cb.all = all;
        cb.from = ToBt(origin);
        cb.to = ToBt(origin + dir * length);
        cb.length = length;
        world->rayTest(cb.from, cb.to, cb);
        std::stable_sort(cb.hits.begin(), cb.hits.end(),
                         [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
        return std::move(cb.hits);
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        const Impl* impl;
        const btCollisionObject* query;
        uint32_t mask;
        bool triggers;
        bool firstOnly = false;
        std::vector<ColliderId> found;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (firstOnly && !found.empty()) return false;
            return impl->ObjectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        static const ColliderRec* FromWrap(const btCollisionObjectWrapper* wrap) {
            for (auto* w = wrap; w != nullptr; w = w->m_parent)
                if (const ColliderRec* c = ShapeCollider(w->getCollisionShape())) return c;
            return Resolve(wrap->getCollisionObject(), -1);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
            const ColliderRec* c = FromWrap(other);
            if (c != nullptr && impl->Accepts(*c, mask, triggers)) found.push_back(c->id);
            return 0;
        }
    };

    std::vector<ColliderId> Overlap(const Vector3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                                    bool firstOnly = false) const {
        if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
            Warn("Physics: overlap sphere of radius " + std::to_string(radius) + " ignored");
            return {};
        }
        btSphereShape sphere(std::max(radius, 1e-4f));
        btCollisionObject probe;
        probe.setUserIndex(kQueryObject);
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        OverlapCollector cb;
        cb.impl = this;
        cb.query = &probe;
        cb.mask = mask;
        cb.triggers = HitsTriggers(q, overlapsHitTriggers);
        cb.firstOnly = firstOnly;
        world->contactTest(&probe, cb);
        std::sort(cb.found.begin(), cb.found.end());
        cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
        return std::move(cb.found);
    }

    void RefilterAll() {
        for (auto& [id, c] : colliders)
            if (!c->IsBodyPart()) Readd(*c);
        for (auto& [id, b] : bodies) RebuildBody(*b);
    }
};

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

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    auto b = std::make_unique<BodyRec>();
    b->id = BodyId{impl->nextBody++};
    b->settings = desc;
    if (!(b->settings.mass >= kMinMass) || !std::isfinite(b->settings.mass)) b->settings.mass = desc.mass > 0 ? desc.mass : kMinMass;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(b->settings.mass, nullptr, b->compound.get());
    info.m_startWorldTransform = ToBt(desc.pose);
    info.m_friction = kDefaultFriction;
    info.m_restitution = 0;
    b->rigid = std::make_unique<btRigidBody>(info);
    b->rigid->setUserIndex(kBodyObject);
    b->rigid->setUserPointer(b.get());
    BodyRec& ref = *b;
    impl->bodies.emplace(ref.id.value, std::move(b));
    impl->RebuildBody(ref);
    return ref.id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr) return;
    const btTransform pose = b->Pose();
    const std::vector<ColliderRec*> attached = b->colliders;
    for (ColliderRec* c : attached) impl->Attach(*c, nullptr, FromBt(pose * ToBt(c->pose)));
    if (b->inWorld) impl->world->removeRigidBody(b->rigid.get());
    impl->bodies.erase(id.value);
}

bool PhysicsWorld::IsAlive(BodyId id) const { return impl->FindBody(id) != nullptr; }

PhysicsPose PhysicsWorld::BodyPose(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? FromBt(b->Pose()) : PhysicsPose{};
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr) return;
    if (!Finite(pose.position)) {
        impl->Warn("Physics: body " + std::to_string(id.value) + " placed at a non-finite position; unchanged");
        return;
    }
    const btTransform t = ToBt(pose) * b->offset;
    b->rigid->setWorldTransform(t);
    b->rigid->setInterpolationWorldTransform(t);
    b->kinematicTarget.reset();
    impl->world->updateSingleAabb(b->rigid.get());
    impl->SyncAttachedObjects(*b);
}

void PhysicsWorld::MoveBody(BodyId id, const PhysicsPose& pose) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr) return;
    if (!Finite(pose.position)) {
        impl->Warn("Physics: body " + std::to_string(id.value) + " moved to a non-finite position; unchanged");
        return;
    }
    if (b->settings.isKinematic)
        b->kinematicTarget = ToBt(pose);
    else
        SetBodyPose(id, pose);
}

Vector3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? FromBt(b->rigid->getLinearVelocity()) : Vector3(0);
}
void PhysicsWorld::SetVelocity(BodyId id, const Vector3& v) {
    if (BodyRec* b = impl->FindBody(id); b && Finite(v) && !b->settings.isKinematic) b->rigid->setLinearVelocity(ToBt(v));
}
Vector3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? FromBt(b->rigid->getAngularVelocity()) : Vector3(0);
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const Vector3& w) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr || !Finite(w) || b->settings.isKinematic) return;
    btVector3 v = ToBt(w);
    if (v.length() > b->maxAngularVelocity) v *= b->maxAngularVelocity / v.length();
    b->rigid->setAngularVelocity(v);
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr) return;
    if (!std::isfinite(mass) || !(mass > 0)) {
        impl->Warn("Physics: mass " + std::to_string(mass) + " is not above 0; using " + std::to_string(kMinMass));
        mass = kMinMass;
    }
    b->settings.mass = mass;
    impl->ApplyMass(*b);
}
float PhysicsWorld::Mass(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b ? b->settings.mass : 0;
}
void PhysicsWorld::SetDrag(BodyId id, float drag) {
    if (BodyRec* b = impl->FindBody(id)) b->settings.drag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
}
void PhysicsWorld::SetAngularDrag(BodyId id, float drag) {
    if (BodyRec* b = impl->FindBody(id)) b->settings.angularDrag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
}
void PhysicsWorld::SetUseGravity(BodyId id, bool on) {
    if (BodyRec* b = impl->FindBody(id)) b->settings.useGravity = on;
}
void PhysicsWorld::SetKinematic(BodyId id, bool on) {
    BodyRec* b = impl->FindBody(id);
    if (b == nullptr || b->settings.isKinematic == on) return;
    b->settings.isKinematic = on;
    b->kinematicTarget.reset();
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    impl->RebuildBody(*b);  // pair filtering depends on it
    for (ColliderRec* c : b->colliders)
        if (!c->IsBodyPart()) impl->Readd(*c);
}
bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRec* b = impl->FindBody(id);
    return b && b->settings.isKinematic;
}
void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
    if (BodyRec* b = impl->FindBody(id)) {
        b->settings.constraints = constraints;
        impl->ApplyMass(*b);
    }
}
void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float w) {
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
    c->id = ColliderId{impl->nextCollider++};
    c->world = impl.get();
    c->isTrigger = desc.isTrigger;
    c->layer = LayerCollisionMatrix::Valid(desc.layer) ? desc.layer : 0;
    c->pose = desc.pose;
    c->userData = desc.userData;
    c->desc = desc.shape;
    ColliderRec& ref = *c;
    impl->colliders.emplace(ref.id.value, std::move(c));
    BodyRec* body = impl->FindBody(bodyId);
    if (body != nullptr && std::holds_alternative<MeshShape>(desc.shape)) {
        impl->Warn("Physics: a mesh collider cannot move with a body; collider " + std::to_string(ref.id.value) +
                   " stays static where it is");
        ref.pose = FromBt(body->Pose() * ToBt(desc.pose));
        body = nullptr;
    }
    ref.body = body;
    if (body != nullptr) body->colliders.push_back(&ref);
    if (!impl->BuildShape(ref, desc.shape, "new")) impl->SyncObject(ref);
    return ref.id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr) return;
    impl->PurgePairs(id);
    c->enabled = false;
    impl->RemoveObject(*c);
    if (BodyRec* b = c->body) {
        std::erase(b->colliders, c);
        if (!c->isTrigger) impl->RebuildBody(*b);
    }
    impl->colliders.erase(id.value);
}

bool PhysicsWorld::IsAlive(ColliderId id) const { return impl->FindCollider(id) != nullptr; }

void PhysicsWorld::SetColliderBody(ColliderId id, BodyId bodyId, const PhysicsPose& pose) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr) return;
    BodyRec* body = impl->FindBody(bodyId);
    if (body != nullptr && std::holds_alternative<MeshShape>(c->desc)) {
        impl->Warn("Physics: a mesh collider cannot move with a body; collider " + std::to_string(id.value) +
                   " stays static");
        impl->Attach(*c, nullptr, FromBt(body->Pose() * ToBt(pose)));
        return;
    }
    if (c->body != body) impl->PurgePairs(id);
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
    impl->PurgePairs(id);
    impl->RemoveObject(*c);
    c->isTrigger = isTrigger;
    if (c->body != nullptr) impl->RebuildBody(*c->body);
    impl->SyncObject(*c);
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
    impl->Readd(*c);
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
        impl->RebuildBody(*c->body);  // shape layout and inertia follow the part
        return;
    }
    impl->SyncObject(*c);
}

PhysicsPose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c ? FromBt(impl->ColliderWorld(*c)) : PhysicsPose{};
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderRec* c = impl->FindCollider(id);
    if (c == nullptr || c->enabled == enabled) return;
    if (!enabled) impl->PurgePairs(id);
    c->enabled = enabled;
    if (c->IsBodyPart())
        impl->RebuildBody(*c->body);
    else
        impl->SyncObject(*c);
}
bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c && c->enabled;
}
uint64_t PhysicsWorld::ColliderUserData(ColliderId id) const {
    const ColliderRec* c = impl->FindCollider(id);
    return c ? c->userData : 0;
}

const StepEvents& PhysicsWorld::Step(float dt) { return impl->Step(dt); }

std::optional<RayHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggerInteraction triggers) const {
    auto hits = impl->Ray(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) const {
    return impl->Ray(origin, direction, maxDistance, layerMask, triggers, true);
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) const {
    return impl->Overlap(center, radius, layerMask, triggers);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) const {
    return !impl->Overlap(center, radius, layerMask, triggers, true).empty();
}

size_t PhysicsWorld::BodyCount() const { return impl->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return impl->colliders.size(); }

}  // namespace engine
