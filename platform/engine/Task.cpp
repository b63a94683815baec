/*
 * Runs component coroutines step by step. A started task runs inside its caller up to its first
 * wait, which co_await stores in the promise as a TaskWait; the frame passes later test that wait
 * and resume the task. The scheduler owns a coroutine frame from Launch to Finish, while the
 * shared TaskState can outlive it for a parent that waits on it. Ended tasks leave null slots in
 * tasks_ so that loops in progress keep valid indices, and Compact removes them later.
 */
#include "platform/engine/Task.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <algorithm>

// ---- Task ----

Task& Task::operator=(Task&& other) noexcept
{
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task()
{
    if (handle_) handle_.destroy(); // never started
}

// Starts the sub-task under the parent's owner. Returning false lets the parent continue without
// suspending, which happens when the sub-task finishes before its first wait.
bool Task::Awaiter::await_suspend(Handle parent)
{
    Component* owner = parent.promise().owner.Get();
    if (!child || !owner) return false;
    // Copied before Launch, because a sub-task that finishes at once has its frame, and the
    // promise in it, destroyed there.
    std::shared_ptr<const TaskState> childState = child.promise().state;
    if (!Engine::Current().Tasks().Launch(child, *owner)) return false;
    TaskWait wait;
    wait.kind = TaskWait::Kind::Task;
    wait.child = std::move(childState);
    parent.promise().wait = std::move(wait);
    return true;
}

// An expired state means the coroutine frame is gone, so the task counts as not running. A
// default-made handle gives the same answer.
bool TaskHandle::IsRunning() const
{
    auto state = state_.lock();
    return state && !state->done;
}

void TaskHandle::Stop()
{
    if (auto state = state_.lock(); state && !state->done) Engine::Current().Tasks().Stop(*state);
}

// ---- Waits ----

namespace task_detail {

namespace {
// Common start of the waits: the earliest resume is the next frame, so a wait made in frame 10
// gets readyFrame 11, even for zero seconds or an operation that is already done.
TaskWait WaitFor(TaskWait::Kind kind)
{
    const Engine& engine = Engine::Current();
    TaskWait wait;
    wait.kind = kind;
    wait.readyFrame = engine.ClockValues().frame + 1;
    return wait;
}
} // namespace

TaskWait MakeWait(const Seconds& seconds)
{
    TaskWait wait = WaitFor(TaskWait::Kind::Seconds);
    // At time 5.0 a wait of 0.5 resumes in the first frame whose time is at least 5.5, so it can
    // overshoot by part of a frame.
    wait.resumeAt = Engine::Current().ClockValues().time + seconds.seconds;
    return wait;
}

TaskWait MakeWait(const RealSeconds& seconds)
{
    TaskWait wait = WaitFor(TaskWait::Kind::RealSeconds);
    wait.resumeAt = Engine::Current().ClockValues().realtime + seconds.seconds;
    return wait;
}

TaskWait MakeWait(const NextFrame&) { return WaitFor(TaskWait::Kind::NextFrame); }

TaskWait MakeWait(const EndOfFrame&)
{
    TaskWait wait = WaitFor(TaskWait::Kind::EndOfFrame);
    // Within a frame that has not reached its end yet, the wait is over at this frame's end.
    const Engine& engine = Engine::Current();
    // A wait made in frame 10 before its end phase ends in frame 10. One made during the end phase
    // keeps readyFrame 11, so a loop that waits for EndOfFrame runs once per frame instead of
    // repeating in the same one.
    if (engine.InFrame() && engine.Phase() != FramePhase::EndOfFrame && engine.Phase() != FramePhase::Destroy) {
        wait.readyFrame = engine.ClockValues().frame;
    }
    return wait;
}

TaskWait MakeWait(Until until)
{
    TaskWait wait = WaitFor(TaskWait::Kind::Until);
    wait.condition = std::move(until.condition);
    return wait;
}

void SetWait(Task::Handle handle, TaskWait wait) { handle.promise().wait = std::move(wait); }

} // namespace task_detail

task_detail::WaitAwaiter<AsyncOperation> operator co_await(std::shared_ptr<AsyncOperation> operation)
{
    TaskWait wait = task_detail::WaitFor(TaskWait::Kind::Operation);
    wait.operation = std::move(operation);
    return {std::move(wait)};
}

// ---- Scheduler ----

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskHandle TaskScheduler::Start(Component& owner, Task::Handle handle)
{
    // Taken before Launch, which may run the task to its end and destroy the promise. The handle
    // then simply reports that nothing is running.
    std::weak_ptr<TaskState> state = handle.promise().state;
    Launch(handle, owner);
    return TaskHandle(state);
}

bool TaskScheduler::Launch(Task::Handle handle, Component& owner)
{
    handle.promise().owner = owner;
    ++owner.taskCount_;
    tasks_.push_back(handle);
    // Keeps the state alive past Resume, which may destroy the handle; after that call only
    // 'state' may be read.
    auto state = handle.promise().state;
    Resume(handle);
    return !state->done;
}

// executing_ is a stack, because a running task can start or wake another one. A coroutine on it
// is not suspended here and must not be resumed or destroyed.
bool TaskScheduler::IsExecuting(Task::Handle handle) const
{
    return std::find(executing_.begin(), executing_.end(), handle) != executing_.end();
}

void TaskScheduler::Resume(Task::Handle handle)
{
    executing_.push_back(handle);
    handle.resume();
    executing_.pop_back();
    // The handle may be destroyed by Finish, so callers must not touch it after Resume returns.
    // This is also where a task that was cancelled while running ends.
    if (handle.done() || handle.promise().state->cancelled) Finish(handle);
}

void TaskScheduler::Finish(Task::Handle handle)
{
    std::shared_ptr<TaskState> state = handle.promise().state;
    state->done = true;
    if (Component* owner = handle.promise().owner.Get()) --owner->taskCount_;
    auto slot = std::find(tasks_.begin(), tasks_.end(), handle);
    if (slot != tasks_.end()) {
        *slot = {};
        ++ended_;
    }
    handle.destroy();
    // A parent of a cancelled sub-task isn't woken here. It goes on in a later ResumeFrameWaits,
    // where IsReady sees that the child is done.
    if (state->cancelled) return;

    // A parent waiting on this task goes on at once, as if the sub-task's code were its own.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task::Handle waiting = tasks_[i];
        if (waiting && waiting.promise().wait.kind == TaskWait::Kind::Task && waiting.promise().wait.child == state &&
            !IsExecuting(waiting)) {
            // Clears the old wait first; the parent stores a new one if it suspends again while
            // running.
            waiting.promise().wait = {};
            Resume(waiting);
            // One waiter is enough: awaiting a Task moves its handle out, so a second parent can't
            // await the same one.
            break;
        }
    }
}

