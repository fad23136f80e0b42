#include "MyFunc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>

#include "Platform.h"

namespace {

// Long enough for any FloatText result ("-0.000" + 15 digits, or "-d." + 14 digits + "E-308") and
// for the fixed-length copies of PutPlainDigits, which write up to 33 units.
constexpr size_t kNumberTextMax = kNumberTextRoom;

// Fields longer than this are still valid numbers (leading zeros, long fractions); they are copied
// to the heap instead of the stack buffer.
constexpr size_t kFieldStackMax = 768;

// The rules below are templates over the code unit: char16_t for text, char for lines that are all
// ASCII. Every comparison is with an ASCII character, so a byte of 0x80 or above (negative as a
// char) matches none of them, as its code unit would not.
// A code unit's value: a char as a byte, so that one of 0x80 or more stays above '9'.
unsigned char Unsigned(char c) { return static_cast<unsigned char>(c); }
char16_t Unsigned(char16_t c) { return c; }

template <class CharT>
bool IsDigit(CharT c) {
    return c >= '0' && c <= '9';
}

template <class CharT>
int HexDigit(CharT c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <class CharT>
size_t SkipBlanks(std::basic_string_view<CharT> s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

// Length of the unsigned decimal number (digits, ".", fraction, exponent) at the start of s, or 0
// when s does not start with one. At least one mantissa digit and, with an exponent, one exponent
// digit are needed.
template <class CharT>
size_t ScanDecimal(std::basic_string_view<CharT> s) {
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t start = j;
        while (j < s.size() && IsDigit(s[j])) ++j;
        if (j == start) return 0;
        i = j;
    }
    return i;
}

// True when the decimal number in text (grammar already checked) is at least 1 in magnitude, judged by
// where its first significant digit stands once the exponent is applied. Only called for values out
// of the double range, which lie far from 1 either way.
bool IsLarge(const char* p, const char* end) {
    long long lead = 0;  // decimal exponent of the first significant digit, plus one
    bool seen = false, point = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!seen && *p != '0') seen = true;
        if (seen && !point) ++lead;
        if (!seen && point) --lead;
    }
    long long exp = 0;
    bool negExp = false;
    if (p != end) {
        ++p;
        if (*p == '+' || *p == '-') negExp = *p++ == '-';
        for (; p != end && exp < 100000000; ++p) exp = exp * 10 + (*p - '0');
    }
    return lead + (negExp ? -exp : exp) > 0;
}

double ParseDecimal(const char* p, const char* end, bool negative) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(p, end, v);
    if (ec == std::errc::result_out_of_range) {
        if (IsLarge(p, end)) return 0;
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != end) return 0;
    return negative ? -v : v;
}

// Digits of |x| rounded to 15 significant digits: d[0] d[1] ... d[n-1] × 10^exp10 with the point
// after d[0]; no trailing zeros.
struct Digits {
    char d[24];
    int n;
    int exp10;
};

// Parses to_chars' scientific output "d.ddde±xx" into Digits.
void ReadScientific(const char* p, const char* end, Digits& out) {
    out.n = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') out.d[out.n++] = *p;
    ++p;
    bool neg = *p++ == '-';
    int e = 0;
    for (; p != end; ++p) e = e * 10 + (*p - '0');
    out.exp10 = neg ? -e : e;
}

// Adds one unit in the 15th digit of a 15-digit Digits.
void Increment15(Digits& g) {
    int i = 14;
    while (i >= 0 && g.d[i] == '9') g.d[i--] = '0';
    if (i < 0) {
        g.d[0] = '1';
        ++g.exp10;
    } else {
        ++g.d[i];
    }
}

constexpr uint64_t kPow5[23] = {1ull,
                                5ull,
                                25ull,
                                125ull,
                                625ull,
                                3125ull,
                                15625ull,
                                78125ull,
                                390625ull,
                                1953125ull,
                                9765625ull,
                                48828125ull,
                                244140625ull,
                                1220703125ull,
                                6103515625ull,
                                30517578125ull,
                                152587890625ull,
                                762939453125ull,
                                3814697265625ull,
                                19073486328125ull,
                                95367431640625ull,
                                476837158203125ull,
                                2384185791015625ull};

