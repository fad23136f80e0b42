// FloatText against the oracle, the routine as it stood before it was made faster (NumberOracle.h):
// any bytes become doubles, and each must be written byte for byte as the oracle writes it, in all
// three forms (UTF-16, appended bytes, written in place).
// Each 8 bytes give one double: the low three bits pick a family, the seven bytes above them its
// member (the family of the bits as they are takes all eight):
//   0 the bits as they are               4 from 1e15 to 1e17, where the plain form ends
//   1 an exact half at the 16th digit    5 an integer near 2^53
//   2 a power of ten, 1e-330 to 1e310    6 a short decimal as typed, n / 10^k
//   3 a subnormal                        7 a power of two, 2^-1075 to 2^1024
// and 15 more members of the same family follow from those seven bytes. Each value is tried with
// its neighbours one unit either side, and with both signs, negative zero among them.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "MyFunc.h"
#include "NumberOracle.h"

namespace {

void Check(double x) {
    const std::string want = oracle::FloatText(x);
    const std::u16string text = FloatText(x);
    std::string appended = "x";
    AppendFloatText(appended, x);
    char room[kNumberTextRoom];
    const std::string placed(room, PutFloatText(room, x));
    if (std::u16string(want.begin(), want.end()) == text && appended == "x" + want && placed == want) return;
    std::fprintf(stderr, "float text: %a: oracle \"%s\", in place \"%s\", appended \"%s\"\n", x, want.c_str(),
                 placed.c_str(), appended.c_str() + 1);
    std::abort();
}

void CheckAround(double x) {
    for (const double v : {x, std::nextafter(x, -HUGE_VAL), std::nextafter(x, HUGE_VAL)}) {
        Check(v);
        Check(-v);
    }
}

uint64_t Mix(uint64_t& state) {  // splitmix64: the further members of a family
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double PowerOfTen(int p) {
    const std::string text = "1e" + std::to_string(p);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);  // beyond the range v stays 0
    return v;
}

// t / 2^q with t·5^q an odd 16-digit multiple of 5 (q from 1 to 22), or such a 16-digit integer
// or ten times one (q 0 and -1): the value lies exactly halfway between two 15-digit texts.
double ExactHalf(uint64_t r) {
    const int q = static_cast<int>(r % 24) - 1;
    r /= 24;
    if (q <= 0) {
        const uint64_t top = q == 0 ? uint64_t{1} << 53 : (uint64_t{1} << 53) / 5;
        const uint64_t d = 1000000000000005ull + 10 * (r % ((top - 1000000000000005ull) / 10));
        return static_cast<double>(q == 0 ? d : 10 * d);
    }
    uint64_t pow5 = 1;
    for (int i = 0; i < q; ++i) pow5 *= 5;
    const uint64_t lo = (1000000000000000ull + pow5 - 1) / pow5;
    const uint64_t hi = std::min<uint64_t>(9999999999999999ull / pow5, (uint64_t{1} << 53) - 1);
    uint64_t t = (lo + r % (hi - lo + 1)) | 1;
    if (t > hi) t -= 2;
    return std::ldexp(static_cast<double>(t), -q);
}

double Member(int family, uint64_t r) {
    switch (family) {
    case 0: return std::bit_cast<double>(r);
    case 1: return ExactHalf(r);
    case 2: return PowerOfTen(static_cast<int>(r % 641) - 330);
    case 3: return std::bit_cast<double>(r & ((uint64_t{1} << 52) - 1));
    case 4: return 1e15 + static_cast<double>(r % 99000000000000001ull) + static_cast<double>(r >> 60) / 16;
    case 5: return 9007199254740992.0 + static_cast<double>(static_cast<int64_t>(r % 8193) - 4096);
    case 6: {
        static const double kScale[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7};
        return static_cast<double>(static_cast<int64_t>(r % 2000000001) - 1000000000) / kScale[(r >> 40) % 8];
    }
    default: return std::ldexp(1.0, static_cast<int>(r % 2100) - 1075);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(0.0);
    Check(-0.0);
    Check(std::numeric_limits<double>::quiet_NaN());
    Check(std::numeric_limits<double>::infinity());
    Check(-std::numeric_limits<double>::infinity());
    for (size_t at = 0; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, data + at, 8);
        const int family = static_cast<int>(word & 7);
        uint64_t r = word >> 8;
        CheckAround(Member(family, family == 0 ? word : r));
        for (int i = 0; i < 15; ++i) CheckAround(Member(family, Mix(r)));
    }
    return 0;
}