void TaskScheduler::Cancel(size_t index)
{
    Task::Handle handle = tasks_[index];
    if (!handle) return;
    // Set before the check below, so that Resume finds it when a running task suspends.
    handle.promise().state->cancelled = true;
    // A task that stops itself (its object deactivated by its own code) ends when it next waits.
    if (IsExecuting(handle)) return;
    Finish(handle);
}

bool TaskScheduler::IsReady(const TaskWait& wait) const
{
    const Engine::ClockState& clock = Engine::Current().ClockValues();
    if (clock.frame < wait.readyFrame) return false;
    switch (wait.kind) {
    case TaskWait::Kind::NextFrame: return true;
    case TaskWait::Kind::Seconds: return clock.time >= wait.resumeAt;
    case TaskWait::Kind::RealSeconds: return clock.realtime >= wait.resumeAt;
    case TaskWait::Kind::Until: return !wait.condition || wait.condition();
    case TaskWait::Kind::Operation: return !wait.operation || wait.operation->IsDone();
    case TaskWait::Kind::Task: return !wait.child || wait.child->done;
    // These two are not for the frame pass: EndOfFrame has its own pass, and Start means that no
    // wait has been stored.
    case TaskWait::Kind::EndOfFrame:
    case TaskWait::Kind::Start: return false;
    }
    return false;
}

void TaskScheduler::ResumeFrameWaits()
{
    // The count is fixed up front, so tasks started during this pass are left for a later one.
    // Slots may turn null on the way, hence the check on each handle.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task::Handle handle = tasks_[i];
        if (!handle || IsExecuting(handle) || !IsReady(handle.promise().wait)) continue;
        handle.promise().wait = {};
        Resume(handle);
    }
    Compact();
}

void TaskScheduler::ResumeEndOfFrameWaits()
{
    const uint64_t frame = Engine::Current().ClockValues().frame;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task::Handle handle = tasks_[i];
        if (!handle || IsExecuting(handle)) continue;
        const TaskWait& wait = handle.promise().wait;
        // The frame test leaves out waits made during this very phase, which belong to the next
        // frame's end.
        if (wait.kind != TaskWait::Kind::EndOfFrame || frame < wait.readyFrame) continue;
        handle.promise().wait = {};
        Resume(handle);
    }
    Compact();
}

void TaskScheduler::StopOwnedBy(const Component& owner)
{
    // taskCount_ allows an early exit once the owner's last task is gone. A task that is executing
    // stays counted until it suspends, so it is only marked here.
    for (size_t i = 0; i < tasks_.size() && owner.taskCount_ > 0; ++i) {
        Task::Handle handle = tasks_[i];
        if (handle && handle.promise().owner.Get() == &owner) Cancel(i);
    }
}

void TaskScheduler::Stop(const TaskState& state)
{
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i] && tasks_[i].promise().state.get() == &state) {
            Cancel(i);
            return;
        }
    }
}

void TaskScheduler::StopAll()
{
    for (size_t i = 0; i < tasks_.size(); ++i) {
        // Executing tasks are skipped and not marked as cancelled, so they carry on after this
        // call.
        if (tasks_[i] && !IsExecuting(tasks_[i])) Cancel(i);
    }
    Compact();
}

void TaskScheduler::Compact()
{
    // Erasing shifts indices, so it waits until no task is on the stack. With nothing ended there
    // is nothing to remove.
    if (!executing_.empty() || ended_ == 0) return;
    std::erase(tasks_, Task::Handle{});
    ended_ = 0;
}
