/*
 * Runs the frame loop and carries scene objects and their components from creation to destruction.
 * A frame advances the clock, then runs physics steps, frame hooks, tasks, loads, late frame,
 * rendering and end-of-frame waits, and finally the queued destroys. Enabling a component puts it
 * in one dispatch list per overridden per-frame hook and queues its OnStart; Dispatch flushes
 * those starts before it walks a list. Hooks may change the world while a list is walked, so lists
 * are indexed, disabled entries become null holes, and pending work is held by Ref or id.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <chrono>

namespace {

Engine* currentEngine = nullptr;

// The order must match the index constants below, which select the entry in dispatch_,
// dispatchHoles_, dispatchDepth_ and each component's dispatchSlot_.
constexpr std::array<Hook, DispatchedHookCount> dispatchedHooks{HookPhysicsStep, HookFrame, HookLateFrame, HookGui};
constexpr int PhysicsIndex = 0;
constexpr int FrameIndex = 1;
constexpr int LateFrameIndex = 2;
constexpr int GuiIndex = 3;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// previous_ takes the old current engine before the body replaces it, so engines can nest.
Engine::Engine(EngineOptions options) : options_(options), previous_(currentEngine), random_(options.seed)
{
    clock_.fixedDelta = options.fixedDelta;
    currentEngine = this;
}

Engine::~Engine()
{
    // Objects go first, with their hooks, while the modules they lean on still exist.
    for (auto& scene : scenes_) {
        scene->unloading_ = true;
        for (auto& root : scene->roots_) NotifyDestroyTree(*root);
    }
    // Every scene's hooks have run by now, so an OnDestroy could still reach objects in another
    // scene.
    scenes_.clear();
    tasks_.StopAll();
    while (!modules_.empty()) modules_.pop_back();
    // Modules went in reverse order of making. The earlier engine becomes current only now, so
    // hooks and module destructors above still saw this one.
    currentEngine = previous_;
}

Engine& Engine::Current() { return *currentEngine; }
Engine* Engine::TryCurrent() { return currentEngine; }

// ---- Frame loop ----

template <class F> void Engine::ForEachModule(F&& call)
{
    // By index: a module may make another one (the first sound made by a loading scene) mid-pass.
    for (size_t i = 0; i < modules_.size(); ++i) call(*modules_[i].second);
}

void Engine::RunFrame()
{
    AdvanceClock();
    ForEachModule([&](EngineModule& module) { module.BeginFrame(); });

    RunPhysicsSteps();

    phase_ = FramePhase::Frame;
    Dispatch(FrameIndex, &Component::OnFrame);

    phase_ = FramePhase::Tasks;
    tasks_.ResumeFrameWaits();

    phase_ = FramePhase::Loads;
    ForEachModule([&](EngineModule& module) { module.AfterTasks(); });

    phase_ = FramePhase::LateFrame;
    Dispatch(LateFrameIndex, &Component::OnLateFrame);
    ForEachModule([&](EngineModule& module) { module.LateFrame(); });

    phase_ = FramePhase::Render;
    ForEachModule([&](EngineModule& module) { module.Render(); });
    Dispatch(GuiIndex, &Component::OnGui);
    ForEachModule([&](EngineModule& module) { module.AfterGui(); });

    phase_ = FramePhase::EndOfFrame;
    tasks_.ResumeEndOfFrameWaits();

    phase_ = FramePhase::Destroy;
    ProcessDestroys();
    DestroyPendingScenes();
    ForEachModule([&](EngineModule& module) { module.EndFrame(); });
    // Until here InFrame() is true, which makes UnloadScene leave the freeing of scenes to the
    // destroy phase.
    phase_ = FramePhase::Outside;
}

void Engine::RunFrames(int count)
{
    // A quit request is looked at between frames, so the frame that asks for it still runs to its
    // end.
    for (int i = 0; i < count && !quitRequested_; ++i) RunFrame();
}

void Engine::RunFor(float seconds)
{
    // The small slack keeps rounding in the summed deltas from adding a frame: from time 0 with a
    // delta of 0.25, RunFor(1) runs four frames.
    double until = clock_.unscaledTime + seconds - 1e-9;
    while (clock_.unscaledTime < until && !quitRequested_) RunFrame();
}

void Engine::NotifyApplicationQuit()
{
    if (quitNotified_) return;
    // Set before any hook runs, so a hook that calls this again gets an immediate return.
    quitNotified_ = true;
    // Collected first: a component may change the world while it answers (a save, a log line).
    std::vector<Ref<Component>> live;
    for (const auto& scene : scenes_) {
        if (scene->unloading_) continue;
        for (auto& root : scene->roots_) {
            root->VisitTree([&live](SceneObject& each) {
                for (const auto& component : each.components_) {
                    if (component->live_) live.emplace_back(*component);
                }
            });
        }
    }
    for (const Ref<Component>& each : live) {
        // Checked again because an earlier component's answer may have destroyed or disabled this
        // one.
        if (Component* component = each.Get(); component && component->live_) component->OnApplicationQuit();
    }
}

void Engine::AdvanceClock()
{
    float delta = options_.frameDelta;
    if (!options_.fixedFrameDelta) {
        double now = SteadySeconds();
        // The first real-time frame has no earlier reading (-1), so it uses options_.frameDelta.
        if (lastRealSeconds_ >= 0) delta = static_cast<float>(now - lastRealSeconds_);
        lastRealSeconds_ = now;
    }
    // The clamp comes before scaling, so unscaled time is capped too: with the default options a
    // two-second stall counts as a third of a second.
    delta = std::clamp(delta, 0.0f, options_.maximumFrameDelta);
    ++clock_.frame;
    clock_.unscaledDelta = delta;
    clock_.unscaledTime += delta;
    clock_.realtime = clock_.unscaledTime;
    clock_.delta = delta * clock_.scale;
    clock_.time += clock_.delta;
    // Physics is fed scaled time, so a scale of 0 stops its steps while unscaledTime goes on.
    clock_.accumulator += clock_.delta;
}

void Engine::RunPhysicsSteps()
{
    phase_ = FramePhase::PhysicsStep;
    const double step = clock_.fixedDelta;
    // With the defaults this is 16 + 1 = 17 steps, enough for the longest frame at normal scale.
    const int maximumSteps = static_cast<int>(options_.maximumFrameDelta / clock_.fixedDelta) + 1;
    int steps = 0;
    while (clock_.accumulator + 1e-9 >= step && steps < maximumSteps) {
        clock_.accumulator -= step;
        clock_.fixedTime += step;
        Dispatch(PhysicsIndex, &Component::OnPhysicsStep);
        ForEachModule([&](EngineModule& module) { module.PhysicsStep(clock_.fixedDelta); });
        ++steps;
    }
    // Drops the backlog beyond one step when the cap is reached. At scale 3 a longest frame adds
    // about 1 s; 17 steps use 0.34 s and the remaining 0.66 s is cut to 0.02 s.
    if (steps == maximumSteps) clock_.accumulator = std::min(clock_.accumulator, step);
}

void Engine::Dispatch(int hookIndex, void (Component::*hook)())
{
    // Comes before the list is measured, so components enabled by an OnStart still take part in
    // this pass.
    FlushStarts();
    auto& list = dispatch_[hookIndex];
    ++dispatchDepth_[hookIndex];
    // Components enabled during the pass join from the next one.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // A null entry belonged to a component disabled since the last compaction, perhaps by a
        // hook earlier in this pass.
        if (Component* component = list[i]) (component->*hook)();
    }
    --dispatchDepth_[hookIndex];
    CompactDispatch(hookIndex);
}

// Squeezes the holes out of a list, keeping its order. It waits until no pass is walking the list,
// since moving entries would make that pass skip some, and until the holes are worth the work: a
// list of 100 entries needs 41 holes, and one under 22 entries is left as it is.
void Engine::CompactDispatch(int hookIndex)
{
    auto& list = dispatch_[hookIndex];
    if (dispatchDepth_[hookIndex] > 0 || dispatchHoles_[hookIndex] * 4 < list.size() + 64) return;
    size_t kept = 0;
    for (Component* component : list) {
        if (!component) continue;
        // The slot must follow the move, or DisableComponent would later clear another component's
        // entry.
        component->dispatchSlot_[hookIndex] = static_cast<int32_t>(kept);
        list[kept++] = component;
    }
    list.resize(kept);
    dispatchHoles_[hookIndex] = 0;
}

void Engine::FlushStarts()
{
    // OnStart may enable further components; they start in this same flush.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* component = pendingStarts_[i].Get();
        if (!component) continue;
        // Cleared even when the start is skipped, so a component disabled before its start is
        // queued again by EnableComponent.
        component->startQueued_ = false;
        if (component->started_ || !component->live_) continue;
        // Set before the hook, so disabling and enabling itself inside OnStart doesn't queue a
        // second start.
        component->started_ = true;
        component->OnStart();
    }
    pendingStarts_.clear();
}

// ---- Lifecycle ----

void Engine::BringAlive(SceneObject& object)
{
    // The size and the active flag are read anew each time round, because a hook may add
    // components or deactivate the object.
    for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
        Component& component = *object.components_[i];
        if (!component.created_) {
            // Set before OnCreate, so a nested BringAlive doesn't create the component twice.
            component.created_ = true;
            component.OnCreate();
        }
        if (component.enabled_ && object.activeInHierarchy_) EnableComponent(component);
    }
}

void Engine::PutToSleep(SceneObject& object)
{
    // enabled_ is left alone, so BringAlive later revives just the components that were enabled.
    // Tasks are stopped separately because DisableComponent returns early for a component that
    // isn't live.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        DisableComponent(component);
        component.StopAllTasks();
    }
}

void Engine::EnableComponent(Component& component)
{
    if (component.live_ || !component.created_) return;
    component.live_ = true;
    for (int i = 0; i < DispatchedHookCount; ++i) {
        if (!(component.hooks_ & dispatchedHooks[i])) continue;
        // The size before the push is the index the component is about to get.
        component.dispatchSlot_[i] = static_cast<int32_t>(dispatch_[i].size());
        dispatch_[i].push_back(&component);
    }
    if (!component.started_ && !component.startQueued_) QueueStart(component);
    // Runs last, when the slots and the start are in place, so OnEnable may disable the component
    // again.
    component.OnEnable();
}

void Engine::DisableComponent(Component& component)
{
    if (!component.live_) return;
    component.live_ = false;
    for (int i = 0; i < DispatchedHookCount; ++i) {
        int32_t slot = component.dispatchSlot_[i];
        if (slot < 0) continue;
        // The entry is nulled rather than erased: erasing would shift the other components' slots
        // and upset a pass in progress.
        dispatch_[i][static_cast<size_t>(slot)] = nullptr;
        component.dispatchSlot_[i] = -1;
        ++dispatchHoles_[i];
    }
    component.OnDisable();
}

void Engine::QueueStart(Component& component)
{
    component.startQueued_ = true;
    pendingStarts_.emplace_back(component);
}

void Engine::QueueDestroy(Object& target, float delay)
{
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        if (delay <= 0) {
            if (object->destroyPending_) return;
            // The flag drops repeated requests for this frame. Delayed requests don't set it, so
            // an immediate destroy can still overtake a delayed one.
            object->destroyPending_ = true;
        }
    } else if (auto* component = dynamic_cast<Component*>(&target)) {
        if (delay <= 0) {
            if (component->destroyQueued_) return;
            component->destroyQueued_ = true;
        }
    } else {
        Log::Warning("Destroy: only scene objects and components are destroyed this way");
        return;
    }
    // A time of -1 means due at the next processing. A delay counts on the scaled clock: 2.5 s
    // asked for at time 10 falls due once time reaches 12.5.
    pendingDestroys_.push_back({target.Id(), delay > 0 ? clock_.time + delay : -1.0});
}

void Engine::ProcessDestroys()
{
    // OnDestroy may destroy more; those go in the same pass.
    for (size_t pass = 0; pass < 64 && !pendingDestroys_.empty(); ++pass) {
        // Splits off the due entries before any hook runs, so requests made by hooks land in
        // pendingDestroys_ for the next pass. What is left after 64 passes waits for the next
        // frame.
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (const PendingDestroy& entry : pendingDestroys_) {
            (entry.at < 0 || entry.at <= clock_.time ? due : later).push_back(entry);
        }
        if (due.empty()) break;
        pendingDestroys_ = std::move(later);
        for (const PendingDestroy& entry : due) {
            // Resolved one at a time, just before use, because destroying an earlier entry may
            // have taken this one with it.
            Object* target = ObjectTable::Resolve(entry.target);
            if (auto* object = dynamic_cast<SceneObject*>(target)) DestroyObjectNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target)) DestroyComponentNow(*component);
        }
    }
}

// Walks the tree twice, so that every component is disabled and its tasks stopped before the first
// OnDestroy runs.
void Engine::NotifyDestroyTree(SceneObject& object)
{
    object.VisitTree([this](SceneObject& each) {
        for (size_t i = 0; i < each.components_.size(); ++i) {
            Component& component = *each.components_[i];
            DisableComponent(component);
            component.StopAllTasks();
        }
        each.activeInHierarchy_ = false;
    });
    object.VisitTree([](SceneObject& each) {
        for (size_t i = 0; i < each.components_.size(); ++i) {
            Component& component = *each.components_[i];
            if (component.created_) {
                // Keeps OnDestroy from running twice if the tree is notified again, and makes
                // EnableComponent refuse the component from now on. Components that never had
                // OnCreate get no OnDestroy.
                component.created_ = false;
                component.OnDestroy();
            }
        }
    });
}

void Engine::DestroyObjectNow(SceneObject& object)
{
    Ref<SceneObject> alive(object);
    object.destroyPending_ = true;
    NotifyDestroyTree(object);
    if (!alive) return; // a hook destroyed it already
    if (!object.parent_ && !object.scene_) {
        Log::Warning("Destroy: '", object.name, "' belongs to no scene; its owner frees it");
        return;
    }
    // Ownership is taken from the parent or scene first, so the object has left its holder before
    // its destructor runs.
    std::unique_ptr<SceneObject> held = object.DetachFromHolder();
    held.reset();
}

void Engine::DestroyComponentNow(Component& component)
{
    DisableComponent(component);
    component.StopAllTasks();
    if (component.created_) {
        component.created_ = false;
        component.OnDestroy();
    }
    auto& list = component.owner_->components_;
    // Searched for only after the hooks, which may have changed the list.
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (found != list.end()) list.erase(found);
}

// ---- Scenes ----

Scene& Engine::CreateScene(std::string name)
{
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& scene = *scenes_.back();
    if (!activeScene_) activeScene_ = &scene;
    return scene;
}

Scene* Engine::FindScene(std::string_view name) const
{
    for (const auto& scene : scenes_) {
        // Skipping scenes that are unloading lets a new scene take the same name at once; among
        // equal names the earliest made wins.
        if (scene->name_ == name && !scene->unloading_) return scene.get();
    }
    return nullptr;
}

Scene& Engine::ActiveScene()
{
    if (!activeScene_) activeScene_ = &CreateScene("Untitled");
    return *activeScene_;
}

void Engine::SetActiveScene(Scene& scene)
{
    if (!scene.unloading_) activeScene_ = &scene;
}

std::vector<Scene*> Engine::LoadedScenes() const
{
    std::vector<Scene*> loaded;
    for (const auto& scene : scenes_) {
        if (scene->loaded_ && !scene->unloading_) loaded.push_back(scene.get());
    }
    return loaded;
}

Scene& Engine::KeptScene()
{
    if (!keptScene_) {
        keptScene_ = &CreateScene("KeptAcrossLoads");
        // CreateScene makes a first scene active; this undoes it, so new objects don't land among
        // the kept ones.
        if (activeScene_ == keptScene_) activeScene_ = nullptr;
    }
    return *keptScene_;
}

void Engine::MoveRootToScene(SceneObject& root, Scene& scene)
{
    if (root.parent_ || !root.scene_ || root.scene_ == &scene) return;
    std::unique_ptr<SceneObject> held = root.scene_->Release(root);
    if (!held) return;
    SceneObject& moved = *held;
    // Every object in the tree carries its scene pointer, so all are updated before the refresh
    // can run hooks.
    moved.VisitTree([&scene](SceneObject& object) { object.scene_ = &scene; });
    scene.roots_.push_back(std::move(held));
    moved.RefreshActiveInHierarchy(true);
}

void Engine::UnloadScene(Scene& scene)
{
    if (scene.unloading_) return;
    scene.unloading_ = true;
    // Its objects stop at once: no more hooks, no more tasks, not found.
    for (size_t i = 0; i < scene.roots_.size(); ++i) scene.roots_[i]->RefreshActiveInHierarchy(false);
    if (&scene == keptScene_) keptScene_ = nullptr;
    if (&scene == activeScene_) {
        // Falls back to the earliest made loaded scene other than the kept one. With none, the
        // pointer stays null and ActiveScene() makes an "Untitled" scene when asked.
        activeScene_ = nullptr;
        for (const auto& other : scenes_) {
            if (!other->unloading_ && other->loaded_ && other.get() != keptScene_) {
                activeScene_ = other.get();
                break;
            }
        }
    }
    if (!InFrame()) DestroyPendingScenes();
}

void Engine::DestroyPendingScenes()
{
    for (size_t i = 0; i < scenes_.size(); ++i) {
        Scene& scene = *scenes_[i];
        if (!scene.unloading_) continue;
        // Hooks run before any scene is freed. Both loops use indices because an OnDestroy may add
        // scenes or roots.
        for (size_t r = 0; r < scene.roots_.size(); ++r) NotifyDestroyTree(*scene.roots_[r]);
    }
    std::erase_if(scenes_, [](const auto& scene) { return scene->unloading_; });
}
