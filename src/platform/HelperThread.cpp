/*
 * Decides whether a helper may run, starts it, and stops it by setting a flag, waking it and
 * joining.
 */
#include "HelperThread.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Platform.h"
#include "TestSeams.h"

namespace platform {
namespace {

std::atomic<HelperThreads> g_mode{HelperThreads::Auto};

}  // namespace

void SetHelperThreads(HelperThreads mode) { g_mode = mode; }

bool HelperThreadsSwitchedOff() {
    const char* v = std::getenv("M264_HELPER_THREADS");
    return v && std::strcmp(v, "0") == 0;
}

bool HelperThread::MayStart() {
    const HelperThreads mode = g_mode.load();
    if (mode == HelperThreads::Off || HelperThreadsSwitchedOff()) return false;
    return mode == HelperThreads::On || ProcessorsAvailable() >= 2;
}

bool HelperThread::Start(std::function<void()> work) {
    // A helper still joinable refuses a second start; assigning over a running std::thread would
    // end the process.
    if (thread_.joinable() || !MayStart()) return false;
    try {
        // Thrown inside the try, so the tests' failure takes the same path as a real one.
        if (g_mode.load() == HelperThreads::FailToStart)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        thread_ = std::thread(std::move(work));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void HelperThread::Stop() {
    if (!thread_.joinable()) return;
    {
        // Under the lock, so that a waiter between its check and its sleep cannot miss the notice.
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

}  // namespace platform
