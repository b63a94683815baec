#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Ref.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Component;

// Waits a task can make.
struct Seconds {
    float seconds; // frame-clock seconds: stop while the time scale is 0
};
struct RealSeconds {
    float seconds; // real seconds, whatever the time scale
};
struct NextFrame {};
struct EndOfFrame {};
struct Until {
    std::function<bool()> condition; // checked once a frame
};

struct TaskState {
    bool done = false;
    bool cancelled = false;
};

struct TaskWait {
    enum class Kind : uint8_t { Start, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Operation, Task };
    Kind kind = Kind::Start;
    uint64_t readyFrame = 0;
    double resumeAt = 0;
    std::function<bool()> condition;
    std::shared_ptr<const AsyncOperation> operation;
    std::shared_ptr<const TaskState> child;
};

// A step-wise task: a coroutine member of a component, started with Component::StartTask.
// It runs at once up to its first wait and resumes on later frames as its waits come true.
class Task {
public:
    struct promise_type {
        Ref<Component> owner;
        TaskWait wait;
        std::shared_ptr<TaskState> state = std::make_shared<TaskState>();

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Awaiting a task runs it as a sub-task and resumes when it has finished.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{std::exchange(handle_, {})}; }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Lets the caller of StartTask stop the task or ask whether it still runs.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    void Stop();

private:
    std::weak_ptr<TaskState> state_;
};

namespace task_detail {
template <class W> struct WaitAwaiter {
    TaskWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle);
    void await_resume() const noexcept {}
};
TaskWait MakeWait(const Seconds&);
TaskWait MakeWait(const RealSeconds&);
TaskWait MakeWait(const NextFrame&);
TaskWait MakeWait(const EndOfFrame&);
TaskWait MakeWait(Until);
void SetWait(Task::Handle handle, TaskWait wait);
} // namespace task_detail

inline task_detail::WaitAwaiter<Seconds> operator co_await(Seconds wait) { return {task_detail::MakeWait(wait)}; }
inline task_detail::WaitAwaiter<RealSeconds> operator co_await(RealSeconds wait) { return {task_detail::MakeWait(wait)}; }
inline task_detail::WaitAwaiter<NextFrame> operator co_await(NextFrame wait) { return {task_detail::MakeWait(wait)}; }
inline task_detail::WaitAwaiter<EndOfFrame> operator co_await(EndOfFrame wait) { return {task_detail::MakeWait(wait)}; }
inline task_detail::WaitAwaiter<Until> operator co_await(Until wait) { return {task_detail::MakeWait(std::move(wait))}; }
// co_await an operation (a shared_ptr to it) resumes once it is done.
task_detail::WaitAwaiter<AsyncOperation> operator co_await(std::shared_ptr<AsyncOperation> operation);
template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op> && (!std::is_same_v<Op, AsyncOperation>)
task_detail::WaitAwaiter<AsyncOperation> operator co_await(std::shared_ptr<Op> operation)
{
    return operator co_await(std::static_pointer_cast<AsyncOperation>(std::move(operation)));
}

template <class W> void task_detail::WaitAwaiter<W>::await_suspend(Task::Handle handle) { SetWait(handle, std::move(wait)); }

// The engine's list of running tasks, resumed in the frame phases their waits belong to.
class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    TaskHandle Start(Component& owner, Task::Handle handle);
    // Resumes every task whose frame, time, condition, operation or sub-task wait is over.
    void ResumeFrameWaits();
    void ResumeEndOfFrameWaits();
    void StopOwnedBy(const Component& owner);
    void Stop(const TaskState& state);
    void StopAll();
    size_t RunningCount() const { return tasks_.size() - ended_; }

private:
    friend struct Task::Awaiter;

    bool IsReady(const TaskWait& wait) const;
    // Adds a task and runs it up to its first wait; false when it has finished already.
    bool Launch(Task::Handle handle, Component& owner);
    void Resume(Task::Handle handle);
    void Finish(Task::Handle handle);
    void Cancel(size_t index);
    bool IsExecuting(Task::Handle handle) const;
    void Compact();

    std::vector<Task::Handle> tasks_; // null where a task has ended
    std::vector<Task::Handle> executing_;
    size_t ended_ = 0;
};
