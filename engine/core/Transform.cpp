/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters write local
 * values, then MarkChanged gives the transform a new stamp and marks the world caches below it
 * stale; localToWorldMatrix later rebuilds them from the parent down. Rotation, scale and tree
 * changes also reach a LayoutListener, while a change of position alone does not. The stamp
 * counter and the caches, which const getters write, are plain shared state without locks.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Shared by all transforms, so a later change carries a larger stamp wherever it happens. It
// starts above the 1 that a new transform holds.
uint64_t nextStamp = 2;

// Scaling the columns of the rotation gives translation * rotation * scale without full matrix
// products: a point is scaled, then rotated, then moved.
glm::mat4 Trs(const Vector3& p, const Quaternion& r, const Vector3& s) {
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1.0f);
    return m;
}
}  // namespace

// A moved parent stamps only itself: children read their stamp through it (changeStamp). Their world
// caches go stale with it, but a stale transform's subtree is stale already (reading a world matrix
// refreshes every parent first), so the walk stops there: a root moved twice between reads walks once.
void Transform::MarkChanged() {
    stamp = nextStamp++;
    MarkWorldStale();
}

void Transform::MarkWorldStale() {
    if (worldDirty) return;
    worldDirty = true;
    for (Transform* c : children) c->MarkWorldStale();
}

// A fresh world cache keeps the stamp it was made at: nothing above it has changed since.
uint64_t Transform::changeStamp() const {
    if (!worldDirty) return worldStamp;
    // With an own stamp of 5 under a parent stamped 9 the result is 9, although nobody wrote to
    // this child.
    return parentPtr ? std::max(stamp, parentPtr->changeStamp()) : stamp;
}

Vector3 Transform::localEulerAngles() const { return Math::EulerAngles(localRot); }

void Transform::SetLocalPosition(const Vector3& p) {
    localPos = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // A quaternion that is not of unit length would distort the matrix Trs builds from it.
    localRot = glm::normalize(q);
    MarkChanged();
    LocalChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScl = s;
    MarkChanged();
    LocalChanged();
}

void Transform::PlaceChanged() const {
    // The search goes up a single level: a listener on a grandparent is not told.
    if (listener)
        listener->OnTransformLayoutChanged(false);
    else if (parentPtr && parentPtr->listener)
        parentPtr->listener->OnTransformLayoutChanged(false);
}
void Transform::SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::Euler(e)); }

glm::mat4 Transform::localToWorldMatrix() const {
    // The recursion ends at a fresh ancestor or at the root. Matrix, rotation and stamp are
    // refreshed together, so worldDirty stands for all three.
    if (worldDirty) {
        const glm::mat4 local = Trs(localPos, localRot, localScl);
        worldCache = parentPtr ? parentPtr->localToWorldMatrix() * local : local;
        // Composed apart from the matrix, which also holds scale and so cannot be read back
        // directly as a rotation.
        worldRotCache = parentPtr ? glm::normalize(parentPtr->rotation() * localRot) : localRot;
        // The parent's worldStamp is current here only because the matrix step above has already
        // refreshed the parent.
        worldStamp = parentPtr ? std::max(stamp, parentPtr->worldStamp) : stamp;
        worldDirty = false;
    }
    return worldCache;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    // Called for its refresh of worldRotCache; the matrix is dropped.
    localToWorldMatrix();
    return worldRotCache;
}

Vector3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }

Vector3 Transform::lossyScale() const {
    // Multiplies axis by axis up to the root and leaves rotations out: a parent of (2, 1, 1) and a
    // child of (3, 1, 1) give (6, 1, 1).
    return parentPtr ? parentPtr->lossyScale() * localScl : localScl;
}

void Transform::SetPosition(const Vector3& p) {
    localPos = parentPtr ? parentPtr->InverseTransformPoint(p) : p;
    MarkChanged();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    localRot = parentPtr ? glm::normalize(glm::inverse(parentPtr->rotation()) * q) : glm::normalize(q);
    MarkChanged();
    LocalChanged();
}

