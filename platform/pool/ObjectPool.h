#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;

// One template a pool hands out, and how many copies it makes before the first spawn.
struct PoolTemplate {
    Ref<SceneObject> source;
    int preload = 1;
};

// A named pool of copies of templates, kept as inactive children of the pool's object: spawning
// places a free copy and wakes it, despawning puts it to sleep again. The copies live and die
// with the pool's scene. Reuse keeps every field of a copy as it was left; only the pose is set.
//
// Spawn and Despawn may be called from any hook, the instance's own included: a despawn takes
// effect at once (its components' OnDisable, its tasks end, trigger exits go out, its body leaves
// the world), and the rest of the running hook still runs.
class ObjectPool : public Component {
public:
    std::string poolName;
    std::vector<PoolTemplate> templates;

    // A free copy of the template of that name, placed, then activated (creation hooks run in
    // here). With none free a new copy is made. None, with a log line, for a name the pool lacks.
    SceneObject* Spawn(std::string_view templateName, Vector3 position, Quaternion rotation);
    // Puts a spawned instance of this pool back. Anything else (another pool's object, a free
    // instance, none) is ignored with a log line.
    void Despawn(SceneObject* instance);
    // The instances out of the pool, in spawn order.
    std::vector<SceneObject*> Spawned() const;
    bool IsSpawned(const SceneObject* object) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Stock {
        Ref<SceneObject> source;
        std::string name;
        int preload = 0;
        int made = 0;
        bool grewLogged = false;
        std::vector<Ref<SceneObject>> free;
    };
    struct Out {
        Ref<SceneObject> instance;
        size_t stock = 0;
    };

    // Makes the stocks of templates not yet prepared, with their preloaded copies.
    void Prepare();
    Stock* FindStock(std::string_view templateName);
    SceneObject* TakeFree(Stock& stock);
    SceneObject* MakeCopy(Stock& stock);
    bool IsFree(const SceneObject& object) const;
    void ForgetGone();

    std::vector<Stock> stocks_;
    size_t preparedTemplates_ = 0;
    std::vector<Out> spawned_;
};
