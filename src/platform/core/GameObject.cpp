/*
 * Keeps an object's components and its effective visibility in step with the transform tree and
 * the world. Attach links a component to its owner before the world hears of it. SetActive and
 * HierarchyChanged both end in RefreshShown, which carries the parent's state down the subtree and
 * reports flips to the world.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

#include <typeindex>
#include <unordered_map>

namespace platform {

uint32_t detail::TypeSlotOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> slots;
    // The size is read before the insertion, so the first type gets 0, the second 1, and a known
    // type keeps its number.
    return slots.try_emplace(std::type_index(type), static_cast<uint32_t>(slots.size())).first->second;
}

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

// The world frees objects only after unlinking them, or all at once at shutdown,
// so nothing here touches other objects.
GameObject::~GameObject() = default;

bool GameObject::c_removed(const Component* c) { return c->removed_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // The dynamic type's number must be set before any look-up, since KindCast indexes its cached
    // answers by it.
    c.typeSlot_ = detail::TypeSlotOf(typeid(c));
    components_.push_back(std::move(component));
    StructureChanged();
    if (c.LaysOutInterface()) InterfaceChanged();
    if (world_) {
        world_->Register(c);
        if (activeInHierarchy_) world_->CreateComponent(c);
    }
}

bool GameObject::HoldsInterface() const {
    for (const auto& c : components_)
        if (!c->removed_ && c->LaysOutInterface()) return true;
    for (const Transform* child : transform.children())
        if (child->gameObject().HoldsInterface()) return true;
    return false;
}

void GameObject::SetActive(bool shown) {
    if (activeSelf_ == shown) return;
    activeSelf_ = shown;
    HierarchyChanged();
}

void GameObject::HierarchyChanged() {
    const Transform* p = transform.parent();
    RefreshShown(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshShown(bool parentShown) {
    const bool now = parentShown && activeSelf_;
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // Only real flips are reported, a parent's before its children's: a child switched off itself
    // stays false when its parent is shown, so the world hears nothing of it.
    if (changed && world_) world_->ShownChanged(*this, now);
    for (Transform* child : transform.children()) child->gameObject().RefreshShown(now);
}

void GameObject::SetLayerRecursively(int newLayer) {
    layer = newLayer;
    for (Transform* child : transform.children()) child->gameObject().SetLayerRecursively(newLayer);
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

}  // namespace platform
