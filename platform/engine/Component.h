#pragma once

#include "platform/engine/Hooks.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

#include <array>
#include <string_view>

class SceneObject;
class Transform;
class Task;
class TaskHandle;
class Collider;
struct Contact;
struct ComponentType;

// A behaviour on a scene object. The engine calls the hooks at the moments their names say;
// a component type overrides the ones it needs (publicly, so the engine can see which).
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // When the component comes alive: inside AddComponent or Instantiate, or when its object
    // first becomes active.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Before the component's first physics step, frame or late frame.
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    // After every frame's other work.
    virtual void OnLateFrame() {}
    virtual void OnGui() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnContactEnter(const Contact&) {}
    virtual void OnContactStay(const Contact&) {}
    virtual void OnContactExit(const Contact&) {}

    // UI notifications: a press (true) or release (false), and a click.
    virtual void OnPress(bool /*isDown*/) {}
    virtual void OnClick() {}

    // The application is about to end (the window closed, a quit was asked for): the last moment
    // to keep what must not be lost. Sent once, to live components only, before anything shuts down.
    virtual void OnApplicationQuit() {}

    SceneObject& Owner() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Starts a step-wise task owned by this component: it runs at once up to its first wait,
    // and stops when the component is destroyed or its object deactivated.
    TaskHandle StartTask(Task task);
    void StopAllTasks();

    const ComponentType* Type() const { return type_; }
    std::string_view TypeName() const;

    template <class T> T* GetComponent() const;

private:
    friend class SceneObject;
    friend class Engine;
    friend class TaskScheduler;

    SceneObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    HookMask hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;    // OnCreate has run
    bool live_ = false;       // OnEnable has run and OnDisable has not since
    bool started_ = false;    // OnStart has run
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    uint32_t taskCount_ = 0;
    std::array<int32_t, DispatchedHookCount> dispatchSlot_{-1, -1, -1, -1};
};
