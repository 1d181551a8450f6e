#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Vector3 Transform::localEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) {
    localRotation_ = math::FromEuler(d);
    Changed();
}

Matrix4 Transform::localMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::MarkStale() {
    stale_ = true;
    ++version_;
    for (Transform* c : children_)
        if (!c->stale_) c->MarkStale();
}

void Transform::Refresh() const {
    // The same sums as walking the chain on every read, done once per change.
    if (parent_) {
        const Matrix4& p = parent_->localToWorldMatrix();
        world_ = p * localMatrix();
        worldPosition_ = Vector3(p * Vector4(localPosition_, 1.f));
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = localMatrix();
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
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
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

Quaternion Transform::rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Changed();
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
    if (glm::dot(dir, dir) < 1e-12f) return;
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
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    Changed();
    owner_.HierarchyChanged();
}

}  // namespace platform
