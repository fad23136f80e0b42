// A conversion that cannot have its memory throws: a text or a path that could not be made must stop
// the operation that needed it, never come back empty (an empty path is the current folder's, an
// empty text a dropped one). Each conversion runs once for every allocation it makes, that one failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <ostream>
#include <string>

#include "CountedAllocation.h"
#include "Platform.h"
#include "TextFile.h"

namespace {

struct Conversion {
    const char* name;
    // The conversion's result, as bytes to compare.
    std::function<std::string()> run;
};

const std::u16string kText = u"C:\\図面\\JWC_TEMP.TXT 線ソリッド abc";

const Conversion kConversions[] = {
    {"ToUtf8", [] { return platform::ToUtf8(kText); }},
    {"FromUtf8",
     [] {
         const std::u16string back = platform::FromUtf8("/home/図面/JWC_TEMP.TXT 線ソリッド\xff");
         return std::string(reinterpret_cast<const char*>(back.data()), back.size() * 2);
     }},
    {"EncodeAnsi", [] { return text::EncodeAnsi(kText); }},
    {"DecodeAnsi",
     [] {
         const std::u16string back = text::DecodeAnsi("\x90\xfc\x83\x5c\x83\x8a\x83\x62\x83\x68 abc");
         return std::string(reinterpret_cast<const char*>(back.data()), back.size() * 2);
     }},
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class ConversionFailure : public testing::TestWithParam<Conversion> {};

TEST_P(ConversionFailure, EveryFailedAllocationThrowsAndNoneGivesAnotherText) {
    if (!counted_allocation::Available()) GTEST_SKIP() << "the sanitizer's allocator cannot be replaced";
    const Conversion& c = GetParam();
    const platform::AnsiCodePagePin pin;  // the code page's converter made once, outside the count
    const std::string clean = c.run();
    ASSERT_FALSE(clean.empty());
    for (uint64_t n = 1;; ++n) {
        CountingFor count(n);
        std::string got;
        bool threw = false;
        try {
            got = c.run();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const counted_allocation::Tally tally = count.Stop();
        if (!tally.failed) {
            EXPECT_EQ(got, clean);
            EXPECT_GT(n, 1u) << "the conversion made no allocation to fail";
            break;
        }
        EXPECT_TRUE(threw) << c.name << ": allocation " << n << " failed, and it gave "
                           << (got.empty() ? "an empty text" : "a text") << " instead of throwing";
        if (!threw) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Conversions, ConversionFailure, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<Conversion>& p) { return std::string(p.param.name); });

}  // namespace
