// Text and number helpers: the number syntax of both exchange files and the 0-based text functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "Platform.h"
#include "TestSeams.h"

namespace {

// Each unit from U+0080 up becomes one '?', so the result is lossy. That is enough for failure
// messages and for expected texts that are pure ASCII; Bytes is the form to use where the byte
// values matter.
std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Reads through unsigned char so that a byte such as 0xB2 becomes U+00B2. A signed char would be
// sign-extended to U+FFB2 and the two forms of one text would no longer match.
std::u16string Widen(std::string_view s) {
    std::u16string out;
    for (unsigned char c : s) out += static_cast<char16_t>(c);
    return out;
}

// The byte form of a text whose code units all lie below U+0100: each unit as the byte of its value.
std::optional<std::string> Bytes(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        // A unit that does not fit in one byte leaves no byte form at all, and the table tests
        // then skip their byte check for that case.
        if (c > 0xFF) return std::nullopt;
        out += static_cast<char>(c);
    }
    return out;
}

// Compares bit patterns because == takes -0.0 and 0.0 as equal, and the sign of a zero is part of
// what the FloatOf tests check.
bool SameDouble(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// FloatOf of a text in both forms: the byte form must give the same double as the UTF-16 form.
double FloatOfBoth(std::string_view text) {
    const double wide = FloatOf(Widen(text));
    // EXPECT rather than ASSERT: a mismatch is reported and the caller still gets the UTF-16
    // result to go on with.
    EXPECT_TRUE(SameDouble(FloatOf(text), wide)) << text << " as bytes";
    return wide;
}

// ---- Exact arithmetic for the references: non-negative integers in base 2^32. ----

struct Big {
    std::vector<uint32_t> limb;  // least significant first, no leading zero limbs

    // Zero is the empty vector, which keeps the rule of no leading zero limbs; 2^32 becomes {0,
    // 1}.
    explicit Big(uint64_t v = 0) {
        for (; v; v >>= 32) limb.push_back(static_cast<uint32_t>(v));
    }
    // Multiplies in place by f and adds add, which enters as the first carry. The 64-bit step
    // cannot overflow: (2^32-1)·(2^32-1) + (2^32-1) is still below 2^64. On an empty number the
    // loop does nothing and a non-zero add becomes the first limb. f must not be 0, because that
    // would leave zero limbs behind.
    void MulAdd(uint32_t f, uint32_t add = 0) {
        uint64_t carry = add;
        for (auto& l : limb) {
            uint64_t t = uint64_t{l} * f + carry;
            l = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) limb.push_back(static_cast<uint32_t>(carry));
    }
    // Multiplies by base^n, taking chunkExp powers at a time while they last and the rest one by
    // one. chunk must equal base^chunkExp and fit in 32 bits. MulPow5(30), for instance,
    // multiplies twice by 5^13 and then four times by 5. With n of 0 the number stays as it is.
    void MulPow(uint32_t base, uint32_t chunk, int chunkExp, int n) {
        for (; n >= chunkExp; n -= chunkExp) MulAdd(chunk);
        for (; n > 0; --n) MulAdd(base);
    }
    void MulPow2(int n) { MulPow(2, 1u << 31, 31, n); }
    void MulPow5(int n) { MulPow(5, 1220703125u, 13, n); }
    void MulPow10(int n) { MulPow(10, 1000000000u, 9, n); }
    // Long division from the most significant limb down: the quotient replaces the number and the
    // remainder is returned. Since r stays below d, each quotient digit fits in 32 bits. The zero
    // limbs at the top are dropped afterwards, because Decimal ends its loop on an empty vector
    // and Compare relies on the limb count.
    uint32_t Div(uint32_t d) {
        uint64_t r = 0;
        for (size_t i = limb.size(); i-- > 0;) {
            uint64_t t = r << 32 | limb[i];
            limb[i] = static_cast<uint32_t>(t / d);
            r = t % d;
        }
        while (!limb.empty() && limb.back() == 0) limb.pop_back();
        return static_cast<uint32_t>(r);
    }
    std::string Decimal() const {
        if (limb.empty()) return "0";
        // Div overwrites its number, so the digits are taken from a copy.
        Big b = *this;
        std::string s;
        while (!b.limb.empty()) {
            uint32_t r = b.Div(1000000000u);
            // Each remainder gives exactly nine digits, inner zeros included. 1000000005 gives the
            // remainder 5, written "000000005", and then 1, written "000000001" in front of it;
            // the zeros that lead the whole text are cut off at the end.
            for (int i = 0; i < 9; ++i, r /= 10) s.insert(s.begin(), static_cast<char>('0' + r % 10));
        }
        return s.substr(s.find_first_not_of('0'));
    }
    // With no leading zero limbs, the number with more limbs is the larger one. At equal length
    // the first difference from the top decides.
    friend int Compare(const Big& a, const Big& b) {
        if (a.limb.size() != b.limb.size()) return a.limb.size() < b.limb.size() ? -1 : 1;
        for (size_t i = a.limb.size(); i-- > 0;)
            if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
        return 0;
    }
};

// Takes decimal digits only, without sign or point. Leading zeros do no harm: multiplying the
// empty number and adding 0 leaves it empty.
Big FromDigits(const std::string& digits) {
    Big b;
    for (char c : digits) b.MulAdd(10, static_cast<uint32_t>(c - '0'));
    return b;
}

// A finite positive double as m·2^e exactly.
void Decompose(double x, uint64_t& m, int& e) {
    // Clears the sign bit, so a negative x gives the parts of its absolute value. Infinity and NaN
    // have no such parts, and callers keep them out.
    uint64_t bits = std::bit_cast<uint64_t>(x) & ~(1ull << 63);
    int biased = static_cast<int>(bits >> 52);
    m = bits & ((1ull << 52) - 1);
    // A normal number has an implicit top bit that is not stored; a subnormal one has none. 1.0
    // has the biased exponent 1023 and so gives m = 2^52 and e = -52.
    if (biased) m |= 1ull << 52;
    // Subnormals share the exponent of the lowest normal binade: biased 1 also gives 1 - 1075 =
    // -1074.
    e = biased ? biased - 1075 : -1074;
}

// Sign of digits·10^p − m·2^k.
int CompareExact(const std::string& digits, int p, uint64_t m, int k) {
    // Both sides stay integers because a negative power is moved to the other side as a
    // multiplication. For 15·10^-1 against 3·2^-1, l becomes 15·2 = 30 and r becomes 3·10 = 30, so
    // the result is 0.
    Big l = FromDigits(digits), r(m);
    if (p >= 0)
        l.MulPow10(p);
    else
        r.MulPow10(-p);
    if (k >= 0)
        r.MulPow2(k);
    else
        l.MulPow2(-k);
    return Compare(l, r);
}

// Significant digits (no trailing zeros) and scientific exponent of the exact value of x > 0.
void ExactDecimal(double x, std::string& digits, int& exp10) {
    uint64_t m;
    int e;
    Decompose(x, m, e);
    Big b(m);
    int point = 0;  // value = b / 10^point
    if (e >= 0)
        b.MulPow2(e);
    else {
        // m·2^-k equals m·5^k / 10^k, so multiplying by a power of 5 gives all the decimal digits
        // without a division. For 0.5, m = 2^52 and e = -53 give 2^52·5^53 = 5·10^52 with point =
        // 53.
        b.MulPow5(-e);
        point = -e;
    }
    digits = b.Decimal();
    // Taken before the trailing zeros go, since it needs the full digit count. In the case of 0.5
    // there are 53 digits, so exp10 = 53 - 1 - 53 = -1, and the digits then shrink to "5".
    exp10 = static_cast<int>(digits.size()) - 1 - point;
    digits.erase(digits.find_last_not_of('0') + 1);
}

// The general 15-digit form, from the exact decimal expansion, rounding halves away from zero.
std::u16string ReferenceText(double x) {
    // Zero has no significant digit for the steps below to work on. The comparison also holds for
    // -0.0, so both zeros give "0" without a sign.
    if (x == 0) return u"0";
    std::string d;
    int exp10;
    ExactDecimal(std::fabs(x), d, exp10);
    if (d.size() > 15) {
        // The digits are exact, so the 16th alone tells whether the rest is at least a half. This
        // would not hold for digits that had already been rounded once.
        bool up = d[15] >= '5';
        d.resize(15);
        if (up) {
            // Carries through trailing nines. If all 15 are nines, the value becomes the next
            // power of ten: 999999999999999.5 turns into "1" with exp10 raised from 14 to 15.
            int i = 14;
            while (i >= 0 && d[i] == '9') d[i--] = '0';
            if (i < 0) {
                d = "1";
                ++exp10;
            } else
                ++d[i];
        }
        // A rounded text can end in zeros again: 0.30000000000000004 is cut to 300000000000000 and
        // must come out as "3".
        d.erase(d.find_last_not_of('0') + 1);
    }
    std::string s = x < 0 ? "-" : "";
    // e is the number of digits before the point, or, at 0 and below, minus the number of zeros
    // right after it. It is taken after rounding, because rounding can raise exp10 and so change
    // the form.
    int e = exp10 + 1;
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            // For 0.0001, exp10 is -4 and e is -3, so three zeros come before the "1".
            s += "0." + std::string(-e, '0') + d;
        } else {
            // The trailing zeros of an integer were stripped and are put back here: 100 has d =
            // "1" and e = 3.
            if (static_cast<int>(d.size()) < e) d.resize(e, '0');
            s += d.substr(0, e);
            if (static_cast<int>(d.size()) > e) s += "." + d.substr(e);
        }
    } else {
        s += d.substr(0, 1);
        if (d.size() > 1) s += "." + d.substr(1);
        // The exponent has no plus sign and no padding, as in "1E15" and "1E-5".
        s += "E" + std::to_string(exp10);
    }
    return Widen(s);
}

