/*
 * Hands a list of functions to the calling thread and a pool of helpers, which claim them through
 * a shared counter until none is left. runInParallel keeps a Batch on its own stack; the pool
 * queues its address once per wanted helper, works on it in the caller too, then withdraws
 * unclaimed entries and waits for helpers still inside. The pool's mutex guards the queue, the
 * stop flag and the batch's running count.
 */
#include "engine/backend/sdl/run_parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/core/engine_thread.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threadsAvailable = false;
#else
constexpr bool threadsAvailable = true;
#endif

std::atomic<int> helperStarts{0};

// One call's pieces, taken one at a time by whoever is free.
struct Batch {
    explicit Batch(const std::vector<std::function<void()>>& p) : pieces(p) {}
    const std::vector<std::function<void()>>& pieces;
    std::atomic<size_t> next{0};
    std::mutex failedMutex;
    std::exception_ptr failed;
    int running = 0;  // helpers inside work(); under the pool's mutex
    std::condition_variable finished;

    void work() {
        // The atomic increment gives each index to one thread; a thread leaves when its index is
        // past the end.
        for (size_t i = next++; i < pieces.size(); i = next++) {
            try {
                pieces[i]();
            } catch (...) {
                const std::lock_guard lock(failedMutex);
                if (!failed) failed = std::current_exception();
            }
        }
    }
};

class Pool {
public:
    Pool() {
        // One thread is left for the caller: 8 hardware threads give 7 helpers, while 1, or 0 for
        // unknown, is raised to 1 helper.
        const int wanted = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 7);
        for (int k = 0; k < wanted; ++k) {
            try {
                threads_.emplace_back([this] { serve(); });
                ++helperStarts;
            } catch (const std::system_error&) {
                break;  // fewer helpers, or none: the callers take what is left
            }
        }
    }
    ~Pool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    int size() const { return static_cast<int>(threads_.size()); }

    void run(Batch& batch, int helpers) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) helpers = 0;
            try {
                for (int k = 0; k < helpers; ++k) queue_.push_back(&batch);
            } catch (const std::bad_alloc&) {
                // fewer helpers than asked: the caller takes what they leave
            }
        }
        wake_.notify_all();
        batch.work();
        // Every piece is taken: the helpers that never came for this batch are not waited for.
        std::unique_lock lock(mutex_);
        // Helpers pop and count themselves under this same mutex, so an entry is either removed
        // here or already in running; none can reach the batch after the call returns.
        queue_.erase(std::remove(queue_.begin(), queue_.end(), &batch), queue_.end());
        batch.finished.wait(lock, [&] { return batch.running == 0; });
    }

private:
    void serve() {
        const KeepOffEngine helper;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Entries still queued at shutdown are served before a helper leaves.
            if (queue_.empty()) return;
            Batch* batch = queue_.front();
            queue_.pop_front();
            ++batch->running;
            lock.unlock();
            batch->work();
            lock.lock();
            // Notified under the lock, so the caller cannot destroy the batch during the call.
            if (--batch->running == 0) batch->finished.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Batch*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void runInParallel(const std::vector<std::function<void()>>& pieces, int maxThreads) {
    Batch batch(pieces);
    // Three pieces with maxThreads 8 ask for 2 helpers. A single piece never starts the pool.
    const int helpers = threadsAvailable && pieces.size() > 1 && maxThreads > 1
                            ? std::min(static_cast<int>(std::min<size_t>(pieces.size(), maxThreads)) - 1, pool().size())
                            : 0;
    if (helpers > 0)
        pool().run(batch, helpers);
    else
        batch.work();
    // No helper is left in the batch by now, so failed is read without its mutex.
    if (batch.failed) std::rethrow_exception(batch.failed);
}

int parallelHelperStarts() { return helperStarts.load(); }

}  // namespace engine
