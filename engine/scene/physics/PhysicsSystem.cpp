/*
 * Moves state between the components and the physics world through the sync record each component
 * carries, which holds the values last exchanged so that only differences are sent. A fixed step
 * pushes bodies and colliders, applies the constant forces, steps the world, copies awake bodies
 * back and then runs the handlers. Transform change stamps tie the two directions together:
 * write-back records the new stamp, so the next push does not mistake simulated movement for a
 * move by code. Registration comes first, because it creates the server ids and stores the
 * component addresses that later lookups turn back into pointers.
 */
#include "engine/scene/physics/PhysicsSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string>

#include "engine/content/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/Collision.h"
#include "engine/scene/physics/ConstantForce.h"
#include "engine/scene/physics/Rigidbody.h"

namespace engine {
namespace {

enum TriggerKind { kEnter, kStay, kExit };

// The limit is on the squared distance, so it means 1e-5 units: points 0.00002 apart give 4e-10
// and count as different.
bool NearPosition(const Vector3& a, const Vector3& b) { return Math::SqrMagnitude(a - b) < 1e-10f; }
// q and -q are the same rotation, hence the absolute value. For unit quaternions the dot product
// is the cosine of half the angle between them, which puts the limit at about a twentieth of a
// degree.
bool NearRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f; }
bool Near(const PhysicsPose& a, const PhysicsPose& b) {
    return NearPosition(a.position, b.position) && NearRotation(a.rotation, b.rotation);
}

// The centre takes the transform's scale along with its position; the pose itself has no scale,
// which reaches the shape through BuildShape instead.
PhysicsPose ColliderWorldPose(const Collider& c) {
    const Transform* t = c.sync.transform;
    return {t->TransformPoint(c.center), t->rotation()};
}

// Undoes the body's position and rotation but not its scale, since world.position already includes
// it and the server's body has none. Normalizing keeps rounding in the product from leaving a
// non-unit rotation.
PhysicsPose RelativeTo(const PhysicsPose& world, const Transform& body) {
    const Quaternion inv = Math::Inverse(body.rotation());
    return {Math::Rotate(inv, world.position - body.position()), glm::normalize(inv * world.rotation)};
}

std::string Describe(const Collider& c) {
    return c.TypeName() + " on '" + c.name() + "'";
}

// Text made of digits is an index, anything else a layer name. "7" gives 7 and "31" gives 31,
// while "32" and "100" give -1; the two-character limit also keeps std::stoi from throwing on a
// long number.
int ParseLayer(const std::string& text) {
    // all_of is true for an empty range, so empty text is excluded first. The unsigned char
    // parameter matters because isdigit is undefined for negative values.
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
        const int v = text.size() <= 2 ? std::stoi(text) : -1;
        return v >= 0 && v < 32 ? v : -1;
    }
    return LayerMask::NameToLayer(text);
}

// An exception ends only the handler that threw it: it is logged here, and the remaining receivers
// and events of the step are still served.
template <class F>
void Guard(const char* what, const MonoBehaviour& b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + what + " of '" + b.name() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + what + " of '" + b.name() + "'");
    }
}

}  // namespace

// Components can outlive the system, and their destructors call back through sync.system, so every
// back pointer is cleared. The registered lists are walked rather than the enabled ones because
// disabled components hold the pointer too.
PhysicsSystem::~PhysicsSystem() {
    registeredColliders.ForEach([](Collider& c) {
        c.sync = {};
        c.activeSlot = c.registeredSlot = c.freeSlot = {};
    });
    registeredBodies.ForEach([](Rigidbody& b) {
        b.sync = {};
        b.activeSlot = b.registeredSlot = {};
    });
    forces.ForEach([](ConstantForce& f) {
        f.system = nullptr;
        f.systemSlot = {};
    });
}

PhysicsSystem& PhysicsSystem::Of(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<PhysicsSystem>()) return *s;
    auto* s = runtime.AddSystem(std::make_unique<PhysicsSystem>());
    // The result is ignored: without a settings file the system stays in place with the values it
    // was built with.
    s->LoadSettings();
    return *s;
}

