#pragma once
// Position, rotation and scale of a game object within its parent's space.
// World values are cached: each change marks the transform and its subtree
// stale, and the next read rebuilds only what went stale (parents first), so
// re-parenting and moving a parent never leave a stale child, and reading an
// unmoved object's world pose costs no matrix work.
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Local space (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { SetLocal(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { SetLocal(localRotation_, glm::normalize(q)); }
    // Euler angles in degrees, each read back in [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        if (s != localScale_) ScaleChanged();
        SetLocal(localScale_, s);
    }

    // World space.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    // Unit axes of this object in world space.
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

    // Turns +z toward `point`, keeping +y as near `up` as it can.
    void LookAt(const Vector3& point, const Vector3& up = {0, 1, 0});
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    // Matrices from local to parent, and from local to world space.
    Matrix4 localMatrix() const;
    const Matrix4& localToWorldMatrix() const {
        if (stale_) Refresh();
        return world_;
    }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Top object of the hierarchy (itself when it has no parent).
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    // Finds a descendant by a "/"-separated path of names; null if none.
    Transform* Find(const std::string& path) const;
    // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void SetParent(Transform* newParent, bool keepWorld = true);
    bool IsChildOf(const Transform& ancestor) const;

    // Changes whenever the world pose may have changed (this object or an
    // ancestor moved, or it was re-parented): a reader that kept the value it
    // saw knows the pose is as it left it without reading it again.
    // Reading it rebuilds nothing: every change counts up when it marks the subtree stale.
    uint32_t worldVersion() const { return version_; }
    // The same for the world scale alone (this object's or an ancestor's scale, or
    // its parent, changed): what an animated bone's collider checks each step
    // without rebuilding the world pose it does not need.
    uint32_t scaleVersion() const { return scaleVersion_; }

private:
    friend class GameObject;
    friend class World;
    void DetachChild(Transform* child);
    // Marks this subtree's world values stale. A stale transform's descendants
    // are all stale already, so the walk stops there.
    void Changed() {
        if (!stale_) MarkStale();
    }
    // Setting the value a transform holds already changes nothing: the world pose,
    // its version and the subtree stay as they are (a pose held still each frame
    // would otherwise have every reader below it work the same numbers out again).
    // Bit for bit, so 0 and -0 still count as a change.
    template <class T>
    void SetLocal(T& field, const T& value) {
        if (math::SameBits(field, value)) return;
        field = value;
        localDirty_ = true;
        Changed();
    }
    void MarkStale();
    void ScaleChanged();
    void Refresh() const;
    void WorldValues(Matrix4& world, Vector3& position, Quaternion& rotation, Vector3& scale) const;
    const Matrix4& WorldToLocal() const;

    GameObject& owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The cache, valid while !stale_.
    mutable Matrix4 world_{1.f};
    mutable Matrix4 inverse_{1.f};  // valid while !stale_ && !inverseStale_
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldPosition_{0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool stale_ = false;
    mutable bool inverseStale_ = false;
    // The local values or the parent changed since the last rebuild. Without
    // that, and with the parent's world values as they were (its pose id as
    // seen then), a stale transform's world values are still right: a parent
    // set away and back within a frame costs its subtree no matrix work.
    mutable bool localDirty_ = false;
    // Counts up each time a rebuild gives different world values (wraps after
    // 2^32 changes; a child that missed exactly that many would be fooled).
    mutable uint32_t poseId_ = 0;
    mutable uint32_t parentPose_ = 0;  // the parent's poseId_ at the last rebuild
    uint32_t version_ = 0;
    uint32_t scaleVersion_ = 0;
};

}  // namespace platform