// True when ax equals d × 10^p exactly, for an odd 16-digit d. Written as ax·2^-p == d·5^p, both
// sides must be the same integer not above 2^53 (d·5^p is odd, so it must fit the mantissa). That
// bounds p to -22..1: beyond, d·5^p is too large or d cannot hold 5^-p.
bool EqualsDecimal(double ax, uint64_t d, int p) {
    uint64_t t;
    if (p >= 0) {
        if (p > 1) return false;
        t = d * kPow5[p];
    } else {
        if (-p > 22 || d % kPow5[-p] != 0) return false;
        t = d / kPow5[-p];
    }
    return t <= (1ull << 53) && std::ldexp(ax, -p) == static_cast<double>(t);
}

void RoundTo15(double ax, Digits& g) {
    char buf[kNumberTextMax];
    if (ax >= std::numeric_limits<double>::min()) {
        // The shortest text S that reads back as ax lies within half a binary unit of ax, which is
        // at most 11.1 units of S's 17th digit when the mantissa has its full 53 bits. Rounded to
        // 15 digits, S and ax therefore agree unless S's 16th and 17th digits are within 12 of 50.
        auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
        ReadScientific(buf, r.ptr, g);
        if (g.n <= 15) return;
        int tail = (g.d[15] - '0') * 10 + (g.n > 16 ? g.d[16] - '0' : 0);
        if (tail <= 38 || tail >= 62) {
            g.n = 15;
            if (tail >= 62) Increment15(g);
            while (g.d[g.n - 1] == '0') --g.n;
            return;
        }
    }

    auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 14);
    ReadScientific(buf, r.ptr, g);
    // to_chars rounds exact halves to even; they go away from zero here. A half is exact only when
    // ax is the 15 digits followed by a single 5.
    uint64_t m = 0;
    for (int i = 0; i < 15; ++i) m = m * 10 + static_cast<uint64_t>(g.d[i] - '0');
    if (EqualsDecimal(ax, m * 10 + 5, g.exp10 - 15)) Increment15(g);
    while (g.n > 1 && g.d[g.n - 1] == '0') --g.n;
}

// Powers of ten that a double holds exactly.
constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals such as "6000" or "-1500.25": a sign, at most 15 digits with an optional point, no
// exponent. The digits then make an integer m below 2^53 and 10^k is exact, so the one rounding of
// m / 10^k gives the correctly rounded value, as the full parser would. Gives the end of the one
// that begins [p, e), or null when none does.
template <class CharT>
const CharT* PlainDecimal(const CharT* p, const CharT* e, double& v) {
    const bool neg = p != e && *p == '-';
    if (p != e && (*p == '+' || *p == '-')) ++p;
    const CharT* q = p;
    uint64_t m = 0;
    const auto digit = [&q, e](uint32_t& d) {
        return q != e && (d = static_cast<uint32_t>(Unsigned(*q)) - '0') <= 9;
    };
    for (uint32_t d; digit(d); ++q) m = m * 10 + d;
    size_t digits = static_cast<size_t>(q - p), k = 0;
    if (q != e && *q == '.') {
        const CharT* const fraction = ++q;
        for (uint32_t d; digit(d); ++q) m = m * 10 + d;
        k = static_cast<size_t>(q - fraction);
        digits += k;
    }
    if (digits == 0 || digits > 15) return nullptr;
    v = static_cast<double>(m) / kPow10[k];
    if (neg) v = -v;
    return q;
}

// "00", "01", ... "99": two digits per lookup.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// Writes v < 10^8 as exactly eight digits. The four pairs come from independent divisions rather
// than one serial chain of divisions by ten.
void PutEightDigits(uint32_t v, char* d) {
    const uint32_t hi = v / 10000, lo = v % 10000;
    std::memcpy(d, &kDigitPairs[2 * (hi / 100)], 2);
    std::memcpy(d + 2, &kDigitPairs[2 * (hi % 100)], 2);
    std::memcpy(d + 4, &kDigitPairs[2 * (lo / 100)], 2);
    std::memcpy(d + 6, &kDigitPairs[2 * (lo % 100)], 2);
}