bool PhysicsSystem::LoadSettings() {
    PhysicsSettings settings;
    // The qualifier is needed, as the plain name would find this member function instead of the
    // content loader.
    if (!engine::LoadSettings("physics", settings)) return false;
    ApplySettings(settings);
    return true;
}

void PhysicsSystem::ApplySettings(const PhysicsSettings& settings) {
    physics.SetGravity(settings.gravity);
    physics.SetQueriesHitTriggers(settings.raysHitTriggers, settings.overlapsHitTriggers);
    // Built from scratch on each call, so a second call replaces the ignored pairs of the first
    // instead of adding to them.
    LayerCollisionMatrix matrix;
    for (const LayerPair& pair : settings.ignoredLayerPairs) {
        const int a = ParseLayer(pair.a), b = ParseLayer(pair.b);
        if (a < 0 || b < 0) {
            Log::Warning("Physics settings: unknown layer '" + (a < 0 ? pair.a : pair.b) +
                         "' in ignoredLayerPairs; that pair is skipped");
            continue;
        }
        matrix.Set(a, b, false);
    }
    physics.SetLayerCollisionMatrix(matrix);
}

// The components ride in the server's user data: a lookup is an index, and a destroyed collider's
// id finds nothing.
Collider* PhysicsSystem::FindCollider(ColliderId id) const {
    auto* c = reinterpret_cast<Collider*>(static_cast<uintptr_t>(physics.ColliderUserData(id)));
    // Null stands both for an id without a collider and for a disabled one, which is how callbacks
    // stop for a collider switched off during delivery.
    return c && c->sync.active ? c : nullptr;
}

Rigidbody* PhysicsSystem::FindRigidbody(BodyId id) const {
    auto* b = reinterpret_cast<Rigidbody*>(static_cast<uintptr_t>(physics.BodyUserData(id)));
    return b && b->sync.active ? b : nullptr;
}

// The nearest enabled body up the hierarchy, found by object rather than by a search of each one's
// components; meshes never ride on one.
Rigidbody* PhysicsSystem::NearestBody(const Collider& c) const {
    if (c.sync.isMesh) return nullptr;
    // Starts at the collider's own object, so a body there wins over one on a parent. A disabled
    // body is passed over and the search goes on upwards.
    for (const Transform* t = c.sync.transform; t; t = t->parent()) {
        const auto it = bodyOf.find(t->gameObject());
        if (it != bodyOf.end() && it->second->sync.active) return it->second;
    }
    return nullptr;
}

namespace {
// The fields themselves make no shape (not merely a zero scale).
bool FieldsUnusable(const Collider& c) {
    // A scale of 1 takes the transform out of the question: no shape here means the fields are at
    // fault, while no shape only at the real scale means the object is scaled to nothing.
    return std::holds_alternative<std::monostate>(c.BuildShape(Vector3(1)));
}

// The result is in the body's space when there is one and in world space otherwise, so it must go
// to the server together with that same body.
PhysicsPose PoseFor(const Collider& c, const Rigidbody* body) {
    const PhysicsPose world = ColliderWorldPose(c);
    return body ? RelativeTo(world, *body->sync.transform) : world;
}
}  // namespace

// ---- registration ----

