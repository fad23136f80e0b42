// The line walk on a helper thread, a few batches ahead of the reader.
#include "TextFile.h"

#include <atomic>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "HelperThread.h"
#include "Sizes.h"
#include "TextSeams.h"

namespace text {
namespace {
std::atomic<size_t> g_walkFailureAt{0};
}  // namespace

void SetWalkFailureAt(size_t nth) { g_walkFailureAt = nth; }

// Lines handed out by the walk. A line of ASCII bytes is the file's own, which the walk keeps to the
// end; a decoded line is copied out, so that it stays valid whatever the walk does next. What the
// walk writes line by line while the reader reads another batch sits on cache lines of its own
// (docs/performance.md).
struct alignas(64) LineWalk::Batch {
    struct Entry {
        const char* bytes;  // an ASCII line; null for one decoded into text
        size_t at, size;    // where a decoded line starts in text; its length
    };
    std::vector<Entry> lines;
    size_t asciiBytes = 0;
    std::u16string text;
    size_t maxLines = 0, maxBytes = 0;
    // What Prepare made of the lines, from the first on, while the batch waited for the reader:
    // line i's in prepared[preparedAt[i], preparedAt[i + 1]), empty for none. The room is set aside
    // once, since the reader may read it while the walk adds to it; a line that does not fit is
    // left to the reader.
    std::unique_ptr<char[]> prepared;
    std::unique_ptr<uint32_t[]> preparedAt;  // maxLines + 1 entries, the first always 0
    size_t preparedRoom = 0;
    alignas(64) std::atomic<size_t> preparedLines{0};  // lines whose entry is final
    std::atomic<bool> taken{false};                    // the reader has the batch
    bool preparing = false;                            // the walk's own: lines are left to prepare

    bool Full() const { return lines.size() >= maxLines || asciiBytes + 2 * text.size() >= maxBytes; }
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

struct LineWalk::Walker {
    static constexpr int kBatches = 4;

    platform::HelperThread helper;
    Batch batches[kBatches];
    // Under the helper's lock:
    std::vector<Batch*> spare;
    std::deque<Batch*> ready;
    bool done = false;               // the walk has published its last batch
    bool failed = false;             // it ran out of memory
    std::atomic<bool> freed{false};  // a spare batch waits to be filled
    Prepare prepare = nullptr;
    size_t requests = 0, failureAt = 0;  // requests for a batch to fill; the seam's failing one

    explicit Walker(Prepare p) : prepare(p), failureAt(g_walkFailureAt.load()) {
        const platform::Sizes& sizes = platform::CurrentSizes();
        for (Batch& b : batches) {
            b.maxLines = sizes.batchLines;
            b.maxBytes = sizes.batchBytes;
            b.preparedRoom = sizes.preparedRoom;
            spare.push_back(&b);
        }
    }

    // The first batch waiting for the reader with lines left to prepare; under the lock.
    Batch* ToPrepare() const {
        for (Batch* b : ready)
            if (b->preparing) return b;
        return nullptr;
    }

    // A batch to fill, or null once the reader has gone. While every batch is full and waiting
    // for the reader, the walk prepares their lines instead of waiting.
    Batch* Spare() {
        if (++requests == failureAt) throw std::bad_alloc();
        for (;;) {
            Batch* idle;
            {
                auto lock = helper.Lock();
                helper.Wait(lock, [this] { return !spare.empty() || ToPrepare(); });
                if (helper.Stopping()) return nullptr;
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
            if (i % 16 == 0 && (b.taken.load(std::memory_order_relaxed) ||
                                freed.load(std::memory_order_relaxed) || helper.Stopping()))
                return;
            const Batch::Entry& e = b.lines[i];
            if (e.bytes)
                at += static_cast<uint32_t>(
                    prepare(std::string_view(e.bytes, e.size), b.prepared.get() + at, b.preparedRoom - at));
            b.preparedAt[i + 1] = at;
            b.preparedLines.store(i + 1, std::memory_order_release);
        }
        b.preparing = false;
    }

    void Publish(Batch* b, bool last, bool outOfMemory) {
        {
            const auto lock = helper.Lock();
            if (b) ready.push_back(b);
            done = last;
            failed = outOfMemory;
        }
        helper.Notify();
    }

    void Walk(TextPieces& pieces) {
        Batch* b = nullptr;  // the batch being filled: the walk's own until published
        try {
            // The walk decodes on this thread: it keeps one code page from start to end, as the
            // caller's thread would. Its converter may run out of memory too, which the reader
            // must hear of.
            const platform::AnsiCodePagePin pin;
            if (prepare) {
                try {
                    for (Batch& batch : batches) {
                        // Left uninitialised: the reader reads only what the walk wrote.
                        batch.prepared = std::make_unique_for_overwrite<char[]>(batch.preparedRoom);
                        batch.preparedAt = std::make_unique<uint32_t[]>(batch.maxLines + 1);
                    }
                } catch (const std::bad_alloc&) {
                    prepare = nullptr;  // the reader prepares every line itself
                    for (Batch& batch : batches) batch.prepared.reset();
                }
            }
            b = Spare();
            TextPieces::Line line;
            while (b && !helper.Stopping() && pieces.NextLine(line)) {
                b->Add(line);
                if (b->Full()) {
                    // Published, b is the reader's: a failure to find the next must not hand it
                    // over twice.
                    Publish(std::exchange(b, nullptr), false, false);
                    b = Spare();
                }
            }
            if (b) Publish(b, true, false);
        } catch (...) {
            Publish(b, true, true);  // what was walked so far is still read, as without the thread
        }
    }
};

LineWalk::LineWalk() = default;

LineWalk::~LineWalk() {
    if (walker_) walker_->helper.Stop();
}

bool LineWalk::NextLine(TextPieces::Line& line) {
    if (!started_) {
        started_ = true;
        auto w = std::make_unique<Walker>(prepare_);
        // The walk's ASCII lines are the file's bytes, read here after the walk is through.
        pieces_.KeepBytes(true);
        if (w->helper.Start([this, raw = w.get()] { raw->Walk(pieces_); }))
            walker_ = std::move(w);
        else
            pieces_.KeepBytes(false);  // no helper: the walk runs here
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
bool LineWalk::NextBatch() {
    Walker& w = *walker_;
    auto lock = w.helper.Lock();
    if (batch_) {
        // The walk clears it when it fills it again: it may still be preparing its lines.
        w.spare.push_back(batch_);
        w.freed = true;
        batch_ = nullptr;
        w.helper.Notify();
    }
    w.helper.Wait(lock, [&w] { return !w.ready.empty() || w.done; });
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

}  // namespace text
