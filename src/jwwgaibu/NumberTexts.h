// The bulk output's numbers, written to text on a helper thread a few thousand entities ahead of
// the command writer: most of the bulk output's time goes into number texts, which depend on
// nothing but the numbers, while the attribute commands around them must follow the list in order.
// Internal to the library.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "HelperThread.h"
#include "JwwGaibu.h"
#include "MyFunc.h"

// The texts made ahead for one entity are a record of its count of numbers, then for each number
// in the order the commands write them: its 8 bytes, the length of its text, and the text. A text
// is used only for the number it was made from, compared bit for bit, so a text that the commands
// do not ask for is simply passed over. Records lie end to end; the writer copies kMaxText bytes
// of a text, whatever its length, where those bytes lie within the records the helper has
// finished, and only the text otherwise: past them the helper may be writing at that moment.
namespace numbertexts {
inline constexpr size_t kMaxNumbers = 8;  // the most numbers an entity command writes (CommandNumbers.h)
inline constexpr size_t kMaxText = 24;    // the longest text kept; the writer formats a longer one
inline constexpr size_t kMaxRecord = 1 + kMaxNumbers * (8 + 1 + kMaxText);

// Writes the record of these numbers at r, which has room for kMaxRecord bytes and then
// kNumberTextRoom more, and returns its end.
template <size_t N>
char* PutRecord(char* r, const std::array<double, N>& values) {
    static_assert(N <= kMaxNumbers, "a record holds kMaxNumbers numbers at the most");
    *r++ = static_cast<char>(N);
    for (const double v : values) {
        char* const text = r + 9;
        const auto size = static_cast<size_t>(PutFloatText(text, v) - text);
        // FloatText writes at most 22 characters; a longer text would be left to the writer, its
        // number flipped to match none.
        const uint64_t bits = std::bit_cast<uint64_t>(v) ^ (size <= kMaxText ? 0 : ~uint64_t{0});
        std::memcpy(r, &bits, 8);
        r[8] = static_cast<char>(std::min(size, kMaxText));
        r = text + static_cast<unsigned char>(r[8]);
    }
    return r;
}

// The text of the number at r, when that number is v bit for bit, and its length; null otherwise.
// r moves on to the next number either way.
inline const char* TextFor(const char*& r, double v, size_t& size) {
    uint64_t bits;
    std::memcpy(&bits, r, 8);
    size = static_cast<unsigned char>(r[8]);
    const char* const text = r + 9;
    r = text + size;
    return bits == std::bit_cast<uint64_t>(v) ? text : nullptr;
}

// The record of the numbers that the command of the entity e names writes, in their order
// (CommandNumbers.h), at r: none for a kind that writes none or an entry outside its array.
// Returns its end.
char* MakeRecord(const TJGdata& d, TJwwEntNo e, char* r);
}  // namespace numbertexts

// Hands the command writer, write by write, the number texts of each entity that a helper thread
// has made ahead, or none, and the writer then formats those numbers
// itself. The helper works a stretch or more ahead of the writer and jumps ahead whenever the writer
// catches up, so neither waits for the other and the faster takes the larger share. Where no helper
// runs, or the list is shorter than Sizes::numbersFrom, every position has none. The store must
// not change while this lives.
class NumberTexts {
public:
    // n writes: write k is of list position positions[k], or of position k without positions,
    // which must then stay as they are while this lives.
    NumberTexts(const TJGdata& d, int32_t n, const int32_t* positions = nullptr);
    ~NumberTexts();
    NumberTexts(const NumberTexts&) = delete;
    NumberTexts& operator=(const NumberTexts&) = delete;

    // The record of write k, or null. Writes are asked for in rising order.
    const char* At(int32_t k);
    // The end of the records the helper had finished when At last looked: bytes before it may be
    // read, as long as the record At returned is in hand.
    const char* Finished() const { return finished_; }

private:
    static constexpr int32_t kSlots = 4;  // stretches the helper may be ahead by
    // On cache lines apart from the writer's data, which the helper's reports would otherwise hit.
    struct alignas(64) Slot {
        std::unique_ptr<char[]> records;   // end to end, with room for the longest at any place
        std::vector<uint32_t> at;          // where each position's record starts
        std::atomic<int32_t> stretch{-1};  // the stretch the records belong to
        std::atomic<int32_t> made{0};      // its positions made so far, from its first
        std::atomic<uint32_t> end{0};      // where the records of those positions end
    };
    void Run();

    const TJGdata& d_;
    const int32_t n_;
    const int32_t* const positions_;
    const int32_t stretch_;  // list positions a slot holds
    const int32_t tell_;     // entities the helper makes between two reports
    const int32_t stretches_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<int32_t> writer_{0};  // the writer's stretch, changed under the helper's lock
    int32_t current_ = -1;            // the writer's stretch, as it last asked
    const Slot* slot_ = nullptr;
    int32_t made_ = 0;  // of slot_, as last seen
    const char* finished_ = nullptr;  // the end of those made_ records
    platform::HelperThread helper_;
};