void PhysicsSystem::Add(Collider& c) {
    // Already registered, so the existing server collider is switched back on and brought up to
    // date.
    if (c.sync.system == this) {
        if (c.sync.active) return;
        c.sync.active = true;
        colliders.Add(c);
        physics.SetColliderEnabled(c.sync.id, true);
        // A body registered while this collider was off did not take it along, since
        // Add(Rigidbody&) attaches only enabled colliders; this search catches up.
        if (NearestBody(c) != c.sync.body) Attach(c);
        PushCollider(c);  // what changed while it was off
        // The calls above sort the collider only if its body changed, but its active flag has
        // changed in any case.
        Sort(c);
        return;
    }
    c.sync = {};
    c.sync.system = this;
    Transform* t = c.sync.transform = c.transform();
    // Must be known before NearestBody runs below, and is kept so that later searches need no
    // cast.
    c.sync.isMesh = dynamic_cast<const MeshCollider*>(&c) != nullptr;
    c.sync.scale = t->lossyScale();
    c.sync.center = c.center;
    ShapeDesc shape = c.BuildShape(c.sync.scale);
    // The collider is created even without a shape, so that it has an id. sync.shape then stays
    // empty, and PushCollider sends the first usable shape it finds. A zero scale is not worth a
    // warning, unusable fields are.
    if (std::holds_alternative<std::monostate>(shape)) {
        if (FieldsUnusable(c)) {
            Log::Warning("Physics: " + Describe(c) + " has no usable shape (a size of 0?); it touches nothing");
            c.sync.badShapeLogged = true;
        }
    } else {
        c.sync.shape = shape;
    }
    Rigidbody* body = NearestBody(c);
    ColliderDesc desc;
    desc.shape = shape;
    desc.isTrigger = c.isTrigger;
    desc.layer = c.gameObject()->layer();
    desc.pose = PoseFor(c, body);
    // The raw address is what FindCollider casts back, so the component must be unregistered
    // before it goes away.
    desc.userData = reinterpret_cast<uintptr_t>(&c);
    c.sync.id = physics.CreateCollider(desc, body ? body->sync.id : BodyId{});
    SetBody(c, body);
    c.sync.pose = desc.pose;
    c.sync.layer = physics.ColliderLayer(c.sync.id);
    c.sync.isTrigger = c.isTrigger;
    c.sync.stamp = t->changeStamp();
    // SetBody above sorted the collider while it was still inactive, which keeps it out of
    // freeColliders; the Sort at the end is the one that can list it.
    c.sync.active = true;
    colliders.Add(c);
    registeredColliders.Add(c);
    Sort(c);
}

// The collider keeps its body and its place in the body's list, which is why loops over
// sync.colliders check the active flag or go through Sort.
void PhysicsSystem::Disable(Collider& c) {
    if (c.sync.system != this || !c.sync.active) return;
    c.sync.active = false;
    colliders.Remove(c);
    freeColliders.Remove(c);
    physics.SetColliderEnabled(c.sync.id, false);
}

void PhysicsSystem::Remove(Collider& c) {
    if (c.sync.system != this) return;
    // Copied first, because Unregister clears sync and the id with it.
    const ColliderId id = c.sync.id;
    Unregister(c);
    physics.DestroyCollider(id);
}

void PhysicsSystem::Unregister(Collider& c) {
    c.sync.active = false;  // so that letting go of its body does not list it as free again
    // Runs while sync.body is still set, so that the pointer is taken out of the body's list and
    // cannot dangle there.
    SetBody(c, nullptr);
    colliders.Remove(c);
    freeColliders.Remove(c);
    registeredColliders.Remove(c);
    c.sync = {};
}

