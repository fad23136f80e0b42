/*
 * Runs the two sides of a child's pipes to their end: a thread writes the input and closes it, and
 * Finish ends both sides in order.
 */
#include "ChildProcess.h"

namespace platform {

bool ChildProcess::Feed(std::function<void(std::FILE*)> write) {
    try {
        feeder_ = std::thread([this, write = std::move(write)] {
            try {
                FeedShielded([&] { write(input_); });
            } catch (...) {
                fed_ = std::current_exception();
            }
            CloseInput();
        });
        return true;
    } catch (...) {
        CloseInput();
        return false;
    }
}

void ChildProcess::CloseInput() {
    if (input_) std::fclose(input_);
    input_ = nullptr;
}

ChildEnd ChildProcess::Finish() {
    if (output_) std::fclose(output_);
    output_ = nullptr;
    // Joined before input_ and fed_ are used here, since the feeder's thread writes both.
    if (feeder_.joinable()) feeder_.join();
    CloseInput();
    const ChildEnd end = Wait();
    if (fed_) std::rethrow_exception(std::exchange(fed_, nullptr));
    return end;
}

}  // namespace platform
