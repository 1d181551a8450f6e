#pragma once
// Base of everything attached to a game object. The world calls, in the frame
// order written down in World.h:
//   OnCreate      once, when created (for a hidden object: when first shown)
//   OnStart       once, the first frame it is shown, before its first OnUpdate
//   OnUpdate      every frame while shown and enabled
//   OnLateUpdate  every frame, after every OnUpdate
//   OnPhysicsStep every 0.02 s physics step
//   OnContact     when a contact of a collider on its object began
//   OnDestroy     when destroyed (only if OnCreate ran)
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>

namespace platform {

struct Contact;
class Routine;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    // Switched off, it gets no per-frame calls (its object stays as it is).
    bool enabled = true;
    bool isActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }
    // The registered kind name ("Player"), or the C++ type name if unregistered.
    std::string KindName() const;

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { lacks_ |= kLacksUpdate; }
    virtual void OnLateUpdate() { lacks_ |= kLacksLateUpdate; }
    virtual void OnPhysicsStep() { lacks_ |= kLacksPhysicsStep; }
    virtual void OnContact(const Contact&) {}
    virtual void OnDestroy() {}
    // True for the kinds an interface layout looks up along a chain of parents
    // (rectangles, canvases, lists, upright placements): gaining or losing one
    // counts as an interface change (GameObject::interfaceVersion()).
    virtual bool LaysOutInterface() const { return false; }

    // Starts a timed routine owned by this component; it runs to its first wait at once.
    void StartRoutine(Routine routine);
    // Ends every routine of this component.
    void StopAllRoutines();
    // Calls `fn` after `seconds` of game time, unless this component is destroyed first.
    void Invoke(std::function<void()> fn, float seconds);
    // Cancels every pending Invoke of this component.
    void CancelInvoke();

    // Its dynamic type's number (detail::TypeSlotOf), given when attached.
    uint32_t typeSlot() const { return typeSlot_; }
    bool created() const { return created_; }
    bool started() const { return started_; }
    uint64_t creationOrder() const { return order_; }

private:
    friend class World;
    friend class GameObject;
    // The default callbacks mark themselves so the world stops calling them:
    // an empty per-frame callback costs one call, once.
    enum : uint8_t { kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksPhysicsStep = 4 };

    GameObject* owner_ = nullptr;
    uint64_t order_ = 0;
    uint32_t typeSlot_ = 0;
    uint8_t lacks_ = 0;
    // The frame lists (same bits) it was taken out of while hidden; it goes back when shown.
    uint8_t parked_ = 0;
    bool created_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool shown_ = false;  // mirror of the object's activeInHierarchy, kept by the world for the frame loops
};

}  // namespace platform
