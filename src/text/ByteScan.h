// Sixteen bytes at a time: the masks that the hot loops over a file's bytes test for line ends and
// other given bytes, in whole blocks instead of a byte or a library call at a time. SSE2 where the
// machine has it (every x86-64); elsewhere the same masks from two 8-byte words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define BYTESCAN_SSE2 1
#endif

namespace text::bytescan {

// The portable form, kept beside the other so that tests can hold the two to the same results.
namespace words {

static_assert(std::endian::native == std::endian::little, "the first byte must be the lowest");

inline uint64_t Load(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The high bit of each byte's value, gathered from bit 8k + 7 to bit k; no product carries, since
// each lands at a place of its own.
constexpr uint32_t Gather(uint64_t highs) {
    return static_cast<uint32_t>(((highs >> 7) * 0x0102040810204080ull) >> 56);
}

// The high bit of every byte of x that is 0, exactly: no carry crosses a byte.
constexpr uint64_t ZeroBytes(uint64_t x) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

inline uint32_t Equal16(const unsigned char* p, unsigned char c) {
    const uint64_t all = 0x0101010101010101ull * c;
    return Gather(ZeroBytes(Load(p) ^ all)) | Gather(ZeroBytes(Load(p + 8) ^ all)) << 8;
}

inline uint32_t High16(const unsigned char* p) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    return Gather(Load(p) & kHigh) | Gather(Load(p + 8) & kHigh) << 8;
}

}  // namespace words

#ifdef BYTESCAN_SSE2
namespace sse2 {

// Bit k set when byte k of the 16 at p equals c.
inline uint32_t Equal16(const unsigned char* p, unsigned char c) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)))));
}

// Bit k set when byte k of the 16 at p is 0x80 or more.
inline uint32_t High16(const unsigned char* p) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

}  // namespace sse2
using namespace sse2;
#else
using namespace words;
#endif

// Bit k set when byte k of the 64 at p equals c.
inline uint64_t Equal64(const unsigned char* p, unsigned char c) {
    return uint64_t{Equal16(p, c)} | uint64_t{Equal16(p + 16, c)} << 16 | uint64_t{Equal16(p + 32, c)} << 32 |
           uint64_t{Equal16(p + 48, c)} << 48;
}

// The index of the lowest set bit; mask is not 0.
template <class Mask>
constexpr size_t Lowest(Mask mask) {
    return static_cast<size_t>(std::countr_zero(mask));
}

}  // namespace text::bytescan
