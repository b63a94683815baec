/*
 * Connects a component to its owner and the current engine: switching it on or off, and starting
 * and stopping its tasks. Both work with the engine only while the owner is active in its
 * hierarchy.
 */
#include "platform/engine/Component.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

// On an inactive owner only the flag changes. Setting the same value twice does nothing, so the
// engine isn't told again.
void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->ActiveInHierarchy()) return;
    Engine& engine = Engine::Current();
    if (enabled) engine.EnableComponent(*this);
    else engine.DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return live_; }

TaskHandle Component::StartTask(Task task)
{
    // Release hands the coroutine over to this method, which must either destroy it or pass it to
    // the scheduler.
    Task::Handle handle = task.Release();
    if (!handle) return {};
    // A task belongs to a live component; one started on a sleeping object never runs.
    if (!owner_ || !owner_->ActiveInHierarchy()) {
        handle.destroy();
        Log::Warning("StartTask: '", owner_ ? owner_->name : std::string("?"), "' is not active; the task does not run");
        return {};
    }
    return Engine::Current().Tasks().Start(*this, handle);
}

void Component::StopAllTasks()
{
    // With no tasks counted, the engine isn't looked up at all.
    if (taskCount_ > 0) Engine::Current().Tasks().StopOwnedBy(*this);
}

std::string_view Component::TypeName() const { return type_ ? std::string_view(type_->name) : std::string_view("?"); }
