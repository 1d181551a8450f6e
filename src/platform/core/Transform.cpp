#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Vector3 Transform::localEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocal(localRotation_, math::FromEuler(d)); }

namespace {
using math::SameBits;
// translate(p) * rotate(q) * scale(s), written out: the same numbers as the three
// 4x4 products, without the sums of zeros.
Matrix4 Compose(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    Matrix4 m;
    m[0] = Vector4(r[0] * s.x, 0.f);
    m[1] = Vector4(r[1] * s.y, 0.f);
    m[2] = Vector4(r[2] * s.z, 0.f);
    m[3] = Vector4(p, 1.f);
    return m;
}
}  // namespace

Matrix4 Transform::localMatrix() const { return Compose(localPosition_, localRotation_, localScale_); }

void Transform::MarkStale() {
    stale_ = true;
    ++version_;
    for (Transform* c : children_)
        if (!c->stale_) c->MarkStale();
}

void Transform::ScaleChanged() {
    ++scaleVersion_;
    for (Transform* c : children_) c->ScaleChanged();
}

void Transform::WorldValues(Matrix4& world, Vector3& position, Quaternion& rotation, Vector3& scale) const {
    // The same sums as walking the chain on every read, done once per change.
    if (!parent_) {
        world = localMatrix();
        position = localPosition_;
        rotation = localRotation_;
        scale = localScale_;
        return;
    }
    // parent × translate(p) × rotate(q) × scale(s) in one pass, each sum in the
    // order of the full products (the local matrix, then the parent's times it),
    // so the same bits as parent * localMatrix(); the position is the parent's matrix times the
    // local position, summed as a matrix times a point is: (x + y) + (z + w).
    const Matrix4& p = parent_->world_;
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    for (int j = 0; j < 3; ++j) {
        const Vector3 c = r[j] * localScale_[j];
        world[j] = p[0] * c.x + p[1] * c.y + p[2] * c.z;
    }
    const Vector4 xy = p[0] * localPosition_.x + p[1] * localPosition_.y;
    const Vector4 z = p[2] * localPosition_.z;
    world[3] = xy + z + p[3];
    position = Vector3(xy + (z + p[3]));
    rotation = glm::normalize(parent_->worldRotation_ * localRotation_);
    scale = parent_->worldScale_ * localScale_;
}

void Transform::Refresh() const {
    stale_ = false;
    if (parent_) {
        if (parent_->stale_) parent_->Refresh();
        if (!localDirty_ && parent_->poseId_ == parentPose_) return;
        parentPose_ = parent_->poseId_;
    } else if (!localDirty_) {
        return;
    }
    if (localDirty_) {
        // Set away and back since the last rebuild (a pose keyed over, a facing
        // turned and turned back) gives the same values: the subtree keeps its own.
        localDirty_ = false;
        Matrix4 world;
        Vector3 position, scale;
        Quaternion rotation;
        WorldValues(world, position, rotation, scale);
        if (SameBits(world, world_) && SameBits(position, worldPosition_) && SameBits(rotation, worldRotation_) &&
            SameBits(scale, worldScale_))
            return;
        world_ = world;
        worldPosition_ = position;
        worldRotation_ = rotation;
        worldScale_ = scale;
    } else {
        // Below a parent whose pose changed, this one's changes too.
        WorldValues(world_, worldPosition_, worldRotation_, worldScale_);
    }
    ++poseId_;
    inverseStale_ = true;
}

const Matrix4& Transform::WorldToLocal() const {
    const Matrix4& m = localToWorldMatrix();
    if (inverseStale_) {
        inverse_ = glm::inverse(m);
        inverseStale_ = false;
    }
    return inverse_;
}

Vector3 Transform::position() const {
    if (stale_) Refresh();
    return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocal(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocal(localRotation_, parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q));
}

Vector3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(math::FromEuler(d)); }

Vector3 Transform::lossyScale() const {
    if (stale_) Refresh();
    return worldScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vector3& point, const Vector3& up) {
    const Vector3 dir = point - position();
    if (math::NoDirection(dir)) return;
    SetRotation(math::LookRotation(dir, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocal() * Vector4(world, 1.f));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->owner_.name == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        start = end + 1;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    GameObject::StructureChanged();
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = newParent;
    localDirty_ = true;
    if (parent_) parent_->children_.push_back(this);
    GameObject::StructureChanged();
    if (owner_.HoldsInterface()) GameObject::InterfaceChanged();
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    ScaleChanged();
    Changed();
    owner_.HierarchyChanged();
}

}  // namespace platform
