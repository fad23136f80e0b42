// The one definition of a line end and a NUL that every walk over a text asks: the predicates, the
// block mask the byte walk tests instead, and the length of a line end.
#include <gtest/gtest.h>

#include "LineEnds.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

// A UTF-16 unit whose low or high byte is CR or LF (U+010A, U+0D00) ends no line.
TEST(LineEnds, OnlyCrAndLfEndALine) {
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const bool want = u == 0x0A || u == 0x0D;
        ASSERT_EQ(text::IsLineEnd(static_cast<char16_t>(u)), want) << std::hex << u;
        if (u <= 0xFF) {
            ASSERT_EQ(text::IsLineEnd(static_cast<unsigned char>(u)), want) << std::hex << u;
            ASSERT_EQ(text::StopsLine(static_cast<unsigned char>(u)), want || u == 0) << std::hex << u;
        }
    }
}

// Every byte value in every place of a block, among bytes that stop nothing and among bytes that
// all stop a line: the mask sets exactly the bits that StopsLine names.
TEST(LineEnds, BlockMaskStopsAtTheBytesStopsLineNames) {
    for (const unsigned char fill : {static_cast<unsigned char>('a'), text::kCr}) {
        for (int v = 0; v < 256; ++v)
            for (size_t at = 0; at < 16; ++at) {
                std::array<unsigned char, 16> b;
                b.fill(fill);
                b[at] = static_cast<unsigned char>(v);
                uint32_t want = 0;
                for (size_t k = 0; k < 16; ++k) want |= uint32_t{text::StopsLine(b[k])} << k;
                ASSERT_EQ(text::LineStops16(b.data()), want) << "byte " << v << " at " << at;
            }
    }
}

TEST(LineEnds, CrLfIsOneLineEndOfTwoUnits) {
    struct Case {
        std::u16string_view at;
        size_t length;
    };
    const Case cases[] = {
        {u"", 0}, {u"\n", 1}, {u"\r", 1}, {u"\r\n", 2}, {u"\r\r\n", 1}, {u"\n\r", 1}, {u"\n\n", 1}, {u"\rx", 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(text::LineEndLength(c.at.data(), c.at.data() + c.at.size()), c.length);
        std::array<unsigned char, 4> bytes{};
        for (size_t k = 0; k < c.at.size(); ++k) bytes[k] = static_cast<unsigned char>(c.at[k]);
        EXPECT_EQ(text::LineEndLength(bytes.data(), bytes.data() + c.at.size()), c.length);
    }
}

}  // namespace
