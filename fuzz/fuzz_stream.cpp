// Arbitrary bytes as an entity stream into jgdata build's reader (BuildFromText). Nothing may crash
// or hang, and:
// 1. A refused stream names one fault: a line within the stream, a column from 1 within that line
//    (or just past its end), and a message of one line.
// 2. The stream read in two halves, with a helper thread or without one, gives what one reading
//    gives: the same fault, or the same store and the same notes.
// 3. Every line is read alike by the plain route and the parser alone (JsonLine): the same verdict
//    and fault, or the same values.
// 4. A built store keeps the store's invariants, and its own stream builds it again; so does that
//    stream spaced as Python's json.dumps spaces it, whose lines the plain route takes wherever it
//    takes the compact ones, reading the same values (3).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "EntityStream.h"
#include "JsonLine.h"
#include "JsonOut.h"
#include "JwwGaibu.h"
#include "PythonSpacing.h"
#include "SameStore.h"
#include "Scratch.h"
#include "Seams.h"
#include "StreamBuild.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "Visit.h"

namespace {

std::filesystem::path g_stream;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "stream: %s\n", what);
    std::abort();
}

bool SameFault(const StreamFault& a, const StreamFault& b) {
    return a.line == b.line && a.column == b.column && a.what == b.what;
}

struct Result {
    bool ok;
    StreamFault fault;
    StreamNotes notes;
};

Result Build(std::string_view stream, TJGdata& d, size_t splitFrom) {
    Result r;
    r.ok = BuildFromText(stream, d, std::nullopt, r.fault, &r.notes, splitFrom);
    return r;
}

bool SameNotes(const StreamNotes& a, const StreamNotes& b) {
    if (a.uncarried != b.uncarried || a.drawingLine != b.drawingLine || a.texts.size() != b.texts.size())
        return false;
    for (size_t i = 0; i < a.texts.size(); ++i)
        if (!SameFault(a.texts[i], b.texts[i])) return false;
    return true;
}

// The line of the stream numbered `line` from 1, as BuildFromText splits it.
std::string_view LineOf(std::string_view stream, int64_t line) {
    for (int64_t k = 1; k < line; ++k) {
        const size_t end = stream.find('\n');
        if (end == std::string_view::npos) return {};
        stream.remove_prefix(end + 1);
    }
    return stream.substr(0, stream.find('\n'));
}

void CheckFault(std::string_view stream, const StreamFault& f) {
    if (f.line < 1 || f.column < 1 || f.what.empty() || f.what.find('\n') != std::string::npos) Fail("fault");
    if (f.column > LineOf(stream, f.line).size() + 1) Fail("fault past its line");
}

void CheckLines(std::string_view stream) {
    JsonLine any, parser;
    while (!stream.empty()) {
        const size_t end = stream.find('\n');
        const std::string_view line = stream.substr(0, end);
        stream.remove_prefix(end == std::string_view::npos ? stream.size() : end + 1);
        const bool a = any.Parse(line), b = parser.Parse(line, JsonLine::Route::ParserOnly);
        if (a != b) Fail("the routes disagree on a line");
        if (!a) {
            if (any.Fault() != parser.Fault() || any.FaultColumn() != parser.FaultColumn())
                Fail("faults differ");
            continue;
        }
        if (any.Values() != parser.Values()) Fail("value counts differ");
        for (uint32_t v = 0; v < any.Values(); ++v) {
            const JsonLine::Value &x = any.At(v), &y = parser.At(v);
            if (x.type != y.type || x.boolean != y.boolean || x.integer != y.integer || x.count != y.count ||
                std::memcmp(&x.number, &y.number, sizeof x.number) != 0)
                Fail("values differ");
            if (x.type == JsonLine::Type::String && any.Utf16(v) != parser.Utf16(v))
                Fail("texts differ");
            for (uint32_t m = 0; x.type >= JsonLine::Type::Object && m < x.count; ++m) {
                const JsonLine::Member &p = any.MemberAt(x.first + m), &q = parser.MemberAt(y.first + m);
                if (p.value != q.value) Fail("members differ");
                if (x.type == JsonLine::Type::Object && p.key != q.key)
                    Fail("keys differ");
            }
        }
    }
}

