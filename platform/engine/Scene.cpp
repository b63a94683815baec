/*
 * Keeps a scene's root objects, which it owns, and moves them in and out through Adopt and
 * Release. The lists of roots it returns are snapshots of plain pointers that own nothing.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here because destroying the roots needs the complete SceneObject type, which the header
// only declares.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const
{
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& root : roots_) roots.push_back(root.get());
    return roots;
}

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> root)
{
    SceneObject& adopted = *root;
    adopted.parent_ = nullptr;
    // The whole tree must know its scene, and the root must be in the list, before activation runs
    // below.
    adopted.VisitTree([this](SceneObject& object) { object.scene_ = this; });
    roots_.push_back(std::move(root));
    adopted.RefreshActiveInHierarchy(true);
    return adopted;
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& root)
{
    auto found = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
    // Only roots are searched, so a child object or a root of another scene gives null and changes
    // nothing.
    if (found == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> released = std::move(*found);
    roots_.erase(found);
    return released;
}

std::vector<SceneObject*> Scene::AllLiveRoots()
{
    std::vector<SceneObject*> roots;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return roots;
    for (Scene* scene : engine->LoadedScenes()) {
        for (const auto& root : scene->roots_) {
            if (!root->IsDestroyPending()) roots.push_back(root.get());
        }
    }
    return roots;
}
