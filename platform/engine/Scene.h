#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;

// A loaded scene: a name and its root objects. The engine owns scenes; loading content into
// them is the scene loader's job.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    std::vector<SceneObject*> RootObjects() const;
    size_t RootCount() const { return roots_.size(); }
    bool IsLoaded() const { return loaded_; }
    bool IsUnloading() const { return unloading_; }

    // Adopts a root object and brings it alive when it is active.
    SceneObject& Adopt(std::unique_ptr<SceneObject> root);

    // Roots of every loaded scene of the current engine that is not being unloaded.
    static std::vector<SceneObject*> AllLiveRoots();

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;

    std::unique_ptr<SceneObject> Release(SceneObject& root);

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool loaded_ = true;
    bool unloading_ = false;
};
