#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Hears the changes of a transform that can move an interface widget: its own rotation or scale
// (`local`), or its place in the tree (parent, order of children).
class LayoutListener {
public:
    virtual void OnTransformLayoutChanged(bool local) = 0;

protected:
    ~LayoutListener() = default;
};

// Position, rotation and scale in a parent/children tree. World values are derived from the parents.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPos; }
    Quaternion localRotation() const { return localRot; }
    Vector3 localScale() const { return localScl; }
    Vector3 localEulerAngles() const;
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& e);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Math::Up());

    Transform* parent() const { return parentPtr; }
    // Keeps the world pose when worldPositionStays, as the phone engine does.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;  // nullptr with an error line when out of range
    Transform* Find(std::string_view nameOrPath) const;  // direct child by name, or "a/b/c"
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    const std::vector<Transform*>& Children() const { return children; }
    void DetachChildren();

    LayoutListener* layoutListener() const { return listener; }
    void SetLayoutListener(LayoutListener* l) { listener = l; }

    // Grows whenever this transform or one of its parents changes; servers compare it with what they synced.
    uint64_t changeStamp() const;

private:
    friend class GameObject;
    void MarkChanged();
    void MarkWorldStale();
    void RemoveChild(Transform* child);
    void LocalChanged() const {
        if (listener) listener->OnTransformLayoutChanged(true);
    }
    // The listener of this transform, else its parent's (a plain object among widgets).
    void PlaceChanged() const;

    Vector3 localPos{0};
    Quaternion localRot{1, 0, 0, 0};
    Vector3 localScl{1};
    Transform* parentPtr = nullptr;
    std::vector<Transform*> children;
    LayoutListener* listener = nullptr;
    uint64_t stamp = 1;
    mutable bool worldDirty = true;
    mutable uint64_t worldStamp = 0;
    mutable glm::mat4 worldCache{1};
    mutable Quaternion worldRotCache{1, 0, 0, 0};
};

}  // namespace engine