// True when y, read from the non-zero decimal digits·10^p, is the double nearest to it.
bool IsNearest(const std::string& digits, int p, double y) {
    // Only the magnitude is checked, so callers test the sign themselves. Zero and infinity are
    // refused: the digits stand for a non-zero number, and a result of 0 needs the underflow and
    // overflow checks of the random test.
    double ay = std::fabs(y);
    if (ay == 0 || std::isinf(ay)) return false;
    uint64_t m;
    int e;
    Decompose(ay, m, e);
    // The exact value must lie between the midpoints to both neighbours. These are (2m ±
    // 1)·2^(e-1), but below a power of two the lower neighbour is only half as far away, which
    // puts that midpoint at (4m - 1)·2^(e-2). At e = -1074 the spacing does not shrink any more,
    // hence the second condition.
    bool narrowBelow = m == (1ull << 52) && e > -1074;  // the spacing halves below a power of two
    bool aboveLow = narrowBelow ? CompareExact(digits, p, 4 * m - 1, e - 2) >= 0
                                : CompareExact(digits, p, 2 * m - 1, e - 1) >= 0;
    // Both ends count as near, so at an exact tie either neighbour passes. Ties to even are
    // checked separately with constructed midpoints.
    return aboveLow && CompareExact(digits, p, 2 * m + 1, e - 1) <= 0;
}

