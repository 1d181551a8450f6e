#pragma once
// An engine service that takes part in the frame (physics, input, tweens,
// animation, scenes, rendering). The world calls the hooks in frame order.
namespace platform {

class Component;
class GameObject;

class Module {
public:
    virtual ~Module() = default;
    // Step 3, once per physics step, after every component's OnPhysicsStep.
    virtual void PhysicsStep(float /*step*/) {}
    // Step 4: this frame's touches.
    virtual void ReadInput() {}
    // Step 6, after routines and delayed calls: tweens.
    virtual void AfterUpdate() {}
    // Step 7: animation.
    virtual void Animate() {}
    // Step 9, after the destructions: a requested scene load.
    virtual void EndOfFrame() {}
    // Step 10 (windowed and screenshot modes).
    virtual void Render() {}
    // A component is about to be freed (whether or not it was ever created).
    virtual void ComponentRemoved(Component&) {}
    // An object was shown or hidden in the scene (itself or an ancestor switched).
    virtual void ShownChanged(GameObject&, bool /*shown*/) {}
    // Every object of the old scene is gone; the new one is not built yet.
    virtual void SceneUnloaded() {}
};

}  // namespace platform
