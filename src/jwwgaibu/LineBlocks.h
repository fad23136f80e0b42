// The storage behind TJwwLines: lines of text end to end in large blocks, each line one byte per
// unit when all its units are below U+0080, else UTF-16, and an index of where each line ends.
// Internal to the library; the installed header only names it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"

struct TJwwLineBlocks {
    // Blocks hold bytes; a UTF-16 line starts at an even offset. The storage is char16_t so that
    // such a line is aligned.
    struct Block {
        // The memory comes from the system's large-buffer allocator and goes back to it.
        struct Release {
            size_t bytes;
            void operator()(char16_t* p) const;
        };
        std::unique_ptr<char16_t[], Release> units;
        size_t capacity = 0;  // bytes
        size_t used = 0;      // bytes
        size_t first = 0;     // index of the block's first line
        const char* Bytes() const { return reinterpret_cast<const char*>(units.get()); }
    };
    // Each entry of ends: the byte offset where the line ends within its block, with kWide set for
    // a UTF-16 line.
    static constexpr uint32_t kWide = uint32_t{1} << 31;
    static size_t Rounded(size_t n) { return (n + 999) / 1000 * 1000; }
    static size_t EndOf(uint32_t e) { return e & ~kWide; }
    // A UTF-16 line starts on the next even offset after the line before it.
    static size_t StartOf(size_t previousEnd, bool wide) {
        return wide ? (previousEnd + 1) & ~size_t{1} : previousEnd;
    }

    // The storage of a buffer, to read: an empty one while the buffer has none.
    static const TJwwLineBlocks& Of(const TJwwLines& lines);
    // The storage of a buffer, to write: made on the first line.
    static TJwwLineBlocks& Made(TJwwLines& lines) {
        if (!lines.blocks_) lines.blocks_ = std::make_unique<TJwwLineBlocks>();
        return *lines.blocks_;
    }

    size_t BlockOf(size_t line) const;
    // Slots from to to-1, as TJwwLines::ForEach gives them.
    template <class F>
    void ForEach(size_t from, size_t to, F&& f) const;
    // Lines in the blocks before the last: no line added later moves into them.
    size_t Sealed() const { return blocks.empty() ? 0 : blocks.back().first; }
    // From MarkIntact on, intact counts the lines at the front that nothing has dropped or rewritten.
    void MarkIntact() { intact = SIZE_MAX; }
    void Truncate(size_t lines);
    void MoveTo(size_t i);
    void Append(std::u16string_view text);
    // The command writer's own lines, known to be ASCII, built in place: BeginAscii drops the lines
    // from i on and gives room for `most` bytes at the end, EndAscii makes slot i of the bytes up to
    // `end`.
    char* BeginAscii(size_t i, size_t most);
    void EndAscii(const char* end);
    char* Room(size_t bytes);

    std::vector<Block> blocks;
    std::vector<uint32_t> ends;
    size_t intact = 0;
};

template <class F>
void TJwwLineBlocks::ForEach(size_t from, size_t n, F&& f) const {
    size_t line = from;
    for (size_t k = from < ends.size() ? BlockOf(from) : blocks.size(); k < blocks.size() && line < n; ++k) {
        const size_t end = std::min(n, k + 1 < blocks.size() ? blocks[k + 1].first : ends.size());
        const char* base = blocks[k].Bytes();
        size_t previous = line == blocks[k].first ? 0 : EndOf(ends[line - 1]);
        for (; line < end; ++line) {
            const uint32_t e = ends[line];
            const size_t stop = EndOf(e);
            if (e & kWide) {
                const size_t start = StartOf(previous, true);
                f(std::u16string_view(blocks[k].units.get() + start / 2, (stop - start) / 2));
            } else {
                f(std::string_view(base + previous, stop - previous));
            }
            previous = stop;
        }
    }
    for (; line < n; ++line) f(std::string_view());
}