// A deterministic source of 64-bit values that behaves the same on every standard library.
struct Random {
    // The fixed seed repeats the same values on each run. The C++ standard defines the engine's
    // output exactly, which it does not do for the distributions; In therefore uses a plain
    // remainder.
    std::mt19937_64 gen{20260112};
    uint64_t Next() { return gen(); }
    // Both ends are included, and hi must not be below lo. The slight bias of the remainder does
    // not matter for picking test data.
    int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

// ---- IntOf / IntText ----

TEST(IntOf, ReadsTheWholeTextOrGivesZero) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Any failure gives 0, the same as a real zero. Hex digits are a 32-bit pattern, so $FFFFFFFF
    // is -1, and a minus sign negates with wraparound: -$80000000 stays kMin. Decimal takes any
    // number of leading zeros, while hex stops at eight digits even if the extra one is a zero.
    // 4294967308 is 2^32 + 12 and would read as 12 if the overflow wrapped, and U+0132 would pass
    // for '2' if only its low byte were looked at.
    struct Case {
        std::u16string_view text;
        int32_t want;
    } cases[] = {
        {u"0", 0},
        {u"-0", 0},
        {u"", 0},
        {u"1e3", 0},
        {u"12", 12},
        {u"+12", 12},
        {u"012", 12},
        {u"   12", 12},
        {u"-7", -7},
        {u"$1F", 31},
        {u"x1F", 31},
        {u"X1f", 31},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"+$1F", 31},
        {u"  -x10", -16},
        {u"1F", 0},
        {u"1.0", 0},
        {u"12 ", 0},
        {u"\t12", 0},
        {u"\u300012", 0},
        {u"- 5", 0},
        {u"+-1", 0},
        {u"--1", 0},
        {u"\uFF11\uFF12", 0},
        {u"1\u0132", 0},
        {u"+", 0},
        {u"-", 0},
        {u"   ", 0},
        {u"2147483647", kMax},
        {u"2147483648", 0},
        {u"-2147483648", kMin},
        {u"-2147483649", 0},
        {u"4294967308", 0},
        {u"99999999999999999999999", 0},
        {u"000000000000000000000000000012", 12},
        {u"$FFFFFFFF", -1},
        {u"$7FFFFFFF", kMax},
        {u"$80000000", kMin},
        {u"-$80000000", kMin},
        {u"-$FFFFFFFF", 1},
        {u"-$1", -1},
        {u"$00000001", 1},
        {u"$000000001", 0},
        {u"0x000000001", 0},
        {u"$100000000", 0},
        {u"$", 0},
        {u"0x", 0},
        {u"x", 0},
        {u"$1G", 0},
        {u"$-1", 0},
        {u"0x0x1", 0},
        {u"$ 1", 0},
        // Units from U+0080 to U+00FF, which the byte form sees as bytes of 0x80 and above.
        {u"1\u00B2", 0},
        {u"\u00A012", 0},
        {u"\u00AD5", 0},
        {u"$1\u00C6", 0},
        {u"\u00B9", 0},
        {u"-\u0080", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntOf(c.text), c.want) << Narrow(c.text);
        // Cases with a unit above U+00FF, such as the full-width digits, run in the UTF-16 form
        // only.
        if (auto bytes = Bytes(c.text)) {
            EXPECT_EQ(IntOf(*bytes), c.want) << Narrow(c.text) << " as bytes";
        }
    }
}

