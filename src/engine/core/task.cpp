#include "engine/core/task.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <unordered_set>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
TaskEntry*& currentEntry() {
    static TaskEntry* entry = nullptr;
    return entry;
}
TaskScheduler*& currentScheduler() {
    static TaskScheduler* scheduler = nullptr;
    return scheduler;
}
}  // namespace

void Task::promise_type::unhandled_exception() {
    std::string what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception that is not a std::exception";
    }
    // The owner's path says which script to look at; the entry is set for as long as the task runs.
    std::string owner = "no owner";
    if (TaskEntry* entry = currentEntry())
        if (Component* c = entry->owner.get())
            owner = "\"" + c->gameObject().path() + "\"" + (c->typeName().empty() ? "" : " (" + c->typeName() + ")");
    Log::error("a timed task on " + owner + " ended with an exception: " + what);
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<> h) {
    TaskEntry* entry = currentEntry();
    TaskScheduler* scheduler = currentScheduler();
    if (!entry || !scheduler) return;  // not under the scheduler: the task simply stays suspended
    // Read the clock itself: a task started or resumed during the frame's updates must count from this
    // frame, not from the scheduler's last pass.
    const TimeState& now = Time::state();
    entry->leaf = h;
    entry->kind = kind;
    entry->until = now.scaledTime + seconds;
    entry->condition = std::move(condition);
    entry->suspendFrame = now.frameCount;
}

TaskEntry* TaskScheduler::current() { return currentEntry(); }

TaskScheduler::~TaskScheduler() { clear(); }

TaskHandle TaskScheduler::start(Component& owner, Task task) {
    if (!task.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::error("cannot start a task on inactive object \"" + owner.gameObject().name() + "\"");
        return {};
    }
    auto entry = std::make_unique<TaskEntry>();
    entry->id = nextId_++;
    entry->leaf = task.handle();
    entry->task = std::move(task);
    entry->owner = &owner;
    entry->ownerObject = &owner.gameObject();
    entry->suspendFrame = Time::state().frameCount;
    TaskEntry* raw = entry.get();
    const TaskHandle handle{raw->id};
    entries_.push_back(std::move(entry));
    resume(*raw);
    sweep();  // a body that finished at once is freed now
    return handle;
}

void TaskScheduler::resume(TaskEntry& entry) {
    TaskEntry* previousEntry = currentEntry();
    TaskScheduler* previousScheduler = currentScheduler();
    currentEntry() = &entry;
    currentScheduler() = this;
    entry.running = true;
    entry.kind = WaitKind::None;
    auto leaf = entry.leaf;
    entry.leaf = {};
    leaf.resume();
    entry.running = false;
    currentEntry() = previousEntry;
    currentScheduler() = previousScheduler;
    // Done, or suspended on something that is not one of our waits: either way nothing resumes it.
    if (entry.task.done() || !entry.leaf) entry.cancelled = true;
}

// Ending a task frees its frame at once unless a task or a resume pass is running; then the pass's
// own sweep frees it.
void TaskScheduler::stop(TaskHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->cancelled = true;
    sweep();
}

void TaskScheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner.get() == &owner) e->cancelled = true;
    sweep();
}

void TaskScheduler::cancelForObject(const GameObject* object) { cancelForObjects({object}); }

void TaskScheduler::cancelForObjects(const std::vector<const GameObject*>& objects) {
    if (entries_.empty() || objects.empty()) return;
    std::unordered_set<const GameObject*> doomed(objects.begin(), objects.end());
    bool any = false;
    for (auto& e : entries_)
        if (!e->cancelled && doomed.count(e->ownerObject)) e->cancelled = any = true;
    if (any) sweep();
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->cancelled;
    return false;
}

void TaskScheduler::resumeWaiting(double scaledTime, uint64_t frame) {
    // Tasks started during this pass were already run to their first wait; they are not in the count.
    // Entries stay in place until the pass ends (the loop walks them by index).
    const size_t count = entries_.size();
    ++passDepth_;
    for (size_t i = 0; i < count; ++i) {
        TaskEntry& e = *entries_[i];
        if (e.cancelled || e.running || !e.leaf) continue;
        if (!e.owner) { e.cancelled = true; continue; }
        if (e.suspendFrame >= frame) continue;
        bool ready = false;
        switch (e.kind) {
            case WaitKind::Seconds: ready = scaledTime + 1e-7 >= e.until; break;
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::Until: ready = !e.condition || e.condition(); break;
            default: break;
        }
        if (ready) resume(e);
    }
    --passDepth_;
    sweep();
}

void TaskScheduler::resumeEndOfFrame() {
    const size_t count = entries_.size();
    ++passDepth_;
    for (size_t i = 0; i < count; ++i) {
        TaskEntry& e = *entries_[i];
        if (e.cancelled || e.running || !e.leaf || !e.owner) continue;
        if (e.kind == WaitKind::EndOfFrame) resume(e);
    }
    --passDepth_;
    sweep();
}

void TaskScheduler::sweep() {
    // Frames are destroyed outside of any resume and outside a resume pass.
    if (currentEntry() || passDepth_ > 0) return;
    std::vector<std::unique_ptr<TaskEntry>> dead;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const std::unique_ptr<TaskEntry>& e) { return !e->cancelled; });
    for (auto it = keep; it != entries_.end(); ++it) dead.push_back(std::move(*it));
    entries_.erase(keep, entries_.end());
    dead.clear();  // frees the coroutine frames; a frame's destructors may not start tasks
}

double TaskScheduler::quietFor(double scaledTime) const {
    double quiet = std::numeric_limits<double>::infinity();
    for (auto& e : entries_) {
        if (e->cancelled || e->running || !e->leaf || !e->owner) continue;
        // The same test resumeWaiting makes, so the wait ends on the frame that reaches it.
        if (e->kind == WaitKind::Seconds) quiet = std::min(quiet, Time::unscaledFor(e->until - 1e-7 - scaledTime));
        else return 0;
    }
    return quiet;
}

size_t TaskScheduler::count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->cancelled ? 0 : 1;
    return n;
}

void TaskScheduler::clear() {
    for (auto& e : entries_) e->cancelled = true;
    sweep();
}

}  // namespace engine
