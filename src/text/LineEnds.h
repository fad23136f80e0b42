// What ends a line, and the NUL that ends a text, for every walk over a text's bytes or its
// decoded units: CR LF, a lone LF and a lone CR each end a line; a line end at the very end of the
// text adds no line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ByteScan.h"

namespace text {

inline constexpr unsigned char kLf = '\n';
inline constexpr unsigned char kCr = '\r';
// Where a NUL byte cannot be part of a character, the text ends before the first one.
inline constexpr unsigned char kNul = 0;

// A byte or a UTF-16 code unit that ends a line.
template <class Unit>
constexpr bool IsLineEnd(Unit c) {
    static_assert(kLf < kCr);
    return c <= kCr && (c == kCr || c == kLf);  // most units fail the first test alone
}

// The units of the line end at p, before the text's end e: 2 for CR LF, 1 for a lone LF or CR, 0
// at the end.
template <class Unit>
constexpr size_t LineEndLength(const Unit* p, const Unit* e) {
    if (p == e) return 0;
    return p[0] == kCr && e - p > 1 && p[1] == kLf ? 2 : 1;
}

// Where a text may be cut so that each part, walked on its own, gives the same lines: right after
// an LF, which ends its line whatever follows, where a CR may be the first half of CR LF.
inline constexpr unsigned char kSafeCut = kLf;

// A byte where a line of a byte text stops: its line end, or the NUL that ends the text.
constexpr bool StopsLine(unsigned char b) { return IsLineEnd(b) || b == kNul; }

// The same for 16 bytes at once: bit k set when byte k of the 16 at p stops a line.
inline uint32_t LineStops16(const unsigned char* p) {
    using namespace bytescan;
    return Equal16(p, kLf) | Equal16(p, kCr) | Equal16(p, kNul);
}

}  // namespace text
