#pragma once

#include "platform/engine/Clock.h"
#include "platform/engine/EngineModule.h"
#include "platform/engine/Hooks.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Component;
class SceneObject;

struct EngineOptions {
    // Headless runs step the clock by a fixed frame delta so that every run repeats exactly.
    bool fixedFrameDelta = true;
    float frameDelta = 1.0f / 60.0f;
    float fixedDelta = 0.02f;
    // A slow frame is counted as at most this long, so physics never spirals.
    float maximumFrameDelta = 1.0f / 3.0f;
    uint32_t seed = 20240601;
};

enum class FramePhase { Outside, PhysicsStep, Frame, Tasks, Loads, LateFrame, Render, EndOfFrame, Destroy };

// The engine: the frame loop, the scenes, the running tasks and the platform modules. Creating
// one makes it current, so a test that makes a fresh engine starts from a clean world.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    void RunFrame();
    void RunFrames(int count);
    // Runs frames until the unscaled clock has moved on by the given seconds.
    void RunFor(float seconds);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Tells every live component that the application ends (OnApplicationQuit), between frames,
    // while everything still runs. The application calls it once as its frame loop ends, however
    // it ends; later calls do nothing. Tests that merely drop an engine never send it.
    void NotifyApplicationQuit();

    const EngineOptions& Options() const { return options_; }
    FramePhase Phase() const { return phase_; }
    bool InFrame() const { return phase_ != FramePhase::Outside; }
    TaskScheduler& Tasks() { return tasks_; }
    RandomGenerator& Rng() { return random_; }

    // Modules, one per type, made on first use and kept until the engine goes.
    template <class M> M& Module();
    template <class M> M* FindModule() const;
    template <class M, class... Args> M& AddModule(Args&&... args);

    // Scenes. New objects land in the active scene.
    Scene& CreateScene(std::string name);
    Scene* FindScene(std::string_view name) const;
    Scene& ActiveScene();
    // The active scene when there is one; never makes one.
    Scene* ActiveSceneIfAny() const { return activeScene_; }
    void SetActiveScene(Scene& scene);
    std::vector<Scene*> LoadedScenes() const;
    // The scene of the objects kept across loads; made when first asked for.
    Scene& KeptScene();
    Scene* KeptSceneIfAny() const { return keptScene_; }
    // Moves a root object, with its children, into another loaded scene.
    void MoveRootToScene(SceneObject& root, Scene& scene);
    // Marks the scene as going: it is no longer searched, and its objects go with the frame's destroys
    // (at once when no frame runs).
    void UnloadScene(Scene& scene);

    // Clock state, read through the Clock facade.
    struct ClockState {
        double time = 0;
        double unscaledTime = 0;
        double realtime = 0;
        double fixedTime = 0;
        float delta = 0;
        float unscaledDelta = 0;
        float scale = 1;
        float fixedDelta = 0.02f;
        uint64_t frame = 0;
        double accumulator = 0;
    };
    ClockState& ClockValues() { return clock_; }
    const ClockState& ClockValues() const { return clock_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;
    friend class Transform;
    friend class ObjectLifecycle;
    friend void Destroy(Object*, float);
    friend void DestroyNow(Object*);

    template <class F> void ForEachModule(F&& call);
    void AdvanceClock();
    void RunPhysicsSteps();
    void FlushStarts();
    void Dispatch(int hookIndex, void (Component::*hook)());
    void ProcessDestroys();
    void DestroyPendingScenes();
    void CompactDispatch(int hookIndex);

    // Lifecycle, used by SceneObject and Component.
    void BringAlive(SceneObject& object);
    void PutToSleep(SceneObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void QueueStart(Component& component);
    void QueueDestroy(Object& target, float delay);
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void NotifyDestroyTree(SceneObject& object);

    EngineOptions options_;
    Engine* previous_ = nullptr;
    ClockState clock_;
    RandomGenerator random_;
    TaskScheduler tasks_;
    FramePhase phase_ = FramePhase::Outside;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    double lastRealSeconds_ = -1;

    std::array<std::vector<Component*>, DispatchedHookCount> dispatch_;
    std::array<size_t, DispatchedHookCount> dispatchHoles_{};
    std::array<int, DispatchedHookCount> dispatchDepth_{};
    std::vector<Ref<Component>> pendingStarts_;

    struct PendingDestroy {
        ObjectId target;
        double at = 0; // frame-clock time; 0 for "this frame"
    };
    std::vector<PendingDestroy> pendingDestroys_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keptScene_ = nullptr;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineModule>>> modules_;
};

template <class M> M* Engine::FindModule() const
{
    for (const auto& [type, module] : modules_) {
        if (type == std::type_index(typeid(M))) return static_cast<M*>(module.get());
    }
    return nullptr;
}

template <class M, class... Args> M& Engine::AddModule(Args&&... args)
{
    auto module = std::make_unique<M>(std::forward<Args>(args)...);
    M& added = *module;
    modules_.emplace_back(std::type_index(typeid(M)), std::move(module));
    return added;
}

template <class M> M& Engine::Module()
{
    if (M* found = FindModule<M>()) return *found;
    return AddModule<M>();
}