// Count of '0' digits that end the 16 digits at d, not all of which are '0'. The digit values, read
// as two words, end in zero bytes: the top bytes of a word (the low ones on a big-endian machine).
int TrailingZeroDigits(const char* d) {
    constexpr uint64_t kZeroDigits = 0x3030303030303030ull;
    auto zeroBytesAtEnd = [](uint64_t w) {
        if constexpr (std::endian::native == std::endian::big) return std::countr_zero(w) / 8;
        return std::countl_zero(w) / 8;
    };
    uint64_t first, second;
    std::memcpy(&first, d, 8);
    std::memcpy(&second, d + 8, 8);
    first -= kZeroDigits;  // no borrows: every byte is a digit, at least '0'
    second -= kZeroDigits;
    return second != 0 ? zeroBytesAtEnd(second) : 8 + zeroBytesAtEnd(first);
}

// The product of a and b as two 64-bit halves.
struct Wide {
    uint64_t hi, lo;
};
Wide Multiply(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
}

// Writes ax (from 1e-4 up to below 1e15) as its 15 significant digits, correctly rounded with
// halves away from zero, exactly as the full path below would: ax is M·2^E with an integer M
// below 2^53, so ax·10^k = M·5^k·2^(E+k), and M·5^k fits 95 bits. Its integer part and the bits
// that fall off give the rounding without any inexact step. Typed coordinates and every number read
// from a file, decimals of at most 15 digits, come out as they were typed. Null when the digits
// round up to the next power of ten: the full path writes those.
template <class CharT>
CharT* PutPlainDigits(double ax, CharT* o) {
    if (!(ax >= 1e-4 && ax < 1e15)) return nullptr;
    int e = 1;  // digits before the point; 0 or less for a value below 1
    if (ax >= 1) {
        while (e < 15 && ax >= kPow10[e]) ++e;
    } else {
        e = 0;
        while (e > -3 && ax * kPow10[1 - e] < 1) --e;
    }
    const int k = 15 - e;  // 0 to 18: 10^k ≥ 1 and 5^k within the table
    const auto bits = std::bit_cast<uint64_t>(ax);
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);  // ax is normal
    // ax·10^k lies in [10^14, 10^15), below 2^50, while M·5^k is at least 2^52: the shift is 3 to 48,
    // and the checks below only guard that.
    const int shift = 1075 - static_cast<int>(bits >> 52) - k;
    if (shift < 1 || shift > 63) return nullptr;
    const Wide p = Multiply(mantissa, kPow5[k]);
    const uint64_t low = p.lo & ((uint64_t{1} << shift) - 1);
    const uint64_t m = ((p.hi << (64 - shift)) | (p.lo >> shift)) + (low >= uint64_t{1} << (shift - 1));
    if (m < 100000000000000ull || m >= 1000000000000000ull) return nullptr;
    // The 16 digits of m with leading zeros, then zeros: d[0] is '0' as m < 10^15. For e ≥ 1,
    // ax ≥ 10^(e-1) makes m ≥ 10^14, so d[1] is the first significant digit and d[1..e] the
    // integer part.
    char d[32] = {};
    PutEightDigits(static_cast<uint32_t>(m / 100000000), d);
    PutEightDigits(static_cast<uint32_t>(m % 100000000), d + 8);
    // The fraction's digits are d[fraction..end), its trailing zeros left out.
    const int fraction = e >= 1 ? e + 1 : 1;
    const int end = std::max(16 - TrailingZeroDigits(d), fraction);
    // Copies of fixed length that run past the end (o has room) rather than loops whose varying
    // length costs mispredicted branches.
    if (e >= 1) {
        for (int i = 0; i < 16; ++i) o[i] = static_cast<CharT>(d[i + 1]);
        o[e] = '.';
        for (int i = 0; i < 16; ++i) o[e + 1 + i] = static_cast<CharT>(d[e + 1 + i]);
        return o + (end > fraction ? end : e);
    }
    o[0] = '0';
    o[1] = '.';
    o[2] = o[3] = o[4] = '0';  // the point is followed by -e zeros, at most three
    for (int i = 0; i < 16; ++i) o[2 - e + i] = static_cast<CharT>(d[i + 1]);
    return o + 1 - e + end;
}

