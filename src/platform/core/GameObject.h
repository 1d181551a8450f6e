#pragma once
// A node of the scene: name, tag, layer, shown/hidden, a transform and components.
// The world owns every object; the transform hierarchy only points.
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class Component;
class World;

namespace detail {
// A number for each dynamic type of component, the same for the whole run.
uint32_t TypeSlotOf(const std::type_info& type);
// Whether a type belongs to the kind in `slot` of its answers (-1: not asked yet),
// asked with is() once per type and kind.
template <class Is>
bool Belongs(std::vector<signed char>& known, size_t slot, Is is) {
    if (known.size() <= slot) known.resize(slot + 1, -1);
    if (known[slot] < 0) known[slot] = is() ? 1 : 0;
    return known[slot] != 0;
}
// dynamic_cast<T*>(c) for a component, asked once per dynamic type and kind and
// then looked up: a cast walks the class tree comparing type names each time, and
// components are asked for by kind thousands of times a frame. `c` is an attached
// component (it has its type's number). A kind that is not a component (an
// interface it may also have) is cast with dynamic_cast.
template <class T, class C>
T* KindCast(C* c) {
    if constexpr (!std::is_base_of_v<C, T>) {
        return dynamic_cast<T*>(c);
    } else {
        static std::vector<signed char> known;  // by type number
        return Belongs(known, c->typeSlot(), [c] { return dynamic_cast<T*>(c) != nullptr; }) ? static_cast<T*>(c)
                                                                                             : nullptr;
    }
}
}  // namespace detail

class GameObject : public Object {
public:
    explicit GameObject(std::string objectName = "GameObject");
    ~GameObject() override;

    std::string name;
    // Free text ("Enemy", "Player", "Ground", "Horse"); empty when untagged.
    std::string tag;
    // Physics layer, 0..31.
    int layer = 0;
    Transform transform{*this};

    // Shows or hides this object (and so its subtree).
    void SetActive(bool shown);
    // Its own switch.
    bool activeSelf() const { return activeSelf_; }
    // Shown in the scene: itself and every ancestor shown.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool CompareTag(const std::string& t) const { return tag == t; }
    // Moves this object and its whole subtree to `layer`.
    void SetLayerRecursively(int newLayer);
    // "Root/Child/Leaf", the path used by scene data and state dumps.
    std::string Path() const;

    // Adds a component. On a shown object in a running world it gets OnCreate at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    void Attach(std::unique_ptr<Component> component);

    // First component of kind T (or derived from it) on this object; null if none.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::KindCast<T>(c.get()); t && !c_removed(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::KindCast<T>(c.get()); t && !c_removed(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const {
        if (includeHidden || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeHidden);
        return out;
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World* world() const { return world_; }

    // Counts up whenever any object anywhere gains or loses a component or a parent:
    // a reader that looked components up along a chain of parents and kept what it
    // found knows, while this stays the same, that a new look would find the same.
    static uint64_t structureVersion() { return structureVersion_; }
    // The same for interface look-ups alone: counts up when a component that lays out
    // an interface (Component::LaysOutInterface) is gained or lost anywhere, or an
    // object with one in its subtree changes parent. Fighters' bones gaining bodies
    // as they fall leave the interface's look-ups as they were.
    static uint64_t interfaceVersion() { return interfaceVersion_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    static bool c_removed(const Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeHidden) const {
        if (includeHidden || activeInHierarchy_)
            for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform.children())
            child->gameObject().template CollectInChildren<T>(out, includeHidden);
    }
    void HierarchyChanged();
    void RefreshShown(bool parentShown);
    static void StructureChanged() { ++structureVersion_; }
    static void InterfaceChanged() { ++interfaceVersion_; }
    // Whether this object or one below it holds a component that lays out an interface.
    bool HoldsInterface() const;
    static inline uint64_t structureVersion_ = 1;
    static inline uint64_t interfaceVersion_ = 1;

    std::vector<std::unique_ptr<Component>> components_;
    World* world_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool keepOnLoad_ = false;
};

}  // namespace platform
