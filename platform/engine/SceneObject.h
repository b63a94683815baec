#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Scene;
struct ComponentType;

inline constexpr int LayerCount = 32;
inline constexpr std::string_view UntaggedTag = "Untagged";

// An object of a scene: a name, a tag, one layer (0-31), an active flag, a transform and the
// components that give it behaviour. Children are owned by their parent, roots by their scene.
// An object that belongs to no scene is a template: it keeps its data but runs no hooks.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag{UntaggedTag};
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }

    Scene* GetScene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }
    // Destroy was called; the object goes at the end of the frame and is no longer found.
    bool IsDestroyPending() const { return destroyPending_; }

    // Components.
    template <class T> T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> component, const ComponentType* type, HookMask hooks);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Children, in order.
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

    // Lookups over every loaded scene. Only active objects are found, never one whose
    // destruction or scene unload is pending. A name with '/' is a path from a root.
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    template <class T> static T* FindFirst();
    template <class T> static std::vector<T*> FindAll();

    // Makes an empty object at the root of the active scene.
    static SceneObject& Create(std::string name = "Object");
    // Makes an object that belongs to no scene (for templates and content being built).
    static std::unique_ptr<SceneObject> CreateDetached(std::string name = "Object");

    // A copy that belongs to no scene, with references inside the tree pointing into the copy.
    std::unique_ptr<SceneObject> CloneDetached() const;
    // Takes a detached object as the last child; it comes alive when this object is.
    void AdoptChild(std::unique_ptr<SceneObject> child);

    // Visits this object and every descendant, parents first.
    template <class F> void VisitTree(F&& visit);
    template <class F> void VisitTree(F&& visit) const;

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class ObjectLifecycle;

    void RefreshActiveInHierarchy(bool parentActive);
    bool ParentActive() const;
    // Takes this object out of its parent's or its scene's list, handing over ownership.
    std::unique_ptr<SceneObject> DetachFromHolder();
    template <class T> static void CollectInChildren(const SceneObject& from, bool includeInactive, std::vector<T*>& out, bool firstOnly);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
};

// Copies a template or a live object, with every reference inside the copied tree pointing into
// the copy. The copy lands in the active scene (or under the parent) and comes alive inside the call.
SceneObject* Instantiate(const SceneObject& original);
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// The copy's counterpart of a component on the original.
template <class T> T* Instantiate(const T& componentOfOriginal, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Destroys an object or a component at the end of the frame, or after a delay in frame-clock seconds.
void Destroy(Object* target, float delaySeconds = 0);
template <class T> void Destroy(const Ref<T>& target, float delaySeconds = 0) { Destroy(static_cast<Object*>(target.Get()), delaySeconds); }
// Destroys at once; never call it on the object whose hook is running.
void DestroyNow(Object* target);

#include "platform/engine/SceneObject.inl"
