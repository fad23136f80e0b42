// The block masks behind the scans for line ends: both forms against a byte-by-byte reference.
#include <gtest/gtest.h>

#include "ByteScan.h"

#include <array>
#include <cstdint>
#include <random>

namespace {

using Block = std::array<unsigned char, 64>;

uint64_t EqualReference(const unsigned char* p, size_t n, unsigned char c) {
    uint64_t m = 0;
    for (size_t k = 0; k < n; ++k) m |= uint64_t{p[k] == c} << k;
    return m;
}

uint32_t HighReference(const unsigned char* p) {
    uint32_t m = 0;
    for (size_t k = 0; k < 16; ++k) m |= uint32_t{p[k] >= 0x80} << k;
    return m;
}

void ExpectMasks(const Block& b) {
    for (const int c : {0x00, 0x0A, 0x0D, 0x20, 0x7F, 0x80, 0xFF, int{b[5]}, int{b[40]}}) {
        SCOPED_TRACE(c);
        for (size_t at = 0; at + 16 <= b.size(); at += 16) {
            const auto byte = static_cast<unsigned char>(c);
            const auto want = static_cast<uint32_t>(EqualReference(b.data() + at, 16, byte));
            EXPECT_EQ(text::bytescan::words::Equal16(b.data() + at, byte), want);
#ifdef BYTESCAN_SSE2
            EXPECT_EQ(text::bytescan::sse2::Equal16(b.data() + at, byte), want);
#endif
        }
        EXPECT_EQ(text::bytescan::Equal64(b.data(), static_cast<unsigned char>(c)),
                  EqualReference(b.data(), 64, static_cast<unsigned char>(c)));
    }
    for (size_t at = 0; at + 16 <= b.size(); at += 16) {
        EXPECT_EQ(text::bytescan::words::High16(b.data() + at), HighReference(b.data() + at));
#ifdef BYTESCAN_SSE2
        EXPECT_EQ(text::bytescan::sse2::High16(b.data() + at), HighReference(b.data() + at));
#endif
    }
}

// Every byte value in every place, beside bytes one above and below it, where a borrow or carry
// between bytes would show; then blocks of random bytes and runs of one value.
TEST(ByteScan, MasksMatchTheBytesOneByOne) {
    Block b{};
    for (int v = 0; v < 256; ++v)
        for (size_t at = 0; at < 16; ++at) {
            b.fill(static_cast<unsigned char>(v + 1));
            b[at] = static_cast<unsigned char>(v);
            b[(at + 1) % 16] = static_cast<unsigned char>(v - 1);
            b[at + 16] = b[at + 32] = b[at + 48] = static_cast<unsigned char>(v);
            ExpectMasks(b);
            if (HasFailure()) return;
        }
    std::mt19937 random(7);
    for (int round = 0; round < 2000 && !HasFailure(); ++round) {
        for (unsigned char& x : b)
            x = static_cast<unsigned char>(random() % (round % 2 ? 256 : 4) * (round % 3 ? 1 : 0x41));
        ExpectMasks(b);
    }
}

}  // namespace