template <class CharT>
CharT* PutChars(CharT* o, const char* s) {
    while (*s) *o++ = static_cast<CharT>(*s++);
    return o;
}

// Writes the general 15-digit form of x at o and returns the end. The decimal separator is always
// "." so that every written number reads back.
template <class CharT>
CharT* FormatFloat(double x, CharT* o) {
    if (std::isnan(x)) return PutChars(o, "NAN");
    if (std::isinf(x)) return PutChars(o, x < 0 ? "-INF" : "INF");
    if (x == 0) {
        *o++ = '0';
        return o;
    }
    if (x < 0) *o++ = '-';
    if (CharT* end = PutPlainDigits(std::fabs(x), o)) return end;
    // Very large and very small values, and those that round up to 10^15.
    Digits g;
    RoundTo15(std::fabs(x), g);
    int e = g.exp10 + 1;  // digits before the point in plain notation
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            *o++ = '0';
            *o++ = '.';
            for (int i = e; i < 0; ++i) *o++ = '0';
            for (int i = 0; i < g.n; ++i) *o++ = static_cast<CharT>(g.d[i]);
        } else {
            for (int i = 0; i < e; ++i) *o++ = static_cast<CharT>(i < g.n ? g.d[i] : '0');
            if (g.n > e) {
                *o++ = '.';
                for (int i = e; i < g.n; ++i) *o++ = static_cast<CharT>(g.d[i]);
            }
        }
        return o;
    }
    *o++ = static_cast<CharT>(g.d[0]);
    if (g.n > 1) {
        *o++ = '.';
        for (int i = 1; i < g.n; ++i) *o++ = static_cast<CharT>(g.d[i]);
    }
    *o++ = 'E';
    if (g.exp10 < 0) *o++ = '-';
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, std::abs(g.exp10));
    for (const char* p = buf; p != r.ptr; ++p) *o++ = static_cast<CharT>(*p);
    return o;
}

template <class CharT>
CharT* FormatInt(int32_t n, CharT* o) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    for (const char* p = buf; p != r.ptr; ++p) *o++ = static_cast<CharT>(*p);
    return o;
}

template <class CharT>
int32_t ReadInt(std::basic_string_view<CharT> s) {
    size_t i = SkipBlanks(s), n = s.size();
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i == n) return 0;

    bool hex = false;
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
        hex = true;
        i += 1;
    } else if (s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (hex) {
        if (i == n || n - i > 8) return 0;
        uint32_t v = 0;
        for (; i < n; ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return 0;
            v = v << 4 | static_cast<uint32_t>(d);
        }
        // The sign applies to the 32-bit signed value, wrapping: "-$80000000" is the minimum.
        return static_cast<int32_t>(neg ? 0u - v : v);
    }

    uint64_t v = 0;
    for (; i < n; ++i) {
        if (!IsDigit(s[i])) return 0;
        v = v * 10 + static_cast<uint64_t>(s[i] - '0');
        if (v > 2147483648ull) return 0;
    }
    if (!neg && v > 2147483647ull) return 0;
    return static_cast<int32_t>(neg ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
}

template <class CharT>
double ReadFloat(std::basic_string_view<CharT> s) {
    s.remove_prefix(SkipBlanks(s));
    double v = 0;
    const CharT* const end = s.data() + s.size();
    if (const CharT* plain = PlainDecimal(s.data(), end, v); plain && plain == end) return v;
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || ScanDecimal(s) != s.size()) return 0;
    if constexpr (std::is_same_v<CharT, char>) {
        return ParseDecimal(s.data(), s.data() + s.size(), neg);
    } else {
        // The grammar allows only ASCII, so narrowing each code unit is exact.
        char stackBuf[kFieldStackMax];
        std::string heapBuf;
        char* p = stackBuf;
        if (s.size() > sizeof stackBuf) {
            heapBuf.resize(s.size());
            p = heapBuf.data();
        }
        for (size_t i = 0; i < s.size(); ++i) p[i] = static_cast<char>(s[i]);
        return ParseDecimal(p, p + s.size(), neg);
    }
}

}  // namespace