void CheckStore(const TJGdata& d) {
    if (d.EntNo.size() != (static_cast<size_t>(d.EntN) + 999) / 1000 * 1000) Fail("order list growth");
    if (d.IPoints.size() != 100 || d.IPoints[0].flg || d.LGrpName.size() != 16 || d.LayName.size() != 256)
        Fail("tables");
    int32_t seen[ykSolidG + 1] = {};
    for (int32_t i = 0; i < d.EntN; ++i) {
        const TJwwEntNo& e = d.EntNo[static_cast<size_t>(i)];
        if (!VisitEntity(d, e, [](const auto&) {}) || e.no != seen[e.yn]++) Fail("order list");
    }
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<k>;
        if (seen[k] != d.*a.count || static_cast<size_t>(d.*a.count) > (d.*a.records).size()) Fail("counts");
        if ((d.*a.records).size() != (static_cast<size_t>(d.*a.count) + 999) / 1000 * 1000) Fail("growth");
    });
}

// The stream of d, written as entities writes it.
std::string StreamOf(const TJGdata& d) {
    std::FILE* f = std::fopen(g_stream.string().c_str(), "wb");
    if (!f) Fail("cannot write the scratch stream");
    {
        JsonOut out(f);
        WriteEntityStream(d, d.MojiCode ? text::Encoding::Utf8 : text::Encoding::Ansi, out);
    }
    std::fclose(f);
    return ReadBytes(g_stream).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The same code page on every machine: CP932 here; Windows has its active code page, 932 under
    // the tests' Wine.
#ifndef _WIN32
    setenv("M264_ANSI_CODEPAGE", "CP932", 1);
#endif
    g_stream = ScratchFile("stream.jsonl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    TJGdata whole;
    const Result one = Build(stream, whole, SIZE_MAX);
    if (!one.ok) CheckFault(stream, one.fault);
    for (const auto helpers : {platform::HelperThreads::On, platform::HelperThreads::Off}) {
        const HelpersFor mode(helpers);
        TJGdata halves;
        const Result two = Build(stream, halves, 1);
        if (two.ok != one.ok) Fail("two halves and one reading disagree");
        if (!one.ok && !SameFault(one.fault, two.fault)) Fail("two halves name another fault");
        if (one.ok && !StoreDifference(whole, halves).empty()) Fail("two halves build another store");
        if (one.ok && !SameNotes(one.notes, two.notes)) Fail("two halves note other things");
    }
    CheckLines(stream);
    if (one.ok) {
        CheckStore(whole);
        TJGdata again;
        const std::string written = StreamOf(whole);
        const Result back = Build(written, again, SIZE_MAX);
        if (!back.ok) {
            std::fprintf(stderr, "%lld:%zu: %s\n", static_cast<long long>(back.fault.line), back.fault.column,
                         back.fault.what.c_str());
            Fail("the built store's own stream is refused");
        }
        again.EntSunLine = whole.EntSunLine;
        if (const std::string d = StoreDifference(whole, again); !d.empty()) {
            std::fprintf(stderr, "differs at %s\n", d.c_str());
            Fail("the built store's own stream builds another store");
        }
        std::string spaced;
        JsonLine compact, python;
        for (std::string_view rest = written; !rest.empty();) {
            const std::string_view line = rest.substr(0, rest.find('\n'));
            rest.remove_prefix(std::min(rest.size(), line.size() + 1));
            const std::string s = PythonSpaced(line);
            if (compact.Parse(line) && python.Parse(s) && compact.TookPlainRoute() &&
                !python.TookPlainRoute())
                Fail("the plain route leaves a spaced line that it takes compact");
            spaced += s + "\n";
        }
        CheckLines(spaced);
        TJGdata fromSpaced;
        if (!Build(spaced, fromSpaced, SIZE_MAX).ok) Fail("the spaced stream is refused");
        fromSpaced.EntSunLine = whole.EntSunLine;
        if (!StoreDifference(whole, fromSpaced).empty()) Fail("the spaced stream builds another store");
    }
    std::error_code ec;
    std::filesystem::remove(g_stream, ec);
    return 0;
}