void PhysicsSystem::Add(Rigidbody& b) {
    Transform* t = b.transform();
    if (b.sync.system == this) {
        if (b.sync.active) return;
        b.sync.active = true;
        bodies.Add(b);
        // The body is active again, so its colliders leave freeColliders and are pushed with it
        // from now on.
        for (Collider* c : b.sync.colliders) Sort(*c);
        physics.SetBodyEnabled(b.sync.id, true);
        // The transform may have moved while the body was off. Recording the stamp afterwards
        // keeps PushBody below from sending the same pose again.
        physics.SetBodyPose(b.sync.id, {t->position(), t->rotation()});
        b.sync.stamp = t->changeStamp();
        b.velocity = b.angularVelocity = Vector3(0);  // a body starts at rest each time it is enabled
        physics.SetVelocity(b.sync.id, b.sync.velocity = Vector3(0));
        physics.SetAngularVelocity(b.sync.id, b.sync.angularVelocity = Vector3(0));
        // Moves requested while the body was off are dropped instead of being carried out late.
        b.sync.movePosition.reset();
        b.sync.moveRotation.reset();
        PushBody(b);  // fields changed while it was off
        return;
    }
    b.sync = {};
    b.sync.system = this;
    b.sync.transform = t;
    // emplace leaves an existing entry alone: if an object held two bodies, the first would stay
    // the one NearestBody finds. Remove therefore erases the entry only if it points to the body
    // being removed.
    bodyOf.emplace(b.gameObject(), &b);
    BodyDesc d;
    d.mass = b.mass;
    d.drag = b.drag;
    d.angularDrag = b.angularDrag;
    d.useGravity = b.useGravity;
    d.isKinematic = b.isKinematic;
    d.constraints = b.constraints;
    d.pose = {t->position(), t->rotation()};
    d.userData = reinterpret_cast<uintptr_t>(&b);
    b.sync.id = physics.CreateBody(d);
    // The baseline for PushBody, which from here on sends only the fields that differ from it.
    b.sync.pushed = d;
    physics.SetMaxAngularVelocity(b.sync.id, b.maxAngularVelocity);
    b.sync.maxAngularVelocity = b.maxAngularVelocity;
    b.velocity = b.angularVelocity = Vector3(0);
    b.sync.stamp = t->changeStamp();
    b.sync.active = true;
    bodies.Add(b);
    registeredBodies.Add(b);
    // Colliders enabled before this body were created static or on a body further up. Attach
    // searches again for each, so one with a nearer body of its own keeps it. The search needs the
    // bodyOf entry and the active flag set above.
    for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>())
        if (c->sync.system == this && c->sync.active) Attach(*c);
}

void PhysicsSystem::Disable(Rigidbody& b) {
    if (b.sync.system != this || !b.sync.active) return;
    b.sync.active = false;
    bodies.Remove(b);
    // Its colliders stay attached, but SyncTransforms no longer visits this body, so the enabled
    // ones move to freeColliders to be pushed from there. Sort reads the body's active flag, which
    // has to be cleared first.
    for (Collider* c : b.sync.colliders) Sort(*c);
    physics.SetBodyEnabled(b.sync.id, false);
}

void PhysicsSystem::Remove(Rigidbody& b) {
    if (b.sync.system != this) return;
    const BodyId id = b.sync.id;
    bodies.Remove(b);
    registeredBodies.Remove(b);
    b.sync.active = false;  // no longer a candidate for its colliders
    if (const auto it = bodyOf.find(b.gameObject()); it != bodyOf.end() && it->second == &b) bodyOf.erase(it);
    // Colliders destroyed with it (an object and its children going at once) go with the body; the
    // others move to the next body up or become static.
    std::vector<ColliderId>& going = goingWithBody;
    going.clear();
    // A copy, because both Attach and Unregister erase from the body's own list during the loop.
    const std::vector<Collider*> attached = b.sync.colliders;
    for (Collider* c : attached) {
        if (!c->gameObject()->IsDestroyPending()) {
            Attach(*c);
            continue;
        }
        // The id is saved before Unregister clears it. With one collider on a dying object and one
        // on a surviving child, the first ends up in this list and the second goes through Attach.
        going.push_back(c->sync.id);
        Unregister(*c);
    }
    physics.DestroyBody(id, going);
    // Also clears system, so a second Remove for the same body returns at once.
    b.sync = {};
}

void PhysicsSystem::Add(ConstantForce& f) {
    if (f.system == this) return;
    f.system = this;
    forces.Add(f);
}

void PhysicsSystem::Remove(ConstantForce& f) {
    if (f.system != this) return;
    forces.Remove(f);
    f.system = nullptr;
}

