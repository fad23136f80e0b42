// The number conversions that run for every field of every file, against the C library's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"

namespace {

// Coordinates as drawings hold them: short decimals, integers and a few long ones.
std::vector<double> TypedCoordinates() {
    // A fixed seed, and % in place of a library distribution, give the same values on every run
    // and standard library.
    std::mt19937_64 gen(7);
    std::vector<double> v;
    for (int i = 0; i < 4096; ++i) {
        // The cast to a signed type comes before the subtraction: in unsigned arithmetic a
        // remainder of 0 would wrap to a huge number instead of giving -1000000. The range is
        // -1000000 to 1000000, both included.
        double base = static_cast<double>(static_cast<int64_t>(gen() % 2000001) - 1000000);
        // Each of the eight cases supplies 512 of the 4096 values, interleaved so that
        // neighbouring iterations convert different shapes. A base of 123456 becomes 123.456 in
        // case 1 and 1.23456 in the default case.
        switch (i % 8) {
        case 0: v.push_back(base); break;
        case 1: v.push_back(base / 1000); break;
        case 2: v.push_back(base / 100); break;
        case 3: v.push_back(-0.5); break;
        case 4: v.push_back(1234567.89012); break;
        case 5: v.push_back(base / 10); break;
        case 6: v.push_back(static_cast<double>(gen() % 1000)); break;
        default: v.push_back(base / 100000); break;
        }
    }
    return v;
}

// Coordinates computed by program (rotations, divisions): full 17-digit doubles.
std::vector<double> ComputedCoordinates() {
    std::mt19937_64 gen(11);
    std::vector<double> v;
    for (int i = 0; i < 4096; ++i) {
        // Division by 7 leaves an endless fraction unless the remainder is a multiple of 7. The
        // cosine below runs over 0 to 4.095 radians, so it turns negative from i = 1571 on and
        // both signs occur.
        double r = static_cast<double>(gen() % 100000) / 7.0;
        v.push_back(r * std::cos(static_cast<double>(i) * 0.001));
    }
    return v;
}

// Both tables are built on the first call and live until the program ends, so the returned
// reference stays valid. Callers fetch it before their timing loop, which keeps the building out
// of the measurement.
const std::vector<double>& Values(int mix) {
    static const std::vector<double> typed = TypedCoordinates(), computed = ComputedCoordinates();
    return mix == 0 ? typed : computed;
}

void BM_FloatText(benchmark::State& state) {
    const auto& v = Values(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        // The mask works as a cheap modulo because the table holds 4096 values, a power of two: i
        // = 4096 reads element 0 again. Changing the table size means changing every such mask.
        std::u16string s = FloatText(v[i++ & 4095]);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}

// Into UTF-16 text, and as the byte form the writer uses for lines that are all ASCII.
template <class Text>
void BM_AppendFloatText(benchmark::State& state) {
    const auto& v = Values(static_cast<int>(state.range(0)));
    Text out;
    // The buffer is reserved once, and clear() below keeps its capacity, so text of up to 64 units
    // is appended without allocation. BM_FloatText, in contrast, gets a new string in each
    // iteration.
    out.reserve(64);
    size_t i = 0;
    for (auto _ : state) {
        out.clear();
        AppendFloatText(out, v[i++ & 4095]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Snprintf15G(benchmark::State& state) {
    const auto& v = Values(static_cast<int>(state.range(0)));
    char buf[40];
    size_t i = 0;
    for (auto _ : state) {
        // At 15 significant digits the longest finite result, such as -1.23456789012345E-100, has
        // 22 characters, well within the 40 bytes.
        int n = std::snprintf(buf, sizeof buf, "%.15G", v[i++ & 4095]);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(state.iterations());
}

// Fields as a selection file holds them.
struct Fields {
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
};

// The narrow field is copied unit by unit from the wide one, which works because number text is
// ASCII. Equal indices thus hold equal text, and the wide, byte and C library benchmarks parse the
// same input.
const Fields& FloatFields(int mix) {
    static const auto make = [](const std::vector<double>& v) {
        Fields f;
        for (double x : v) {
            f.wide.push_back(FloatText(x));
            f.narrow.emplace_back(f.wide.back().begin(), f.wide.back().end());
        }
        return f;
    };
    static const Fields typed = make(Values(0)), computed = make(Values(1));
    return mix == 0 ? typed : computed;
}

const Fields& IntFields() {
    static const Fields f = [] {
        Fields r;
        std::mt19937_64 gen(3);
        for (int i = 0; i < 4096; ++i) {
            // Odd positions get 0 to 19 and even ones 0 to 99999, so short and longer numbers
            // alternate; none is negative.
            r.wide.push_back(IntText(static_cast<int32_t>(gen() % (i % 2 ? 20 : 100000))));
            r.narrow.emplace_back(r.wide.back().begin(), r.wide.back().end());
        }
        return r;
    }();
    return f;
}

void BM_FloatOf(benchmark::State& state) {
    const auto& f = FloatFields(static_cast<int>(state.range(0)));
    size_t i = 0;
    // DoNotOptimize makes the result count as used; otherwise the compiler could drop a conversion
    // whose value goes nowhere.
    for (auto _ : state) benchmark::DoNotOptimize(FloatOf(f.wide[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}

void BM_FloatOfBytes(benchmark::State& state) {
    const auto& f = FloatFields(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FloatOf(std::string_view(f.narrow[i++ & 4095])));
    state.SetItemsProcessed(state.iterations());
}

void BM_Strtod(benchmark::State& state) {
    const auto& f = FloatFields(static_cast<int>(state.range(0)));
    size_t i = 0;
    // strtod needs a terminating null, which c_str() supplies; the null second argument means the
    // end position is not wanted.
    for (auto _ : state) benchmark::DoNotOptimize(std::strtod(f.narrow[i++ & 4095].c_str(), nullptr));
    state.SetItemsProcessed(state.iterations());
}

void BM_IntOf(benchmark::State& state) {
    const auto& f = IntFields();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(IntOf(f.wide[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}

void BM_IntOfBytes(benchmark::State& state) {
    const auto& f = IntFields();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(IntOf(std::string_view(f.narrow[i++ & 4095])));
    state.SetItemsProcessed(state.iterations());
}

void BM_Strtol(benchmark::State& state) {
    const auto& f = IntFields();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::strtol(f.narrow[i++ & 4095].c_str(), nullptr, 10));
    state.SetItemsProcessed(state.iterations());
}

// Argument 0: typed coordinates; 1: computed coordinates.
BENCHMARK(BM_FloatText)->ArgName("computed")->Arg(0)->Arg(1);
BENCHMARK(BM_AppendFloatText<std::u16string>)->ArgName("computed")->Arg(0)->Arg(1);
BENCHMARK(BM_AppendFloatText<std::string>)->ArgName("computed")->Arg(0)->Arg(1);
BENCHMARK(BM_Snprintf15G)->ArgName("computed")->Arg(0)->Arg(1);
BENCHMARK(BM_FloatOf)->ArgName("computed")->Arg(0)->Arg(1);
BENCHMARK(BM_FloatOfBytes)->ArgName("computed")->Arg(0)->Arg(1);
BENCHMARK(BM_Strtod)->ArgName("computed")->Arg(0)->Arg(1);
// The integer benchmarks take no argument because there is just one table of integer fields.
BENCHMARK(BM_IntOf);
BENCHMARK(BM_IntOfBytes);
BENCHMARK(BM_Strtol);

}  // namespace

// This macro defines main, so it must stand outside the unnamed namespace, where main would not be
// the program's entry point.
BENCHMARK_MAIN();