void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }

// One walk of the subtree for both.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPos = parentPtr ? parentPtr->InverseTransformPoint(p) : p;
    localRot = parentPtr ? glm::normalize(glm::inverse(parentPtr->rotation()) * q) : glm::normalize(q);
    MarkChanged();
    LocalChanged();
}

Vector3 Transform::forward() const { return rotation() * Math::Forward(); }
Vector3 Transform::right() const { return rotation() * Math::Right(); }
Vector3 Transform::up() const { return rotation() * Math::Up(); }
void Transform::SetForward(const Vector3& f) { SetRotation(Math::LookRotation(f)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const {
    // A w of 0 drops the translation. Scale still applies, unlike in TransformDirection, so the
    // length can change.
    return Vector3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    // The side of the product decides whose axes the angles turn about: on the left the world's,
    // on the right the transform's own.
    const Quaternion q = Math::Euler(e);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRot * q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& upDir) {
    const Vector3 d = worldPoint - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
    if (Math::SqrMagnitude(d) > 1e-12f) SetRotation(Math::LookRotation(d, upDir));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentPtr) return;
    // A cycle in the tree would keep upward walks such as root() from ending.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("Cannot make '" + name() + "' a child of itself or of its own child.");
        return;
    }
    // The world pose has to be read while the old parent is still linked, since these getters
    // derive it from parentPtr.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    PlaceChanged();  // the interface it leaves
    if (parentPtr) parentPtr->RemoveChild(this);
    parentPtr = newParent;
    if (parentPtr) parentPtr->children.push_back(this);
    if (worldPositionStays) {
        localPos = parentPtr ? parentPtr->InverseTransformPoint(wp) : wp;
        localRot = parentPtr ? glm::normalize(glm::inverse(parentPtr->rotation()) * wr) : wr;
        const Vector3 ps = parentPtr ? parentPtr->lossyScale() : Vector3(1);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis on which the
        // parent has scale 0 gets 0 instead of a division by zero.
        localScl = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    }
    MarkChanged();
    PlaceChanged();  // the interface it joins
    if (GameObject* go = gameObject())
        go->RecomputeHierarchy(!parentPtr || parentPtr->gameObject()->activeInHierarchy());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentPtr) t = t->parentPtr;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds: index " + std::to_string(index) + " of '" + name() + "'");
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

// An empty path gives this transform itself. Among children of equal name the first one wins and
// there is no way back: if only the second "a" holds a "b", "a/b" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parentPtr) return 0;
    const auto& s = parentPtr->children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentPtr) return;
    auto& s = parentPtr->children;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, when the list is one shorter: among 3 siblings the last place is 2,
    // and the 3 that SetAsLastSibling passes becomes 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    // No pose changes here, but the new stamp lets those who compare changeStamp() notice the new
    // order.
    parentPtr->MarkChanged();
    PlaceChanged();
}

void Transform::SetAsLastSibling() {
    if (parentPtr) SetSiblingIndex(static_cast<int>(parentPtr->children.size()));
}

// A transform counts as a child of itself, which SetParent's check allows for; a null argument
// gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentPtr)
        if (t == other) return true;
    return false;
}

// SetParent takes the child out of this list, so each pass shortens it. Starting with the last
// child lets RemoveChild find it at once.
void Transform::DetachChildren() {
    while (!children.empty()) children.back()->SetParent(nullptr, true);
}

// From the back: a parent holding many (a pool's copies) mostly loses the ones it gained last.
void Transform::RemoveChild(Transform* child) {
    const auto it = std::find(children.rbegin(), children.rend(), child);
    // The base of a reverse iterator points one past its element, so it is advanced once to erase
    // the child itself and not its neighbour.
    if (it != children.rend()) children.erase(std::next(it).base());
}

}  // namespace engine