void PhysicsSystem::Attach(Collider& c) {
    Rigidbody* body = NearestBody(c);
    // Only an unchanged body ends the call early; a collider that had none and finds none still
    // has its world pose sent.
    if (body == c.sync.body && c.sync.body != nullptr) return;
    const PhysicsPose pose = PoseFor(c, body);
    // Body and pose travel in one call because the pose changes meaning with the body. A collider
    // at world (3,0,0) is at (3,0,0) when static, but at (2,0,0) on an unrotated body at (1,0,0).
    physics.SetColliderBody(c.sync.id, body ? body->sync.id : BodyId{}, pose);
    SetBody(c, body);
    c.sync.pose = pose;
}

// Keeps both ends of the link in agreement: a collider is in a body's list exactly when its
// sync.body points to that body. The server is not told here; that is up to the caller.
void PhysicsSystem::SetBody(Collider& c, Rigidbody* body) {
    if (c.sync.body == body) return;
    if (c.sync.body != nullptr) std::erase(c.sync.body->sync.colliders, &c);  // a body has a few
    c.sync.body = body;
    if (body != nullptr) body->sync.colliders.push_back(&c);
    Sort(c);
}

// Has to be called after any change to the collider's active flag, its body or the body's active
// flag. It does not check whether the collider is already listed, so it relies on SlotList
// accepting a repeated Add or Remove.
void PhysicsSystem::Sort(Collider& c) {
    if (c.sync.active && (c.sync.body == nullptr || !c.sync.body->sync.active))
        freeColliders.Add(c);
    else
        freeColliders.Remove(c);
}

// ---- code -> physics ----

void PhysicsSystem::PushBody(Rigidbody& b) {
    const BodyId id = b.sync.id;
    const Transform* t = b.sync.transform;
    // A differing stamp means code moved the transform, since WriteBack records the stamp of its
    // own changes.
    if (t->changeStamp() != b.sync.stamp) {
        physics.SetBodyPose(id, {t->position(), t->rotation()});
        b.sync.stamp = t->changeStamp();
    }
    BodyDesc& p = b.sync.pushed;
    if (b.isKinematic != p.isKinematic) {
        physics.SetKinematic(id, b.isKinematic);
        p.isKinematic = b.isKinematic;
        // Treats the recorded velocities as lost by the switch. With the field and the record both
        // at 5, the record becomes 0, so the comparison below sends 5 again; a field at 0 sends
        // nothing.
        b.sync.velocity = b.sync.angularVelocity = Vector3(0);
    }
    if (b.mass != p.mass) physics.SetMass(id, p.mass = b.mass);
    if (b.drag != p.drag) physics.SetDrag(id, p.drag = b.drag);
    if (b.angularDrag != p.angularDrag) physics.SetAngularDrag(id, p.angularDrag = b.angularDrag);
    if (b.useGravity != p.useGravity) physics.SetUseGravity(id, p.useGravity = b.useGravity);
    if (b.constraints != p.constraints) physics.SetConstraints(id, p.constraints = b.constraints);
    if (b.maxAngularVelocity != b.sync.maxAngularVelocity)
        physics.SetMaxAngularVelocity(id, b.sync.maxAngularVelocity = b.maxAngularVelocity);
    // WriteBack stores the simulated velocity in both the field and the record, so a difference
    // here comes from code or from the kinematic switch above.
    if (b.velocity != b.sync.velocity) physics.SetVelocity(id, b.sync.velocity = b.velocity);
    if (b.angularVelocity != b.sync.angularVelocity)
        physics.SetAngularVelocity(id, b.sync.angularVelocity = b.angularVelocity);
    // Each request is used once. Either part may be missing, in which case the server receives an
    // empty optional for it. A SyncTransforms call made for a query hands the request over too.
    if (b.sync.movePosition || b.sync.moveRotation) {
        physics.MoveBody(id, b.sync.movePosition, b.sync.moveRotation);
        b.sync.movePosition.reset();
        b.sync.moveRotation.reset();
    }
}

