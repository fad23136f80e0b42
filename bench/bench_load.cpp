// Loading selection files into a store (OpenTempFile): decoding, line splitting, records.
//
//   bench_load [benchmark flags]             files of 10,000 and 100,000 entities, CP932 and UTF-8
//   bench_load --file=PATH [benchmark flags]  the file PATH (e.g. one written by gen_selection)
//   bench_load --once PATH                    loads PATH once and prints the entity count: a single
//                                             load for hyperfine and /usr/bin/time
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "TextFile.h"

namespace {

// For i = 0, k = 1 this is 104729 / 100 - 10000 + 1/3, about -8952.3767. A k divisible by 3 adds a
// whole number, so two decimals remain; other k give long fractions. With at most 100,000 entities
// i stays below 10,000, which keeps the int products in range.
std::u16string Num(int i, int k) {
    return FloatText((i * 7919 + k * 104729) % 2000000 / 100.0 - 10000.0 + k / 3.0);
}

// A repeating mix of what a selection holds: attribute records, lines, line solids, arcs, Japanese
// texts, curves and dimensions. Every round adds ten entities.
std::vector<std::u16string> MixLines(int entities) {
    std::vector<std::u16string> out = {u"hk 0", u"hzs 841 594", u"lg0", u"ly0"};
    // Integer division drops a remainder, so a count that is not a multiple of ten yields fewer
    // entities than asked for.
    for (int i = 0; i < entities / 10; ++i) {
        const std::u16string p = Num(i, 1) + u" " + Num(i, 2) + u" " + Num(i, 3) + u" " + Num(i, 4);
        out.push_back(u"lc" + IntText(1 + i % 9));
        out.push_back(p);
        out.push_back(u"sl " + p);
        out.push_back(u"sl " + p);
        out.push_back(u"lc10 " + IntText(i * 37 % 16777216));
        out.push_back(u"sl " + p);
        out.push_back(u"sl " + p + u" " + Num(i, 5) + u" " + Num(i, 6));
        out.push_back(u"ci " + Num(i, 7) + u" " + Num(i, 8) + u" 12.5 0 " + Num(i, 9) + u" 1 0");
        out.push_back(u"ch " + p + u" \"平面図 第１工区 " + IntText(i));
        // The seven records above the curve that draw something bring seven entities; the two
        // lines between "pl" and "#" add two, and "msg" with its line and text adds one dimension,
        // which makes ten.
        out.insert(out.end(), {u"pl", p, p, u"#", u"msg", p, u"cs " + p + u" \"1250"});
    }
    return out;
}

// Count and encoding are both in the name, so the generated files do not overwrite each other.
// Returns an empty path when saving fails.
std::string MakeFile(int entities, bool utf8) {
    const std::string path = "bench_load_" + std::to_string(entities) + (utf8 ? "_utf8" : "_ansi") + ".txt";
    const std::vector<std::u16string> lines = MixLines(entities);
    if (!text::SaveLines(platform::FromUtf8(path), lines.data(), lines.size(), utf8)) return {};
    return path;
}

long long FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void BM_Load(benchmark::State& state, const std::string& path) {
    const std::u16string p = platform::FromUtf8(path);
    int32_t entities = 0;
    for (auto _ : state) {
        // A fresh store for each iteration keeps entities from piling up; its construction and
        // destruction are therefore part of the measured time.
        TJGdata d;
        if (!d.OpenTempFile(p)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        entities = d.EntN;
        benchmark::DoNotOptimize(d.EntNo.data());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
    state.counters["entities"] = entities;
    // kIsRate divides the total by the elapsed time, so the total must cover all iterations:
    // 10,000 entities over 50 iterations count as 500,000.
    state.counters["entities/s"] = benchmark::Counter(
        static_cast<double>(entities) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        TJGdata d;
        if (!d.OpenTempFile(platform::FromUtf8(argv[2]))) {
            std::fprintf(stderr, "bench_load: cannot open %s\n", argv[2]);
            return 2;
        }
        std::printf("%d entities\n", d.EntN);
        return 0;
    }

    std::vector<std::string> made;
    // "--file=" is this program's own flag, so it is kept from the benchmark library; everything
    // else, including the program name in argv[0], is passed on.
    std::vector<char*> rest;
    std::string file;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--file=", 7) == 0)
            file = argv[i] + 7;
        else
            rest.push_back(argv[i]);
    }
    if (!file.empty()) {
        benchmark::RegisterBenchmark("BM_Load/file", BM_Load, file)->Unit(benchmark::kMillisecond);
    } else {
        for (int n : {10000, 100000})
            for (bool utf8 : {false, true}) {
                // The files are written at registration, before the library reads its flags, so a
                // benchmark filter does not stop them from being made.
                made.push_back(MakeFile(n, utf8));
                const std::string name = "BM_Load/" + std::to_string(n) + (utf8 ? "/utf8" : "/ansi");
                // RegisterBenchmark stores its own copy of the path, so later growth of made
                // cannot leave it dangling.
                benchmark::RegisterBenchmark(name.c_str(), BM_Load, made.back())
                    ->Unit(benchmark::kMillisecond);
            }
    }
    int rc = static_cast<int>(rest.size());
    benchmark::Initialize(&rc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Only generated files are in made; a file named with --file= is left alone. This has to wait
    // until the benchmarks have run, since they reopen the files.
    for (const std::string& path : made) std::remove(path.c_str());
    return 0;
}
