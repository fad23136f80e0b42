// The line walk on a thread of its own, a few batches ahead of the reader.
#include "Platform.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// Lines handed out by the walk. A line of ASCII bytes is the file's own, which the walk keeps to the
// end; a decoded line is copied out, so that it stays valid whatever the walk does next. What the
// walk writes line by line while the reader reads another batch sits on cache lines of its own: on
// a line shared with the reader's fields, each write would cost the reader a miss.
struct alignas(64) LinesAhead::Batch {
    static constexpr size_t kMaxLines = 1024;
    // Room for what Prepare makes of a full batch of lines of some ten numbers each; a line that
    // does not fit is left to the reader.
    static constexpr size_t kPreparedRoom = size_t{192} << 10;
    struct Entry {
        const char* bytes;  // an ASCII line; null for one decoded into text
        size_t at, size;    // where a decoded line starts in text; its length
    };
    std::vector<Entry> lines;
    size_t asciiBytes = 0;
    std::u16string text;
    // What Prepare made of the lines, from the first on, while the batch waited for the reader:
    // line i's in prepared[preparedAt[i], preparedAt[i + 1]), empty for none. The room is set aside
    // once, since the reader may read it while the walk adds to it.
    std::unique_ptr<char[]> prepared;
    std::unique_ptr<uint32_t[]> preparedAt;            // kMaxLines + 1 entries, the first always 0
    alignas(64) std::atomic<size_t> preparedLines{0};  // lines whose entry is final
    std::atomic<bool> taken{false};                    // the reader has the batch
    bool preparing = false;                            // the walk's own: lines are left to prepare

    // A batch of this size hands over often enough to keep both threads busy and stays in cache.
    bool Full() const {
        return lines.size() >= kMaxLines || asciiBytes + 2 * text.size() >= (size_t{64} << 10);
    }
    void Add(const TextPieces::Line& line) {
        if (line.ascii) {
            asciiBytes += line.bytes.size();
            lines.push_back({line.bytes.data(), 0, line.bytes.size()});
        } else {
            // The characters first: a line is listed only once all of it is in.
            const size_t at = text.size();
            text.append(line.text);
            lines.push_back({nullptr, at, line.text.size()});
        }
    }
    void Clear() {
        lines.clear();
        asciiBytes = 0;
        text.clear();
        preparedLines.store(0, std::memory_order_relaxed);
        taken.store(false, std::memory_order_relaxed);
        preparing = prepared != nullptr;
    }
};

struct LinesAhead::Walker {
    static constexpr int kBatches = 4;

    std::mutex mutex;
    std::condition_variable changed;
    Batch batches[kBatches];
    std::vector<Batch*> spare;
    std::deque<Batch*> ready;
    bool done = false;               // the walk has published its last batch
    bool failed = false;             // it ran out of memory
    std::atomic<bool> stop{false};   // the reader has gone
    std::atomic<bool> freed{false};  // a spare batch waits to be filled
    Prepare prepare = nullptr;
    std::thread thread;

    // The first batch waiting for the reader with lines left to prepare; under the lock.
    Batch* ToPrepare() const {
        for (Batch* b : ready)
            if (b->preparing) return b;
        return nullptr;
    }

    // A batch to fill, or null once the reader has gone. While every batch is full and waiting
    // for the reader, the walk prepares their lines instead of waiting.
    Batch* Spare() {
        for (;;) {
            Batch* idle;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return stop || !spare.empty() || ToPrepare(); });
                if (stop) return nullptr;
                if (!spare.empty()) {
                    Batch* b = spare.back();
                    spare.pop_back();
                    freed = !spare.empty();
                    b->Clear();
                    return b;
                }
                idle = ToPrepare();
            }
            PrepareLines(*idle);
        }
    }

    // Prepares lines of b, a batch waiting for the reader, from where it stopped; breaks off when
    // the reader takes b or frees another batch to fill.
    void PrepareLines(Batch& b) {
        size_t i = b.preparedLines.load(std::memory_order_relaxed);
        uint32_t at = b.preparedAt[i];
        for (; i < b.lines.size(); ++i) {
            if (i % 16 == 0 &&
                (b.taken.load(std::memory_order_relaxed) || freed.load(std::memory_order_relaxed) ||
                 stop.load(std::memory_order_relaxed)))
                return;
            const Batch::Entry& e = b.lines[i];
            if (e.bytes)
                at += static_cast<uint32_t>(prepare(std::string_view(e.bytes, e.size), b.prepared.get() + at,
                                                    Batch::kPreparedRoom - at));
            b.preparedAt[i + 1] = at;
            b.preparedLines.store(i + 1, std::memory_order_release);
        }
        b.preparing = false;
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
            if (prepare) {
                try {
                    for (Batch& batch : batches) {
                        // Left uninitialised: the reader reads only what the walk wrote.
                        batch.prepared = std::make_unique_for_overwrite<char[]>(Batch::kPreparedRoom);
                        batch.preparedAt = std::make_unique<uint32_t[]>(Batch::kMaxLines + 1);
                    }
                } catch (const std::bad_alloc&) {
                    prepare = nullptr;  // the reader prepares every line itself
                    for (Batch& batch : batches) batch.prepared.reset();
                }
            }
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
            w->prepare = prepare_;
            // The walk's ASCII lines are the file's bytes, read here after the walk is through.
            pieces_.KeepBytes();
            w->thread = std::thread([this, raw = w.get()] { raw->Walk(pieces_); });
            walker_ = std::move(w);
        } catch (const std::system_error&) {
            // No thread to be had: the walk runs here instead.
        }
    }
    line.prepared = {};
    if (!walker_) return pieces_.NextLine(line);
    while (!batch_ || next_ == batch_->lines.size()) {
        if (!NextBatch()) return false;
    }
    const size_t i = next_++;
    const Batch::Entry& e = batch_->lines[i];
    line.ascii = e.bytes != nullptr;
    if (line.ascii) {
        line.bytes = std::string_view(e.bytes, e.size);
        if (batch_->prepared) {
            if (i >= prepared_) prepared_ = batch_->preparedLines.load(std::memory_order_acquire);
            if (i < prepared_) {
                const uint32_t from = batch_->preparedAt[i], to = batch_->preparedAt[i + 1];
                line.prepared = std::string_view(batch_->prepared.get() + from, to - from);
            }
        }
    } else {
        line.text = std::u16string_view(batch_->text.data() + e.at, e.size);
    }
    return true;
}

// Gives the batch in hand back to the walk and takes the next one; false when there is none.
bool LinesAhead::NextBatch() {
    Walker& w = *walker_;
    std::unique_lock<std::mutex> lock(w.mutex);
    if (batch_) {
        // The walk clears it when it fills it again: it may still be preparing its lines.
        w.spare.push_back(batch_);
        w.freed = true;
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
    batch_->taken = true;
    next_ = 0;
    prepared_ = 0;
    return true;
}

}  // namespace platform
