// The line walk on a thread of its own, a few batches ahead of the reader.
#include "Platform.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// Lines copied out of the walk, so that they stay valid whatever the walk does next.
struct LinesAhead::Batch {
    struct Entry {
        bool ascii;
        size_t at, size;
    };
    std::vector<Entry> lines;
    std::string bytes;
    std::u16string text;

    // A batch of this size hands over often enough to keep both threads busy and stays in cache.
    bool Full() const { return lines.size() >= 1024 || bytes.size() + 2 * text.size() >= (size_t{64} << 10); }
    void Add(const TextPieces::Line& line) {
        // The characters first: a line is listed only once all of it is in.
        if (line.ascii) {
            const size_t at = bytes.size();
            bytes.append(line.bytes);
            lines.push_back({true, at, line.bytes.size()});
        } else {
            const size_t at = text.size();
            text.append(line.text);
            lines.push_back({false, at, line.text.size()});
        }
    }
    void Clear() {
        lines.clear();
        bytes.clear();
        text.clear();
    }
};

struct LinesAhead::Walker {
    static constexpr int kBatches = 4;

    std::mutex mutex;
    std::condition_variable changed;
    Batch batches[kBatches];
    std::vector<Batch*> spare;
    std::deque<Batch*> ready;
    bool done = false;              // the walk has published its last batch
    bool failed = false;            // it ran out of memory
    std::atomic<bool> stop{false};  // the reader has gone
    std::thread thread;

    // A batch to fill, or null once the reader has gone.
    Batch* Spare() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return stop || !spare.empty(); });
        if (stop) return nullptr;
        Batch* b = spare.back();
        spare.pop_back();
        return b;
    }

    void Publish(Batch* b, bool last, bool outOfMemory) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (b) ready.push_back(b);
            done = last;
            failed = outOfMemory;
        }
        changed.notify_all();
    }

    void Walk(TextPieces& pieces) {
        // The walk decodes on this thread: it keeps one code page from start to end, as the
        // caller's thread would.
        const AnsiCodePagePin pin;
        Batch* b = nullptr;
        try {
            b = Spare();
            TextPieces::Line line;
            while (b && !stop.load(std::memory_order_relaxed) && pieces.NextLine(line)) {
                b->Add(line);
                if (b->Full()) {
                    Publish(b, false, false);
                    b = Spare();
                }
            }
            if (b) Publish(b, true, false);
        } catch (...) {
            Publish(b, true, true);  // what was walked so far is still read, as without the thread
        }
    }
};

LinesAhead::LinesAhead() = default;

LinesAhead::~LinesAhead() {
    if (!walker_) return;
    {
        const std::lock_guard<std::mutex> lock(walker_->mutex);
        walker_->stop = true;
    }
    walker_->changed.notify_all();
    walker_->thread.join();
}

bool LinesAhead::NextLine(TextPieces::Line& line) {
    if (!started_) {
        started_ = true;
        try {
            auto w = std::make_unique<Walker>();
            for (Batch& b : w->batches) w->spare.push_back(&b);
            w->thread = std::thread([this, raw = w.get()] { raw->Walk(pieces_); });
            walker_ = std::move(w);
        } catch (const std::system_error&) {
            // No thread to be had: the walk runs here instead.
        }
    }
    if (!walker_) return pieces_.NextLine(line);
    while (!batch_ || next_ == batch_->lines.size()) {
        if (!NextBatch()) return false;
    }
    const Batch::Entry& e = batch_->lines[next_++];
    line.ascii = e.ascii;
    if (e.ascii)
        line.bytes = std::string_view(batch_->bytes.data() + e.at, e.size);
    else
        line.text = std::u16string_view(batch_->text.data() + e.at, e.size);
    return true;
}

// Gives the batch in hand back to the walk and takes the next one; false when there is none.
bool LinesAhead::NextBatch() {
    Walker& w = *walker_;
    std::unique_lock<std::mutex> lock(w.mutex);
    if (batch_) {
        batch_->Clear();
        w.spare.push_back(batch_);
        batch_ = nullptr;
        w.changed.notify_all();
    }
    w.changed.wait(lock, [&w] { return !w.ready.empty() || w.done; });
    if (w.ready.empty()) {
        if (w.failed) throw std::bad_alloc();
        return false;
    }
    batch_ = w.ready.front();
    w.ready.pop_front();
    next_ = 0;
    return true;
}

}  // namespace platform