void PhysicsSystem::PushCollider(Collider& c) {
    const ColliderId id = c.sync.id;
    const Transform* t = c.sync.transform;
    const bool moved = t->changeStamp() != c.sync.stamp;
    if (moved) {
        c.sync.scale = t->lossyScale();
        c.sync.stamp = t->changeStamp();
        // A new parent is noticed here through the change stamp; the hierarchy is not searched for
        // colliders whose stamp stayed the same.
        if (NearestBody(c) != c.sync.body) Attach(c);
    }
    // Built on every push because the size fields can change without touching the transform's
    // stamp; the scale comes from the record, refreshed above when needed.
    ShapeDesc shape = c.BuildShape(c.sync.scale);
    if (std::holds_alternative<std::monostate>(shape)) {
        if (FieldsUnusable(c)) {
            // Warns once per bad spell: the flag stays set on later pushes until a usable shape
            // clears it.
            if (!c.sync.badShapeLogged)
                Log::Warning("Physics: " + Describe(c) + " was given an unusable size (a radius of 0?); " +
                             (c.sync.shape ? "it keeps its last usable shape" : "it touches nothing"));
            c.sync.badShapeLogged = true;
        } else if (c.sync.shape) {
            // Scaled to nothing (a pop-in tween starts at 0): it touches nothing until it grows.
            physics.SetColliderShape(id, std::monostate{});
            c.sync.shape.reset();
        }
    } else {
        c.sync.badShapeLogged = false;
        if (!c.sync.shape || *c.sync.shape != shape) {
            // Recorded only if the server accepts it, so a refused shape is tried again at the
            // next push. The move comes after the call, which still needs the value.
            if (physics.SetColliderShape(id, shape)) c.sync.shape = std::move(shape);
        }
    }
    if (moved || c.center != c.sync.center) {
        c.sync.center = c.center;
        const PhysicsPose pose = PoseFor(c, c.sync.body);
        // A collider carried by a body that code moved gets a new stamp but the same pose relative
        // to the body. If the body goes from x=1 to x=5 with the collider 2 ahead, both poses are
        // (2,0,0) and nothing is sent.
        if (!Near(pose, c.sync.pose)) {
            physics.SetColliderPose(id, pose);
            c.sync.pose = pose;
        }
    }
    if (c.isTrigger != c.sync.isTrigger) physics.SetColliderTrigger(id, c.sync.isTrigger = c.isTrigger);
    const int layer = c.gameObject()->layer();
    if (layer != c.sync.layer) {
        physics.SetColliderLayer(id, layer);
        c.sync.layer = layer;
    }
}

// A body and then its colliders, while they are in the cache; then the colliders no body carries.
void PhysicsSystem::SyncTransforms() {
    bodies.ForEach([this](Rigidbody& b) {
        // The body goes first, so the server has its new pose before the poses relative to it
        // arrive.
        PushBody(b);
        // Backwards: a collider that changes body leaves this list, and the ones before it stay put.
        const std::vector<Collider*>& carried = b.sync.colliders;
        for (size_t i = carried.size(); i-- > 0;)
            if (i < carried.size() && carried[i]->sync.active) PushCollider(*carried[i]);
    });
    // PushCollider may find a body for a collider and so take it out of this list during the walk,
    // which ForEach has to allow.
    freeColliders.ForEach([this](Collider& c) { PushCollider(c); });
}

// ---- physics -> code ----

// Only what changed is set: a body that cannot turn moves its transform once, not twice.
void PhysicsSystem::WriteBack(const StepEvents& events) {
    for (const BodyState& s : events.awake) {
        auto* b = reinterpret_cast<Rigidbody*>(static_cast<uintptr_t>(s.userData));
        // Skips bodies that are disabled or not registered here, so their transforms and fields
        // stay as code left them.
        if (b == nullptr || b->sync.system != this || !b->sync.active) continue;
        Transform* t = b->sync.transform;
        const bool moved = !NearPosition(s.pose.position, t->position());
        const bool turned = !NearRotation(s.pose.rotation, t->rotation());
        if (moved && turned)
            t->SetPositionAndRotation(s.pose.position, s.pose.rotation);
        else if (moved)
            t->SetPosition(s.pose.position);
        else if (turned)
            t->SetRotation(s.pose.rotation);
        b->velocity = b->sync.velocity = s.velocity;
        b->angularVelocity = b->sync.angularVelocity = s.angularVelocity;
        // Taken after the transform was set; an older stamp would make the next PushBody send this
        // pose back as a move by code.
        b->sync.stamp = t->changeStamp();
        // Its colliders moved with it; that is not a move by code.
        for (Collider* c : b->sync.colliders)
            if (c->sync.active) c->sync.stamp = c->sync.transform->changeStamp();
    }
}

