// Writing the command file: the bulk output of a store built in memory plus SaveTempFile, and
// S_EntAllp against S_EntAll on a store full of curves.
//
//   bench_write [benchmark flags]       the benchmarks below
//   bench_write --once PATH [--utf8]    builds the 1,000,000-entity store, then times one S_Init,
//                                       S_EntAll and SaveTempFile(PATH) and prints the wall-clock
//                                       and processor milliseconds (for bench/write_vs_iconv.sh)
//
// Goals: writing the 1,000,000-entity store takes at most twice `iconv -f UTF-16LE -t CP932` over
// a file of the same text (write_vs_iconv.sh); S_EntAllp takes at most 1.5 times S_EntAll.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "Growth.h"
#include "JwwGaibu.h"
#include "Platform.h"

namespace {

double Coord(int i, int k) {
    return static_cast<double>((static_cast<long long>(i) * 7919 + k * 104729) % 2000000) / 100.0 - 10000.0 +
           k / 3.0;
}

TJwwEntAttr Attr(int i) {
    return TJwwEntAttr{0, i / 5000 % 16, i / 500 % 16, 1 + i / 7 % 9, 1 + i / 50 % 3, 0, i % 97 == 0 ? 1 : 0};
}

// A repeating mix of what a drawing holds, 20 entities a round: lines, line solids, circles, an
// arc, texts (one Japanese), a point, a 4-point solid and a dimension; attributes change in runs.
void BuildMix(TJGdata& d, int entities) {
    d.DataInit();
    d.WidF = true;
    for (int r = 0; r < entities / 20; ++r) {
        const int i = r * 20;
        for (int k = 0; k < 8; ++k) {
            TJwwEntLine& l = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
            l = TJwwEntLine{Attr(i + k), 0, Coord(i, k), Coord(i, k + 1), Coord(i, k + 2), Coord(i, k + 3)};
        }
        for (int k = 0; k < 3; ++k) {
            TJwwEntSld2& s = AddEntity(d, ykSolid2, d.EntSld2, d.EntSld2N);
            s = TJwwEntSld2{Attr(i + 8),     (i * 37 + k) % 16777216, Coord(i, k),
                            Coord(i, k + 4), Coord(i, k + 5),         Coord(i, k + 6)};
            if (k == 1) s.att.Col = 10;
        }
        for (int k = 0; k < 2; ++k) {
            TJwwEntCircle& c = AddEntity(d, ykCircle, d.EntCirc, d.EntCircN);
            c = TJwwEntCircle{Attr(i + 11), Coord(i, k + 7), Coord(i, k + 8), 12.5 + k};
        }
        TJwwEntArc& a = AddEntity(d, ykArc, d.EntArc, d.EntArcN);
        a = TJwwEntArc{Attr(i + 13), Coord(i, 9), Coord(i, 10), 25, 0, Coord(i, 11) / 100, 1, 0};
        TJwwEntText& t = AddEntity(d, ykText, d.EntText, d.EntTextN);
        t = TJwwEntText{Attr(i + 14),
                        0,
                        0,
                        2,
                        3,
                        3,
                        0,
                        Coord(i, 12),
                        Coord(i, 13),
                        1,
                        0,
                        u"<ＭＳ ゴシック>",
                        u"平面図 第１工区 " + std::u16string(1, static_cast<char16_t>(u'0' + r % 10))};
        TJwwEntText& u = AddEntity(d, ykText, d.EntText, d.EntTextN);
        u = TJwwEntText{Attr(i + 15),
                        2,
                        4,
                        0,
                        2.5,
                        2.5,
                        0.5,
                        Coord(i, 14),
                        Coord(i, 15),
                        0.5,
                        0.866025403784439,
                        u"<ＭＳ ゴシック>",
                        u"GL+1250"};
        TJwwEntPnt& p = AddEntity(d, ykPoint, d.EntPnt, d.EntPntN);
        p = TJwwEntPnt{Attr(i + 16), Coord(i, 16), Coord(i, 17)};
        TJwwEntSld4& q = AddEntity(d, ykSolid4, d.EntSld4, d.EntSld4N);
        q = TJwwEntSld4{Attr(i + 17), 0, 0, 0, 10, 0, 10, 10, 0, 10};
        TJwwEntDim& m = AddEntity(d, ykDim, d.EntDim, d.EntDimN);
        m.att = Attr(i + 18);
        m.lin = TJwwEntLine{Attr(i + 18), 0, Coord(i, 18), 0, Coord(i, 18) + 1250, 0};
        m.txt = TJwwEntText{Attr(i + 18), 2, 0, 1, 3, 3, 0, Coord(i, 18), 5, 1, 0, u"<ＭＳ ゴシック>", u""};
        TJwwEntLine& z = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
        z = TJwwEntLine{Attr(i + 19), 0, Coord(i, 19), Coord(i, 20), Coord(i, 21), Coord(i, 22)};
    }
    d.S_Init();
}

// 100,000 curves of three lines each, shuffled among 100,000 points, circles and texts. Each curve
// has its own attributes, or (uniform) every entity has the same: then S_EntAll writes one line
// an entity, and S_EntAllp adds "pl" and "#" to each curve.
void BuildCurves(TJGdata& d, bool uniform) {
    d.DataInit();
    const int curves = 100000;
    auto attr = [uniform](int i) { return uniform ? TJwwEntAttr{0, 0, 0, 1, 1, 0, 0} : Attr(i); };
    for (int c = 0; c < curves; ++c)
        for (int k = 0; k < 3; ++k) {
            TJwwEntLine& l = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
            l = TJwwEntLine{attr(c), c + 1, Coord(c, k), Coord(c, k + 1), Coord(c, k + 1), Coord(c, k + 2)};
        }
    for (int i = 0; i < curves; ++i) {
        switch (i % 3) {
        case 0:
            AddEntity(d, ykPoint, d.EntPnt, d.EntPntN) = TJwwEntPnt{attr(i), Coord(i, 1), Coord(i, 2)};
            break;
        case 1:
            AddEntity(d, ykCircle, d.EntCirc, d.EntCircN) =
                TJwwEntCircle{attr(i), Coord(i, 3), Coord(i, 4), 5};
            break;
        default:
            AddEntity(d, ykText, d.EntText, d.EntTextN) =
                TJwwEntText{attr(i), 0, 0, 2, 3, 3, 0, Coord(i, 5), Coord(i, 6), 1, 0, u"<A>", u"text"};
        }
    }
    std::mt19937 rng(4);
    std::shuffle(d.EntNo.begin(), d.EntNo.begin() + d.EntN, rng);
    d.S_Init();
}

std::u16string OutputPath() {
    return (std::filesystem::temp_directory_path() / "m264_bench_write.txt").u16string();
}

TJGdata& MixStore() {
    static TJGdata* d = [] {
        auto* s = new TJGdata;
        BuildMix(*s, 1000000);
        return s;
    }();
    return *d;
}

TJGdata& CurveStore(bool uniform) {
    static TJGdata* d[2] = {};
    if (!d[uniform]) {
        d[uniform] = new TJGdata;
        BuildCurves(*d[uniform], uniform);
    }
    return *d[uniform];
}

void BM_WriteMillion(benchmark::State& state) {
    TJGdata& d = MixStore();
    d.MojiCode = state.range(0) != 0;
    const std::u16string path = OutputPath();
    for (auto _ : state) {
        state.PauseTiming();
        d.StopJwwGaibu();
        state.ResumeTiming();
        d.S_Init();
        d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        d.SaveTempFile(path);
    }
    state.counters["lines"] = d.t_MemN;
    std::error_code ec;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path, ec)));
}
BENCHMARK(BM_WriteMillion)->ArgName("utf8")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvesEntAll(benchmark::State& state) {
    TJGdata& d = CurveStore(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        d.StopJwwGaibu();
        state.ResumeTiming();
        d.S_Init();
        d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    state.counters["lines"] = d.t_MemN;
}
BENCHMARK(BM_CurvesEntAll)->ArgName("uniform")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurvesEntAllp(benchmark::State& state) {
    TJGdata& d = CurveStore(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        d.StopJwwGaibu();
        state.ResumeTiming();
        d.S_Init();
        d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    }
    state.counters["lines"] = d.t_MemN;
}
BENCHMARK(BM_CurvesEntAllp)->ArgName("uniform")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int Once(const char* path, bool utf8) {
    TJGdata& d = MixStore();
    d.MojiCode = utf8;
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    d.S_Init();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    d.SaveTempFile(platform::FromUtf8(path));
    const std::clock_t c1 = std::clock();
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("%.1f %.1f\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
                1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--once") == 0)
        return Once(argv[2], argc >= 4 && std::strcmp(argv[3], "--utf8") == 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
