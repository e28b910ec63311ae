// Timed tasks: C++20 coroutines owned by a component and resumed by the engine between frames.
// A task runs at once up to its first wait; it ends when its body returns, when it is stopped, or when
// its object is deactivated or destroyed, and its coroutine frame is freed then (never from inside its
// own resume). A task may co_await another Task, which then runs as its child.
//
// Rules for task bodies (g++ 12): take parameters by value, and never write a capturing lambda inside a
// co_await expression; name it first.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;
struct TaskEntry;

class Task {
public:
    struct promise_type {
        coro::coroutine_handle<> continuation;
        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { if (handle_) handle_.destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a task runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return done(); }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

// Waits; co_await them inside a task.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
// Seconds of scaled time: stands still while the time scale is 0.
inline WaitAwaiter waitSeconds(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter waitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct TaskEntry {
    uint64_t id = 0;
    Task task;
    coro::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> condition;
    uint64_t suspendFrame = 0;
    Ref<Component> owner;
    const GameObject* ownerObject = nullptr;
    bool running = false;
    bool cancelled = false;
};

class TaskScheduler {
public:
    ~TaskScheduler();
    void stop(TaskHandle handle);
    void stopAll(const Component& owner);
    // Ends the tasks of these objects (deactivated or destroyed).
    void cancelForObject(const GameObject* object);
    // The same for many objects in one pass over the tasks (a deactivated or destroyed subtree).
    void cancelForObjects(const std::vector<const GameObject*>& objects);
    bool isRunning(TaskHandle handle) const;
    // Resumes the tasks whose wait is over (after the frame's updates).
    void resumeWaiting(double scaledTime, uint64_t frame);
    // Resumes the end-of-frame waits (after drawing).
    void resumeEndOfFrame();
    size_t count() const;
    void clear();
    // Unscaled seconds until the first wait is due to end: 0 for a frame or condition wait, infinity
    // with no task waiting.
    double quietFor(double scaledTime) const;

    // Set while a task runs, for its awaiters.
    static TaskEntry* current();

private:
    friend class Component;  // tasks start only through Component::startTask, on their own script
    // Starts task for owner and runs it to its first wait. Refused (with an error line) when the owner's
    // object is not active in the hierarchy.
    TaskHandle start(Component& owner, Task task);
    void resume(TaskEntry& entry);
    void sweep();
    std::vector<std::unique_ptr<TaskEntry>> entries_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;  // > 0 while resumeWaiting / resumeEndOfFrame walk entries_
};

}  // namespace engine