void PhysicsSystem::OnFixedStep(float dt) {
    SyncTransforms();
    // Comes after the push, so whatever a force reads from the world already includes this step's
    // changes by code.
    forces.ForEach([](ConstantForce& f) { f.Apply(); });
    const StepEvents& events = physics.Step(dt);  // valid until the next step; handlers cannot step
    // Comes before the callbacks, so handlers see the poses and velocities of this step, and a
    // velocity they set is kept for the next push.
    WriteBack(events);
    Deliver(events);
}

// ---- callbacks ----

namespace {
// Keeps handles rather than pointers, because a behaviour may be destroyed while the list is still
// cached; Get then gives null and the delivery loops skip it.
void AddBehaviours(const GameObject& go, std::vector<Handle<MonoBehaviour>>& out) {
    for (const auto& component : go.Components())
        if (auto* m = component->AsMonoBehaviour()) out.emplace_back(m);
}
}  // namespace

void PhysicsSystem::LoadReceivers(Collider& c) {
    auto& s = c.sync;
    const GameObject* own = c.gameObject();
    // Null when the body sits on the collider's own object, whose behaviours would otherwise be
    // listed, and called, twice.
    const Rigidbody* body = s.body && s.body->gameObject() != own ? s.body : nullptr;
    const uint64_t bodyVersion = body ? body->gameObject()->ComponentsVersion() : 0;
    // The list is reused only while both objects have the same component versions and the body is
    // the same one.
    if (s.receiversValid && s.receiversVersion == own->ComponentsVersion() && s.receiversBody == body &&
        s.receiversBodyVersion == bodyVersion)
        return;
    s.receivers.clear();
    AddBehaviours(*own, s.receivers);
    if (body) AddBehaviours(*body->gameObject(), s.receivers);
    s.receiversValid = true;
    s.receiversVersion = own->ComponentsVersion();
    s.receiversBody = body;
    s.receiversBodyVersion = bodyVersion;
    // No bit set means nothing is known yet, so the next DeliverTrigger works the mask out.
    s.silent = 0;
}

namespace {
// The trigger callbacks that no receiver has.
uint8_t Silent(const std::vector<Handle<MonoBehaviour>>& receivers) {
    // Starts with every callback missing, and each live receiver clears the bits of those it has.
    // One with only OnTriggerEnter leaves Stay and Exit; a second with only OnTriggerExit then
    // leaves just Stay. Without receivers all three bits remain.
    uint8_t none = MonoBehaviour::kEmptyTriggerEnter | MonoBehaviour::kEmptyTriggerStay | MonoBehaviour::kEmptyTriggerExit;
    for (const auto& h : receivers)
        if (const MonoBehaviour* m = h.Get()) none &= m->emptyCallbacks;
    return none;
}
}  // namespace

