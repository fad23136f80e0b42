// A helper thread: work that a second thread does beside its caller, and the hand-over the two
// share (one lock, one signal of change, a request to stop). Every helper of the library is one of
// these, so one switch turns them all off: the environment variable M264_HELPER_THREADS=0, or
// SetHelperThreads in the tests. A helper also stays off where this process may run on one
// processor only: there it would take turns with its caller instead of working beside it. Wherever
// no helper runs, its caller does the work itself. Private to the library.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// True when M264_HELPER_THREADS=0 keeps every helper off, whatever else is asked.
bool HelperThreadsSwitchedOff();

class HelperThread {
public:
    HelperThread() = default;
    ~HelperThread() { Stop(); }
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Whether a helper may run at all: not when switched off, nor on one processor. An owner asks
    // before it sets room aside for a helper's work.
    static bool MayStart();
    // Runs work on a thread of its own; false, with nothing run, when no helper may run or none
    // could be started. Once per helper. May throw std::bad_alloc.
    bool Start(std::function<void()> work);
    bool Running() const { return thread_.joinable(); }

    // The hand-over: what both sides read and write goes under Lock(); whoever changes what the
    // other may be waiting for calls Notify() after.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
    void Notify() { changed_.notify_all(); }
    // Waits under lock until ready() holds or a stop is asked for.
    template <class Ready>
    void Wait(std::unique_lock<std::mutex>& lock, Ready ready) {
        changed_.wait(lock, [&] { return Stopping() || ready(); });
    }

    // True once Stop was called: the work ends as soon as it sees it.
    bool Stopping() const { return stop_.load(std::memory_order_relaxed); }
    // Asks the work to end and waits until it has. The owner calls it before the work's data goes.
    void Stop();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace platform
