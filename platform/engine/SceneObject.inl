// Template members of SceneObject; included at the end of SceneObject.h.
#pragma once

#include "platform/engine/ComponentType.h"
#include "platform/engine/Scene.h"

template <class T> T& SceneObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    const ComponentType& type = ComponentRegistry::TypeFor<T>();
    return static_cast<T&>(AddComponent(std::make_unique<T>(), &type, type.hooks));
}

template <class T> T* SceneObject::GetComponent() const
{
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
}

template <class T>
void SceneObject::CollectInChildren(const SceneObject& from, bool includeInactive, std::vector<T*>& out, bool firstOnly)
{
    if (!includeInactive && !from.activeSelf_) return;
    for (const auto& component : from.components_) {
        if (auto* match = dynamic_cast<T*>(component.get())) {
            out.push_back(match);
            if (firstOnly) return;
        }
    }
    for (const auto& child : from.children_) {
        CollectInChildren(*child, includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(*this, includeInactive, found, true);
    return found.empty() ? nullptr : found.front();
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(*this, includeInactive, found, false);
    return found;
}

template <class T> T* SceneObject::GetComponentInParent() const
{
    for (const SceneObject* object = this; object; object = object->parent_) {
        if (T* match = object->GetComponent<T>()) return match;
    }
    return nullptr;
}

template <class F> void SceneObject::VisitTree(F&& visit)
{
    visit(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitTree(visit);
}

template <class F> void SceneObject::VisitTree(F&& visit) const
{
    visit(*this);
    for (const auto& child : children_) child->VisitTree(visit);
}

template <class T> T* SceneObject::FindFirst()
{
    for (SceneObject* root : Scene::AllLiveRoots()) {
        if (!root->ActiveInHierarchy()) continue;
        if (T* found = root->GetComponentInChildren<T>()) return found;
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::FindAll()
{
    std::vector<T*> found;
    for (SceneObject* root : Scene::AllLiveRoots()) {
        if (!root->ActiveInHierarchy()) continue;
        CollectInChildren(*root, false, found, false);
    }
    return found;
}

template <class T> T* Instantiate(const T& componentOfOriginal, Vector3 position, Quaternion rotation, Transform* parent)
{
    const SceneObject& original = componentOfOriginal.Owner();
    SceneObject* copy = Instantiate(original, position, rotation, parent);
    if (!copy) return nullptr;
    // The counterpart sits at the same place in the copied tree.
    const auto& components = original.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &componentOfOriginal) return static_cast<T*>(copy->Components()[i].get());
    }
    return copy->GetComponent<T>();
}

template <class T> T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }

template <class T> T* ReferenceTarget(Object* found, int index)
{
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* component = dynamic_cast<T*>(found)) return index == 0 ? component : nullptr;
        auto* object = dynamic_cast<SceneObject*>(found);
        if (!object) return nullptr;
        if (index == 0) return object->GetComponent<T>();
        const std::vector<T*> all = object->GetComponents<T>();
        return index < static_cast<int>(all.size()) ? all[index] : nullptr;
    } else {
        return index == 0 ? dynamic_cast<T*>(found) : nullptr;
    }
}