// Walks the collider's own list by index: handlers never reload it, and one that takes the collider
// away ends the walk before the list is touched again.
void PhysicsSystem::DeliverTrigger(ColliderId self, ColliderId other, int kind) {
    Collider* s = FindCollider(self);
    if (s == nullptr) return;
    LoadReceivers(*s);
    const uint8_t bit = kind == kEnter ? MonoBehaviour::kEmptyTriggerEnter
                        : kind == kStay ? MonoBehaviour::kEmptyTriggerStay
                                        : MonoBehaviour::kEmptyTriggerExit;
    // Most sides of most pairs listen to nothing: the other collider is looked up only for a listener.
    if (s->sync.silent & bit) return;
    // Reached only while the bit is not known to be silent. Once it is set, later calls of that
    // kind return above without walking the receivers.
    s->sync.silent = Silent(s->sync.receivers);
    if ((s->sync.silent & bit) || FindCollider(other) == nullptr) return;
    for (size_t i = 0;; ++i) {
        Collider* me = FindCollider(self);
        Collider* o = FindCollider(other);
        if (me == nullptr || o == nullptr || i >= me->sync.receivers.size()) return;  // a handler took one away
        MonoBehaviour* m = me->sync.receivers[i].Get();
        if (m == nullptr || (m->emptyCallbacks & bit)) continue;
        switch (kind) {
            case kEnter: Guard("OnTriggerEnter", *m, [&] { m->OnTriggerEnter(*o); }); break;
            case kStay: Guard("OnTriggerStay", *m, [&] { m->OnTriggerStay(*o); }); break;
            default: Guard("OnTriggerExit", *m, [&] { m->OnTriggerExit(*o); }); break;
        }
    }
}

void PhysicsSystem::DeliverCollision(const CollisionBegin& begin, bool selfIsA, bool enter) {
    const ColliderId self = selfIsA ? begin.a : begin.b;
    const ColliderId other = selfIsA ? begin.b : begin.a;
    Collider* s = FindCollider(self);
    Collider* o = FindCollider(other);
    if (s == nullptr || o == nullptr) return;
    LoadReceivers(*s);
    const float sign = selfIsA ? 1.0f : -1.0f;  // the server's normals and impulse are a's
    // One Collision object serves every delivery, so a handler that needs the values later must
    // copy them.
    collision.collider = o;
    collision.rigidbody = o->attachedRigidbody();
    // As the phone engine reports it: the other body's object when there is one.
    collision.gameObject = collision.rigidbody ? collision.rigidbody->gameObject() : o->gameObject();
    collision.transform = collision.gameObject->transform();
    // The sign runs opposite to that of the normals and impulse: for a recorded (0,-5,0), side a
    // receives (0,5,0) and side b (0,-5,0).
    collision.relativeVelocity = -sign * begin.relativeVelocity;
    collision.impulse = sign * begin.impulse;
    collision.contacts.clear();
    for (const ContactData& p : begin.contacts) collision.contacts.push_back({p.point, sign * p.normal, p.separation, s, o});
    for (size_t i = 0;; ++i) {
        // s and o are non-null, so these comparisons also fail for a collider that no longer
        // exists. They must precede any use of s, which a handler may have destroyed.
        if (FindCollider(other) != o || FindCollider(self) != s) return;  // a handler took one of them away
        if (i >= s->sync.receivers.size()) return;
        MonoBehaviour* m = s->sync.receivers[i].Get();
        if (m == nullptr) continue;
        if (enter)
            Guard("OnCollisionEnter", *m, [&] { m->OnCollisionEnter(collision); });
        else
            Guard("OnCollisionExit", *m, [&] { m->OnCollisionExit(collision); });
    }
}

void PhysicsSystem::Deliver(const StepEvents& e) {
    for (const auto& p : e.triggerEnter) {
        DeliverTrigger(p.a, p.b, kEnter);
        DeliverTrigger(p.b, p.a, kEnter);
    }
    for (const auto& p : e.triggerStay) {
        DeliverTrigger(p.a, p.b, kStay);
        DeliverTrigger(p.b, p.a, kStay);
    }
    for (const auto& p : e.triggerExit) {
        DeliverTrigger(p.a, p.b, kExit);
        DeliverTrigger(p.b, p.a, kExit);
    }
    for (const auto& c : e.collisionEnter) {
        DeliverCollision(c, true, true);
        DeliverCollision(c, false, true);
    }
    for (const auto& p : e.collisionExit) {
        // An exit supplies only the two ids; velocity, impulse and contacts keep the record's
        // defaults.
        CollisionBegin end;
        end.a = p.a;
        end.b = p.b;
        DeliverCollision(end, true, false);
        DeliverCollision(end, false, false);
    }
}

}  // namespace engine