int32_t IntOf(std::u16string_view s) { return ReadInt(s); }

int32_t IntOf(std::string_view s) { return ReadInt(s); }

std::u16string IntText(int32_t n) {
    char16_t buf[kNumberTextMax];
    return std::u16string(buf, FormatInt(n, buf));
}

void AppendIntText(std::u16string& out, int32_t n) {
    char16_t buf[kNumberTextMax];
    out.append(buf, FormatInt(n, buf));
}

void AppendIntText(std::string& out, int32_t n) {
    char buf[kNumberTextMax];
    out.append(buf, FormatInt(n, buf));
}

char* PutIntText(char* out, int32_t n) { return FormatInt(n, out); }

double FloatOf(std::u16string_view s) { return ReadFloat(s); }

double FloatOf(std::string_view s) { return ReadFloat(s); }

size_t PlainDecimalPrefix(std::string_view s, double& v) {
    const char* end = PlainDecimal(s.data(), s.data() + s.size(), v);
    return end ? static_cast<size_t>(end - s.data()) : 0;
}

std::u16string FloatText(double x) {
    char16_t buf[kNumberTextMax];
    return std::u16string(buf, FormatFloat(x, buf));
}

void AppendFloatText(std::u16string& out, double x) {
    char16_t buf[kNumberTextMax];
    out.append(buf, FormatFloat(x, buf));
}

void AppendFloatText(std::string& out, double x) {
    char buf[kNumberTextMax];
    out.append(buf, FormatFloat(x, buf));
}

char* PutFloatText(char* out, double x) { return FormatFloat(x, out); }

double PointDist(double x1, double y1, double x2, double y2) {
    long double dx = static_cast<long double>(x2) - x1;
    long double dy = static_cast<long double>(y2) - y1;
    return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

int32_t LenOf(std::u16string_view s) { return static_cast<int32_t>(s.size()); }

std::u16string CharAt(std::u16string_view s, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= s.size()) return {};
    return std::u16string(1, s[static_cast<size_t>(i)]);
}

int32_t TextPos(std::u16string_view sub, std::u16string_view s) {
    if (sub.empty() || s.empty()) return -1;
    size_t at = s.find(sub);
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

std::u16string TextFrom(std::u16string_view s, int32_t i) {
    if (i <= 0) return std::u16string(s);
    if (static_cast<size_t>(i) >= s.size()) return {};
    return std::u16string(s.substr(static_cast<size_t>(i)));
}

std::u16string TextMid(std::u16string_view s, int32_t i, int32_t n) {
    if (n < 0) return {};
    if (i < 0) i = 0;
    if (static_cast<size_t>(i) >= s.size()) return {};
    return std::u16string(s.substr(static_cast<size_t>(i), static_cast<size_t>(n)));
}

std::u16string StripSpaces(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (!IsSpaceUnit(c)) out.push_back(c);
    return out;
}

bool IsHalfWidth(std::u16string_view c) {
    // Ordinal comparison of texts against the range bounds: a text longer than one code unit lies
    // above a bound it starts with.
    auto within = [c](std::u16string_view lo, std::u16string_view hi) { return c >= lo && c <= hi; };
    return within(u" ", u"~") || within(u"\uFF61", u"\uFF9F");
}

int32_t SurrogateKind(std::u16string_view c) {
    if (c.empty()) return 0;
    if (c[0] >= 0xD800 && c[0] <= 0xDBFF) return 1;
    if (c[0] >= 0xDC00 && c[0] <= 0xDFFF) return 2;
    return 0;
}

bool FileExistsQuiet(const std::u16string& name) { return !name.empty() && platform::FileExists(name); }

bool DeleteFileQuiet(const std::u16string& name) {
    try {
        return !name.empty() && platform::RemoveFile(name);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool EscapePressed() { return platform::EscapeDown(); }

int32_t RGBValue(int32_t r, int32_t g, int32_t b) {
    uint32_t v =
        static_cast<uint32_t>(r) + static_cast<uint32_t>(g) * 256u + static_cast<uint32_t>(b) * 65536u;
    return static_cast<int32_t>(v);
}
