// FloatOf against std::from_chars and against the oracle, the routine as it stood before it was
// made faster (NumberOracle.h). Any bytes are a field: its byte form and its UTF-16 form (each byte
// the code unit of its value) must read as the oracle reads it, bit for bit, and as from_chars reads
// it under the grammar's own rules: only U+0020 before the number, one optional sign, digits with an
// optional point and at least one digit, an optional exponent with digits, nothing else; beyond
// the double range 0, below it a signed zero. Then the bytes are a line: the reader's split, which
// reads plain decimal fields while it splits, must give each field's number as FloatOf does.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "MyFunc.h"
#include "NumberOracle.h"
#include "ReaderFields.h"

namespace {

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The grammar's value by std::from_chars, which itself takes no "+", reads "inf", "nan" and
// "-" on its own, and tells only that a value is out of range, not on which side: strtod does.
double FromChars(std::string_view s) {
    while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s[0] == '+' || s[0] == '-' || s.find_first_not_of("0123456789.eE+-") != s.npos) return 0;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (end != s.data() + s.size()) return 0;
    if (ec == std::errc::result_out_of_range) {
        const std::string text(s);
        if (std::isinf(std::strtod(text.c_str(), nullptr))) return 0;
        return neg ? -0.0 : 0.0;
    }
    if (ec != std::errc()) return 0;
    return neg ? -v : v;
}

[[noreturn]] void Fail(const char* what, std::string_view s, double got, double want) {
    std::fprintf(stderr, "float of: %s: \"%.*s\" gave %a, want %a\n", what,
                 static_cast<int>(std::min<size_t>(s.size(), 200)), s.data(), got, want);
    std::abort();
}

template <class Fields, class Line>
void CheckSplit(const Line& line) {
    Fields f;
    f.Split(line);
    for (int32_t k = 0; k < f.Count(); ++k) {
        const double got = f.Number(k), want = FloatOf(f[k]);
        if (!Same(got, want)) Fail("a field split and read in one pass", std::string_view(), got, want);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string units(size, u'\0');
    for (size_t i = 0; i < size; ++i) units[i] = data[i];

    const double want = oracle::FloatOf(bytes);
    if (const double got = FloatOf(bytes); !Same(got, want))
        Fail("bytes against the oracle", bytes, got, want);
    if (const double got = FloatOf(units); !Same(got, want))
        Fail("UTF-16 against the oracle", bytes, got, want);
    if (const double ref = FromChars(bytes); !Same(ref, want))
        Fail("from_chars against the oracle", bytes, ref, want);

    CheckSplit<LineFields>(std::u16string_view(units));
    bool ascii = true;
    for (size_t i = 0; i < size; ++i) ascii = ascii && data[i] < 0x80;
    if (ascii) CheckSplit<AsciiLineFields>(bytes);
    return 0;
}