TEST(IntText, WritesPlainDecimalAndTheAppendFormsAgree) {
    struct Case {
        int32_t n;
        std::u16string_view want;
    } cases[] = {
        {0, u"0"},
        {7, u"7"},
        {-1, u"-1"},
        {1000, u"1000"},
        {std::numeric_limits<int32_t>::max(), u"2147483647"},
        {std::numeric_limits<int32_t>::min(), u"-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntText(c.n), c.want);
        // Starts from a non-empty text, so that an append that replaced or cleared the text would
        // show.
        std::u16string out = u"lc";
        AppendIntText(out, c.n);
        EXPECT_EQ(out, u"lc" + std::u16string(c.want));
        std::string bytes = "lc";
        AppendIntText(bytes, c.n);
        EXPECT_EQ(bytes, "lc" + Narrow(c.want));
        // Reading back must return the number over the full range; the minimum is the critical
        // value, as its absolute value does not fit in int32_t.
        EXPECT_EQ(IntOf(IntText(c.n)), c.n);
    }
}

// ---- FloatOf ----

TEST(FloatOf, ReadsTheExactGrammarOnly) {
    const double kDenormMin = std::numeric_limits<double>::denorm_min();
    const double kMax = std::numeric_limits<double>::max();
    // A text outside the grammar gives +0, and so does one beyond the double range, whatever its
    // sign. A valid text that is too small keeps its sign: "-1e400" gives 0 but "-1e-400" gives
    // -0.0. 9007199254740993 is 2^53 + 1, exactly between two doubles, and goes to the even one; a
    // non-zero digit twenty places after the point must still tip it upwards.
    struct Case {
        std::u16string_view text;
        double want;
    } cases[] = {
        {u"", 0},
        {u"1,5", 0},
        {u"1.5E3", 1500},
        {u"1.5e+3", 1500},
        {u"-.5", -0.5},
        {u"+1.5", 1.5},
        {u"1e", 0},
        {u"1e+", 0},
        {u"1e-2", 0.01},
        {u" 2", 2},
        {u"   -2", -2},
        {u"2 ", 0},
        {u"\t2", 0},
        {u"\u30002", 0},
        {u"5.", 5},
        {u".5", 0.5},
        {u"1.e2", 100},
        {u".", 0},
        {u"e5", 0},
        {u".e5", 0},
        {u"-", 0},
        {u"+", 0},
        {u"--1", 0},
        {u"+-1", 0},
        {u"- 1", 0},
        {u"1 .5", 0},
        {u"1..5", 0},
        {u"1e5.5", 0},
        {u"1e2e3", 0},
        {u"inf", 0},
        {u"-INF", 0},
        {u"nan", 0},
        {u"0x10", 0},
        {u"1.5f", 0},
        {u"\uFF11", 0},
        {u"\u0131", 0},
        {u"1.\u0135", 0},
        {u"1\u0165", 0},
        {u"0", 0},
        {u"-0", -0.0},
        {u"0.1", 0.1},
        {u"123.456", 123.456},
        {u"-1234567.89012", -1234567.89012},
        {u"0000012.5000", 12.5},
        {u"0.30000000000000004", 0.30000000000000004},
        // Correct rounding: reading through extended precision first rounds these the wrong way.
        {u"9007199254740993", 9007199254740992.0},
        {u"9007199254740993.00000000000000000001", 9007199254740994.0},
        {u"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {u"1.00000000000000011102230246251565404236316680908203126", 1.0000000000000002},
        // Range ends: beyond the double range 0, below the smallest subnormal a signed zero.
        {u"1.7976931348623157e308", kMax},
        {u"1.7976931348623158e308", kMax},
        {u"1.7976931348623159e308", 0},
        {u"-1.7976931348623159e308", 0},
        {u"1E400", 0},
        {u"-1e400", 0},
        {u"1e99999999999999999999", 0},
        {u"4.9e-324", kDenormMin},
        {u"2.4703282292062328e-324", kDenormMin},
        {u"2.4703282292062327e-324", 0},
        {u"1e-400", 0},
        {u"-1e-400", -0.0},
        {u"-1e-99999999999999999999", -0.0},
        {u"0e99999999999999999999", 0},
        {u"2.2250738585072014e-308", 2.2250738585072014e-308},
        // Units from U+0080 to U+00FF, which the byte form sees as bytes of 0x80 and above.
        {u"1\u00B2", 0},
        {u"\u00A02", 0},
        {u"1.5\u00E9", 0},
        {u"\u00B9.5", 0},
        {u"1e\u00AD5", 0},
        {u"\u0080", 0},
    };
    for (const auto& c : cases) {
        double got = FloatOf(c.text);
        // Compares bits, since an ordinary comparison would let a wrong sign of zero pass.
        EXPECT_TRUE(SameDouble(got, c.want)) << Narrow(c.text) << " gave " << got << ", want " << c.want;
        if (auto bytes = Bytes(c.text)) {
            EXPECT_TRUE(SameDouble(FloatOf(*bytes), c.want)) << Narrow(c.text) << " as bytes";
        }
    }
}

TEST(FloatOf, LongFieldsReadLikeShortOnes) {
    // A thousand zeros are far more than the 15 to 17 digits a double can hold, so the value
    // depends on counting places and not on the number of characters.
    const std::string zeros(1000, '0');
    // The exponent has to be combined with the digit position before the range is judged. In "0.",
    // 1000 zeros, "1e1005", the 1 stands at 10^-1001 and the result is 10^4. Likewise 1 with 1000
    // zeros is out of range on its own but is exactly 1 with e-1000.
    struct Case {
        std::string text;
        double want;
    } cases[] = {
        {zeros + "12.5", 12.5},    {"-" + zeros + "12.5e-1", -1.25},
        {"1." + zeros + "1", 1.0}, {"0." + zeros + "1e1005", 1e4},
        {"0." + zeros + "1", 0},   {"-0." + zeros + "1", -0.0},
        {"1" + zeros, 0},          {"1" + zeros + "e-1000", 1.0},
        {"0." + zeros + "1x", 0},  {zeros, 0},
    };
    for (const auto& c : cases) {
        double got = FloatOfBoth(c.text);
        EXPECT_TRUE(SameDouble(got, c.want)) << c.text.substr(0, 20) << "... gave " << got;
    }
}

// The reader's one-pass form: whatever byte ends a run of digits, wherever it falls, the prefix is
// the grammar's (written out below) and its value that of the same text in UTF-16.
TEST(FloatOf, PlainDecimalPrefixEndsAtAnyByteInAnyPlace) {
    // The expected prefix is an optional sign, digits and at most one point, with digits on at
    // least one side of it. An exponent is not part of it: the 'e' simply ends the run.
    const auto prefix = [](const std::string& t) -> size_t {
        const auto isDigit = [&t](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
        size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0, count = 0;
        for (; isDigit(i); ++i) ++count;
        if (i < t.size() && t[i] == '.') {
            // A point belongs to the prefix even if no digit follows, so "12." has length 3.
            for (++i; isDigit(i); ++i) ++count;
        }
        // Leading zeros count as digits too. More than 15 of them refuse the whole text with 0
        // rather than cutting it short.
        return count == 0 || count > 15 ? 0 : i;
    };
    // Seventeen digits, so that the runs end on both sides of the limit of 15.
    const std::string digits = "98765432101234567";
    // The byte can also be a digit, a point or a sign, and then the run may go on into the tail.
    // Three digits, '.' and the tail give 11 digits and length 12; seven digits, '5' and the tail
    // give 16 digits and so 0.
    for (int b = 1; b < 256; ++b) {
        for (size_t before = 0; before <= digits.size(); ++before) {
            for (const char* lead : {"", "-", "+", "0.", "12."}) {
                const std::string text = lead + digits.substr(0, before) + static_cast<char>(b) + "12345678";
                SCOPED_TRACE(testing::Message()
                             << "byte " << b << " after " << before << " digits, " << lead);
                double v = -1;
                const size_t length = PlainDecimalPrefix(text, v);
                // ASSERT, because the length is used next to cut the text, and a wrong one would
                // only add misleading failures.
                ASSERT_EQ(length, prefix(text));
                if (length > 0) {
                    EXPECT_TRUE(SameDouble(v, FloatOf(Widen(text.substr(0, length))))) << v;
                }
            }
        }
    }
}

// Random decimals of up to 50 digits across the whole range, and exact midpoints between doubles
// with the texts just above and below them: each must read as the nearest double, ties to even.
// Plain decimals of up to 17 digits, the coordinates of most drawings and the border of the short
// form that FloatOf reads on its own: each gives the nearest double, and its sign.
TEST(FloatOf, GivesTheNearestDoubleToShortPlainDecimals) {
    Random rnd;
    for (int n = 0; n < 20000; ++n) {
        // Goes up to 17 digits, past the 15 that PlainDecimalPrefix accepts.
        const int count = rnd.In(1, 17);
        std::string digits;
        for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + rnd.In(0, 9));
        // Any split is possible: 0 gives "123" or "123.", and all digits after the point gives
        // ".123".
        const int fracDigits = rnd.In(0, count);
        const bool neg = rnd.In(0, 1) == 1;
        std::string text = neg ? "-" : "";
        text += digits.substr(0, static_cast<size_t>(count - fracDigits));
        if (fracDigits > 0 || rnd.In(0, 1)) {
            text += '.';
            text += digits.substr(static_cast<size_t>(count - fracDigits));
        }
        SCOPED_TRACE(text);
        const double got = FloatOfBoth(text);
        // Checked for zeros as well, so "-0.0" has to read as negative zero.
        EXPECT_EQ(std::signbit(got), neg);
        // IsNearest needs a non-zero number, so texts of zeros alone are compared directly.
        if (digits.find_first_not_of('0') == std::string::npos) {
            EXPECT_EQ(got, 0.0);
        } else {
            EXPECT_TRUE(IsNearest(digits, -fracDigits, got)) << got;
        }
    }
}

TEST(FloatOf, GivesTheNearestDoubleToRandomDecimals) {
    Random rnd;
    for (int n = 0; n < 3000; ++n) {
        std::string intPart, frac;
        int intDigits = rnd.In(0, 25), fracDigits = rnd.In(0, 25);
        // At least one digit is needed, or the text would not be a number.
        if (intDigits + fracDigits == 0) intDigits = 1;
        for (int i = 0; i < intDigits; ++i) intPart += static_cast<char>('0' + rnd.In(0, 9));
        for (int i = 0; i < fracDigits; ++i) frac += static_cast<char>('0' + rnd.In(0, 9));
        // Subtracting the integer digits keeps the magnitude between about 10^-345 and 10^330
        // however long the integer part is. That reaches past both ends of the double range, so
        // underflow and overflow occur as well.
        int exp = rnd.In(-345, 330) - intDigits;
        bool neg = rnd.In(0, 1) == 1;
        std::string text = std::string(static_cast<size_t>(rnd.In(0, 2)), ' ') +
                           (neg            ? "-"
                            : rnd.In(0, 1) ? "+"
                                           : "") +
                           intPart + (fracDigits || rnd.In(0, 1) ? "." : "") + frac +
                           (rnd.In(0, 1) ? "e" : "E") + std::to_string(exp);
        std::string digits = intPart + frac;
        // With the point left out, the value is digits·10^p: "12.5e3" is 125·10^2.
        int p = exp - fracDigits;
        double got = FloatOfBoth(text);
        SCOPED_TRACE(text);
        if (digits.find_first_not_of('0') == std::string::npos) {
            EXPECT_TRUE(SameDouble(got, neg ? -0.0 : 0.0));
        } else if (got == 0) {
            // Zero is right for a non-zero text only up to 2^-1075, half the smallest subnormal,
            // where the tie goes to the even zero, or from (2^54 - 1)·2^970 on. The latter is the
            // midpoint between the largest double and 2^1024, from which rounding would leave the
            // range.
            bool underflow = CompareExact(digits, p, 1, -1075) <= 0;
            bool overflow = CompareExact(digits, p, (1ull << 54) - 1, 970) >= 0;
            EXPECT_TRUE(underflow || overflow);
            // The sign survives underflow, while overflow gives a plain +0.
            EXPECT_EQ(std::signbit(got), underflow && neg);
        } else {
            EXPECT_EQ(std::signbit(got), neg);
            EXPECT_TRUE(IsNearest(digits, p, got)) << got;
        }
    }
    // Subtracts one from a decimal text in place, borrowing through trailing zeros: "100" becomes
    // "099". It needs a non-zero digit somewhere, or the loop would run past the front.
    auto decrement = [](std::string d) {
        size_t i = d.size() - 1;
        for (; d[i] == '0'; --i) d[i] = '9';
        --d[i];
        return d;
    };
    for (int n = 0; n < 300; ++n) {
        // The remainder stays below the bit pattern of the largest double, so lo is finite and not
        // negative, and hi, the next double up, is finite as well.
        double lo = std::bit_cast<double>(rnd.Next() % 0x7FEFFFFFFFFFFFFFull);
        double hi = std::nextafter(lo, std::numeric_limits<double>::infinity());
        uint64_t m;
        int e;
        Decompose(lo, m, e);
        // Halfway between m·2^e and (m + 1)·2^e lies (2m + 1)·2^(e-1).
        Big mid(2 * m + 1);
        int p = 0;
        if (e - 1 >= 0)
            mid.MulPow2(e - 1);
        else {
            // A negative power of two is turned into a decimal one as in ExactDecimal: 2^-k =
            // 5^k·10^-k, with k = 1 - e. The digits are therefore exact and not a rounded
            // midpoint.
            mid.MulPow5(1 - e);
            p = e - 1;
        }
        std::string digits = mid.Decimal();
        SCOPED_TRACE(digits.substr(0, 40) + "e" + std::to_string(p));
        // Neighbouring doubles have significands of opposite parity, so if m is odd, the even one
        // is hi.
        double even = m % 2 == 0 ? lo : hi;
        EXPECT_TRUE(SameDouble(FloatOfBoth(digits + "e" + std::to_string(p)), even));
        // Nine more digits scale the number by 10^9, which p - 9 takes back. The final 1 lifts the
        // value barely above the midpoint, so only a reader that looks at every digit gives hi.
        EXPECT_TRUE(SameDouble(FloatOfBoth(digits + "000000001e" + std::to_string(p - 9)), hi));
        // One unit below the midpoint in the last added place: the borrow runs through the nine
        // zeros into the digits, and the text must read as lo.
        EXPECT_TRUE(
            SameDouble(FloatOfBoth(decrement(digits + "000000000") + "e" + std::to_string(p - 9)), lo));
    }
}

// ---- FloatText ----

TEST(FloatText, WritesTheGeneral15DigitForm) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // Both zeros give "0" and NaN gives "NAN" whatever its sign, but infinity keeps its sign. The
    // form is chosen after rounding to 15 digits: 999999999999999.5 rounds up to 10^15 and is
    // written "1E15", while the double just below 1e-4 rounds up to it and stays plain.
    struct Case {
        double x;
        std::u16string_view want;
    } cases[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {1.5, u"1.5"},
        {-2, u"-2"},
        {1.0 / 3, u"0.333333333333333"},
        {0.0001, u"0.0001"},
        {1e-5, u"1E-5"},
        {999999999999999.0, u"999999999999999"},
        {1e15, u"1E15"},
        {123456789012345678.0, u"1.23456789012346E17"},
        {0.1, u"0.1"},
        {100, u"100"},
        {1e-4, u"0.0001"},
        {1.5e-7, u"1.5E-7"},
        {-1e20, u"-1E20"},
        {kNaN, u"NAN"},
        {-kNaN, u"NAN"},
        {kInf, u"INF"},
        {-kInf, u"-INF"},
        {2.0 / 3, u"0.666666666666667"},
        {0.30000000000000004, u"0.3"},
        {123.456, u"123.456"},
        {-0.5, u"-0.5"},
        // Plain from E = -3 to 15, exponent form outside.
        {0.001, u"0.001"},
        {0.00012345, u"0.00012345"},
        {0.000012345, u"1.2345E-5"},
        {-0.000012345, u"-1.2345E-5"},
        {123456789012345.0, u"123456789012345"},
        {1234567890123456.0, u"1.23456789012346E15"},
        {1e16, u"1E16"},
        {1.5e300, u"1.5E300"},
        {1e-300, u"1E-300"},
        {1e100, u"1E100"},
        // Rounding that moves the value across a form boundary.
        {std::nextafter(1e-4, 0.0), u"0.0001"},
        {std::nextafter(1e15, 0.0), u"1E15"},
        {std::nextafter(0.001, 0.0), u"0.001"},
        {9.9999999999999995e-5, u"0.0001"},
        // Exact halves go away from zero (to-even would give the other neighbour).
        {12345678901234.25, u"12345678901234.3"},
        {-12345678901234.25, u"-12345678901234.3"},
        {999999999999998.5, u"999999999999999"},
        {200000000000000.5, u"200000000000001"},
        {-200000000000000.5, u"-200000000000001"},
        {123456789012.3125, u"123456789012.313"},
        {97.0 / 1048576.0, u"9.25064086914063E-5"},
        {10000000000000050.0, u"1.00000000000001E16"},
        {999999999999999.5, u"1E15"},
        // Near halves that are not exact halves; the shortest texts of the last three end in 5.
        {12345678901234.24, u"12345678901234.2"},
        {std::nextafter(12345678901234.25, 0.0), u"12345678901234.2"},
        {34.62237756832645, u"34.6223775683264"},
        {797.4245071295475, u"797.424507129547"},
        {-770.5460875168175, u"-770.546087516817"},
        {std::numeric_limits<double>::max(), u"1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
        {std::numeric_limits<double>::min(), u"2.2250738585072E-308"},
        {9223372036854775808.0, u"9.22337203685478E18"},
        // The plain form's digit count comes from the binary exponent and one comparison: the
        // binades at its ends (2^-14 holds 1e-4, 2^49 lies below 1e15), powers of two and ten and
        // their neighbours, and values that round up to the next power of ten.
        {std::ldexp(1.0, -13), u"0.0001220703125"},
        {std::nextafter(std::ldexp(1.0, -13), 0.0), u"0.0001220703125"},
        {std::ldexp(1.0, -14), u"6.103515625E-5"},
        {std::ldexp(1.0, 3), u"8"},
        {std::ldexp(1.0, 10), u"1024"},
        {std::ldexp(1.0, 49), u"562949953421312"},
        {999999999999999.9, u"1E15"},
        {std::nextafter(0.001, 0.0), u"0.001"},
        {std::nextafter(0.1, 0.0), u"0.1"},
        {std::nextafter(1e14, 0.0), u"100000000000000"},
        {1e14, u"100000000000000"},
        {123456789012345.6, u"123456789012346"},
        {0.00031622776601683794, u"0.000316227766016838"},
        // Integers near 2^53 and an exact half above it, written in the exponent form.
        {9007199254740993.0, u"9.00719925474099E15"},
        {9007199254740991.0, u"9.00719925474099E15"},
        {4503599627370495.5, u"4.5035996273705E15"},
    };
    for (const auto& c : cases) {
        // Narrowed for a readable message only; the append check below compares the UTF-16 text
        // unit by unit.
        EXPECT_EQ(Narrow(FloatText(c.x)), Narrow(c.want));
        std::u16string out = u"ci ";
        AppendFloatText(out, c.x);
        EXPECT_EQ(out, u"ci " + std::u16string(c.want));
        std::string bytes = "ci ";
        AppendFloatText(bytes, c.x);
        EXPECT_EQ(bytes, "ci " + Narrow(c.want));
    }
}

// Random doubles: random bit patterns over the whole range, coordinate-like values and exact halves
// at the 16th digit. The text must match the exact-decimal reference, the append forms must agree,
// and reading the text back (in both forms) must give the double nearest to its 15-digit value.
TEST(FloatText, MatchesTheExactReferenceAndReadsBack) {
    Random rnd;
    // An ASSERT inside the lambda leaves only this call, so the values after a failure are still
    // checked.
    auto check = [](double x) {
        std::u16string text = FloatText(x);
        SCOPED_TRACE(Narrow(text));
        ASSERT_EQ(text, ReferenceText(x)) << std::hexfloat << x;
        std::u16string appended = u"x";
        AppendFloatText(appended, x);
        EXPECT_EQ(appended, u"x" + text);
        std::string bytes = "x";
        AppendFloatText(bytes, x);
        EXPECT_EQ(bytes, "x" + Narrow(text));

        std::string t = Narrow(text);
        // The text is taken apart into digits·10^exp for IsNearest, which ignores the sign.
        // "-1.5E-7" loses its minus, gives the digits "15", and the one decimal place lowers the
        // exponent from -7 to -8.
        if (t[0] == '-') t.erase(0, 1);
        size_t ePos = t.find('E');
        int exp = ePos == std::string::npos ? 0 : std::stoi(t.substr(ePos + 1));
        // Without an 'E', ePos is npos and the whole text is the mantissa.
        std::string mant = t.substr(0, ePos);
        size_t point = mant.find('.');
        if (point != std::string::npos) {
            exp -= static_cast<int>(mant.size() - point - 1);
            mant.erase(point, 1);
        }
        double back = FloatOfBoth(Narrow(text));
        if (x == 0) {
            EXPECT_EQ(back, 0.0);
        } else {
            EXPECT_EQ(std::signbit(back), std::signbit(x));
            // Measured against the 15-digit value and not against x, because 15 digits are too few
            // to bring back every double.
            EXPECT_TRUE(IsNearest(mant, exp, back)) << back;
        }
    };
    for (int n = 0; n < 4000; ++n) {
        uint64_t bits = rnd.Next();
        double x = std::bit_cast<double>(bits);
        // Random bit patterns include infinities and NaNs, which ReferenceText cannot expand.
        if (std::isfinite(x)) check(x);
    }
    for (int n = 0; n < 4000; ++n) {
        double scale[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
        // An integer from -10^9 to 10^9 divided by up to 10^6, which gives values with at most six
        // decimals before they are rounded to a double.
        double x = static_cast<double>(static_cast<int64_t>(rnd.Next() % 2000000001) - 1000000000) /
                   scale[rnd.In(0, 6)];
        check(x);
    }
    // Either side of each power of ten and of two, where the count of integer digits changes.
    for (int n = -5; n <= 16; ++n) {
        // Covers 10^-5 to 10^16 and 2^-15 to 2^48, which takes in both ends of the plain form,
        // 10^-4 and 10^15.
        for (double edge : {std::pow(10.0, n), std::ldexp(1.0, 3 * n)}) {
            check(edge);
            check(std::nextafter(edge, 0.0));
            check(std::nextafter(edge, 1e300));
        }
    }
    // Exact halves at the 16th digit: t / 2^q with t·5^q of 16 digits (q ≥ 1), or 16-digit integers
    // ending in 5 and ten times such (q = 0, -1).
    for (int n = 0; n < 2000; ++n) {
        int q = rnd.In(-1, 22);
        double x;
        if (q <= 0) {
            // The limits keep the conversion to double exact. For q = 0, d stays within 2^53. For
            // q = -1, 10·d can reach 2^54, but it is even and so still exact. A rounded value
            // would no longer be a half.
            uint64_t top = q == 0 ? (1ull << 53) : (1ull << 53) / 5;
            // Starting from ...005 and adding multiples of ten keeps 5 as the last digit and the
            // length at 16.
            uint64_t d = 1000000000000005ull + 10 * (rnd.Next() % ((top - 1000000000000005ull) / 10));
            x = static_cast<double>(q == 0 ? d : 10 * d);
        } else {
            uint64_t pow5 = 1;
            for (int i = 0; i < q; ++i) pow5 *= 5;
            // Rounded up, so that t·5^q has at least 16 digits. hi keeps it from having 17 and
            // keeps t small enough to be exact in a double.
            uint64_t lo = (1000000000000000ull + pow5 - 1) / pow5;
            uint64_t hi = std::min(9999999999999999ull / pow5, (1ull << 53) - 1);
            // An odd t times a power of 5 is an odd multiple of 5 and so ends in 5, which makes
            // the 16th digit an exact half. Setting the lowest bit can step one past an even hi,
            // and the next line steps back to the odd number below it.
            uint64_t t = (lo + rnd.Next() % (hi - lo + 1)) | 1;
            if (t > hi) t -= 2;
            // Dividing by 2^q only changes the exponent, so x is exactly t·5^q / 10^q.
            x = std::ldexp(static_cast<double>(t), -q);
        }
        check(rnd.In(0, 1) ? -x : x);
    }
}

// ---- Text helpers ----

TEST(TextFunctions, CountCodeUnitsFromZero) {
    // Lengths are in UTF-16 units, so a character outside the basic plane counts as 2.
    struct LenCase {
        std::u16string_view s;
        int32_t want;
    } lens[] = {
        {u"", 0},
        {u"abc", 3},
        {u"漢字", 2},
        {u"\U0001F600", 2},
    };
    for (const auto& c : lens) EXPECT_EQ(LenOf(c.s), c.want);

    // An index outside the text gives an empty text. Index 1 of a surrogate pair gives its second
    // half alone, as nothing here joins pairs.
    struct CharCase {
        std::u16string_view s;
        int32_t i;
        std::u16string_view want;
    } chars[] = {
        {u"abc", 0, u"a"}, {u"abc", 2, u"c"}, {u"abc", 3, u""},
        {u"abc", -1, u""}, {u"", 0, u""},     {u"\U0001F600", 1, u"\xDE00"},
    };
    for (const auto& c : chars) EXPECT_EQ(CharAt(c.s, c.i), c.want) << Narrow(c.s) << " " << c.i;

    // An empty search text is not found and gives -1, even in an empty text;
    // std::u16string_view::find would give 0.
    struct PosCase {
        std::u16string_view sub, s;
        int32_t want;
    } positions[] = {
        {u"lg", u"lgn", 0}, {u"ln", u"hp12ln", 4}, {u"a", u"", -1},
        {u"", u"", -1},     {u"", u"abc", -1},     {u"abc", u"ab", -1},
        {u"b", u"abcb", 1}, {u"x", u"abc", -1},    {u"字", u"漢字", 1},
    };
    for (const auto& c : positions)
        EXPECT_EQ(TextPos(c.sub, c.s), c.want) << Narrow(c.sub) << " in " << Narrow(c.s);

    // A negative start counts as 0, and one at or past the end gives an empty text.
    struct FromCase {
        std::u16string_view s;
        int32_t i;
        std::u16string_view want;
    } froms[] = {
        {u"hp12ln", 0, u"hp12ln"},
        {u"hp12ln", -5, u"hp12ln"},
        {u"hp12ln", 2, u"12ln"},
        {u"hp12ln", 5, u"n"},
        {u"hp12ln", 6, u""},
        {u"hp12ln", 100, u""},
        {u"", 0, u""},
        {u"hp12ln", std::numeric_limits<int32_t>::min(), u"hp12ln"},
    };
    for (const auto& c : froms) EXPECT_EQ(TextFrom(c.s, c.i), c.want) << Narrow(c.s) << " " << c.i;

    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // A negative start is moved to 0 without shortening the count: start -1 with 3 units gives
    // "hp1", not "hp". The cases with kMax would overflow if start and count were added in 32
    // bits.
    struct MidCase {
        std::u16string_view s;
        int32_t i, n;
        std::u16string_view want;
    } mids[] = {
        {u"hp12ln", 2, 2, u"12"},     {u"hp12ln", 2, -1, u""},
        {u"hp12ln", -1, 3, u"hp1"},   {u"hp12ln", 0, 0, u""},
        {u"hp12ln", 6, 1, u""},       {u"hp12ln", 4, 100, u"ln"},
        {u"hp12ln", kMin, 2, u"hp"},  {u"hp12ln", 2, kMax, u"12ln"},
        {u"hp12ln", kMax, kMax, u""}, {u"", 0, 5, u""},
    };
    for (const auto& c : mids)
        EXPECT_EQ(TextMid(c.s, c.i, c.n), c.want) << Narrow(c.s) << " " << c.i << " " << c.n;
}

TEST(TextFunctions, StripSpacesDropsBlanksAndControls) {
    // Removes units up to U+0020 and the ideographic space U+3000 anywhere in the text, not only
    // at its ends. U+007F and the no-break space U+00A0 stay.
    struct Case {
        std::u16string_view s, want;
    } cases[] = {
        {u" \u3000\t", u""},         {u"", u""},
        {u"a b\u3000c\r\n", u"abc"}, {u"\x01\x1F\x7F", u"\x7F"},
        {u" 漢\u3000字 ", u"漢字"},  {u"\U0001F600 ", u"\U0001F600"},
        {u"\u00A0x", u"\u00A0x"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripSpaces(c.s), c.want) << Narrow(c.s);
}

TEST(TextFunctions, CharacterClasses) {
    // The cases sit on the borders of the two accepted ranges, U+0020 to U+007E and U+FF61 to
    // U+FF9F, with the units just outside them as counterexamples. An empty text is not
    // half-width.
    struct HalfCase {
        std::u16string_view c;
        bool want;
    } halves[] = {
        {u"~", true},      {u"\uFF9F", true},  {u" ", true},       {u"A", true},   {u"\uFF61", true},
        {u"\uFF76", true}, {u"\uFF60", false}, {u"\uFFA0", false}, {u"\t", false}, {u"\x1F", false},
        {u"\x7F", false},  {u"漢", false},     {u"\u3000", false}, {u"", false},
    };
    for (const auto& c : halves) EXPECT_EQ(IsHalfWidth(c.c), c.want) << Narrow(c.c);

    // 1 is a high surrogate, 2 a low one and 0 anything else, an empty text included. The first
    // unit decides, so a whole pair gives 1.
    struct KindCase {
        std::u16string_view c;
        int32_t want;
    } kinds[] = {
        {u"\xD83D", 1}, {u"\xDE00", 2}, {u"a", 0},      {u"", 0},       {u"\xD800", 1},     {u"\xDBFF", 1},
        {u"\xDC00", 2}, {u"\xDFFF", 2}, {u"\xD7FF", 0}, {u"\xE000", 0}, {u"\U0001F600", 1},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(SurrogateKind(c.c), c.want) << std::hex << (c.c.empty() ? 0 : c.c[0]);
}

// ---- Numbers ----

TEST(PointDist, WorksInExtendedPrecision) {
    struct Case {
        double x1, y1, x2, y2, want;
    } cases[] = {
        {0, 0, 3, 4, 5},
        {1, 1, 1, 1, 0},
        {-1, -1, 2, 3, 5},
        {3, 4, 0, 0, 5},
        // The squares leave the double range; in extended precision they do not.
        {0, 0, 1e200, 1e200, 1.4142135623730951e200},
        {0, 0, 1e-200, 1e-200, 1.4142135623730951e-200},
        {-1e300, 0, 1e300, 0, 2e300},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PointDist(c.x1, c.y1, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
}

TEST(RGBValue, PacksWithoutClampingAndWraps) {
    // The result is r + 256·g + 65536·b in 32-bit wraparound, with no masking of the parts. A red
    // of 256 therefore gives the same value as a green of 1, a blue of 32768 lands on 2^31 and so
    // on the minimum, and a blue of 65536 vanishes.
    struct Case {
        int32_t r, g, b, want;
    } cases[] = {
        {255, 0, 0, 255},
        {0, 0, 255, 255 * 65536},
        {0, 192, 192, 192 * 256 + 192 * 65536},
        {0, 0, 0, 0},
        {255, 255, 255, 16777215},
        {256, 0, 0, 256},
        {0, 256, 0, 65536},
        {-1, 0, 0, -1},
        {-1, -1, -1, -1 - 256 - 65536},
        {0, 0, 32768, std::numeric_limits<int32_t>::min()},
        {0, 0, 65536, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RGBValue(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
}

// ---- Quiet file operations and the Esc key ----

TEST(QuietFiles, EmptyNamesFailAndFilesComeAndGo) {
    EXPECT_FALSE(FileExistsQuiet(u""));
    EXPECT_FALSE(DeleteFileQuiet(u""));

    std::filesystem::path dir = std::filesystem::temp_directory_path();
    // A random suffix keeps runs that share the temporary directory from meeting each other's
    // file. The stream that creates the file is a temporary in its own statement, so it is closed
    // before the file is looked for and deleted.
    std::filesystem::path file = dir / ("m264_myfunc_" + std::to_string(std::random_device{}()) + ".txt");
    { std::ofstream(file) << "x"; }
    std::u16string name = file.u16string();
    EXPECT_TRUE(FileExistsQuiet(name));
    // A directory exists but does not count as a file.
    EXPECT_FALSE(FileExistsQuiet(dir.u16string()));
    EXPECT_TRUE(DeleteFileQuiet(name));
    EXPECT_FALSE(FileExistsQuiet(name));
    // Deleting a file that is already gone reports failure and not success.
    EXPECT_FALSE(DeleteFileQuiet(name));
}

TEST(EscapePressed, FollowsTheKey) {
    // The probe stands in for the real key, so the test does not depend on what is pressed while
    // it runs. The second probe answers the other way, which shows that the state is asked for
    // again and not remembered.
    platform::SetEscapeProbe([] { return true; });
    EXPECT_TRUE(EscapePressed());
    platform::SetEscapeProbe([] { return false; });
    EXPECT_FALSE(EscapePressed());
    // Takes the test's probe out again, so its fixed answer does not stay behind for tests that
    // run later in the same process.
    platform::SetEscapeProbe(nullptr);
}

}  // namespace
