// The entity stream carries any selection file whole: arbitrary bytes are loaded as a selection
// file (store A), A is written as the stream that `jgdata entities` writes, and the stream is built
// into store B as `jgdata build` builds it. B must be A, and the command file of B must be the
// command file of A, byte for byte, for the bulk output plain and with polylines and replacements;
// A as the stream carries it, that is (AsTheStreamCarriesIt).
// A text of A that the command file's encoding cannot carry is written as rewrite writes it ("?" in
// the ANSI code page) and noted; the build notes such texts exactly when A holds one among those a
// command carries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "EntityStream.h"
#include "JsonOut.h"
#include "JwwGaibu.h"
#include "Platform.h"
#include "Rules.h"
#include "SameStore.h"
#include "Scratch.h"
#include "StreamBuild.h"
#include "TestFiles.h"
#include "TestSeams.h"
#include "TextFile.h"
#include "Utf8.h"
#include "Visit.h"

namespace {

std::filesystem::path g_in, g_stream, g_a, g_b;

bool NoEscape() { return false; }

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "stream round trip: %s\n", what);
    std::abort();
}

std::string StreamOf(const TJGdata& d, text::Encoding encoding) {
    std::FILE* f = std::fopen(g_stream.string().c_str(), "wb");
    if (!f) Fail("cannot write the scratch stream");
    {
        JsonOut out(f);
        WriteEntityStream(d, encoding, out);
    }
    std::fclose(f);
    return ReadBytes(g_stream).value_or("");
}

// What the stream leaves out of A because it cannot reach a command file: a text of a kind of 1-10
// takes its size, spacing and colour from the drawing's entry; a dimension's line and label lie on
// the dimension's layer and take its flags, and the label its line type and width; no entity keeps
// the indexed point announced before it. The styles and layers differ from the stored ones only
// where the selection file sets its text kinds after its texts, which the CAD program never writes
// (robustness.md).
void AsTheStreamCarriesIt(TJGdata& a) {
    const auto style = [&a](TJwwEntText& t) {
        if (rules::NamedTextKind(t.cn)) rules::SizeFromKind(t, a, {});
    };
    for (int32_t i = 0; i < a.EntTextN; ++i) style(a.EntText[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < a.EntDimN; ++i) {
        TJwwEntDim& e = a.EntDim[static_cast<size_t>(i)];
        style(e.txt);
        for (TJwwEntAttr* part : {&e.lin.att, &e.txt.att}) {
            part->LGrp = e.att.LGrp;
            part->Lay = e.att.Lay;
            part->Attr = e.att.Attr;
            part->IPNo = 0;
        }
        e.txt.att.Ltp = e.att.Ltp;
        e.txt.att.Wid = e.att.Wid;
    }
    ForEachEntityKind([&a](auto kind) {
        for (auto& r : a.*kEntityArrayOf<decltype(kind)::value>.records) r.att.IPNo = 0;
    });
}

// Whether one of the texts that commands carry (a text's string and font, a dimension's, the
// current font) is one that the command file of d cannot: a lone surrogate in UTF-8, in the ANSI
// code page a character its conversion does not give back.
bool SomeTextUncarried(const TJGdata& d) {
    const bool ansi = !d.MojiCode && !platform::AnsiIsUtf8();
    const auto uncarried = [ansi](const std::u16string& s) {
        if (ansi) return text::DecodeAnsi(text::EncodeAnsi(s)) != s;
        for (size_t i = 0; i < s.size();)
            if (platform::IsSurrogate(platform::NextCodePoint(s, i))) return true;
        return false;
    };
    bool found = uncarried(d.CurFont);
    for (int32_t i = 0; i < d.EntTextN; ++i)
        found = found || uncarried(d.EntText[static_cast<size_t>(i)].st) ||
                uncarried(d.EntText[static_cast<size_t>(i)].fo);
    for (int32_t i = 0; i < d.EntDimN; ++i)
        found = found || uncarried(d.EntDim[static_cast<size_t>(i)].txt.st) ||
                uncarried(d.EntDim[static_cast<size_t>(i)].txt.fo);
    return found;
}

// The command file of a store, by the bulk output: plain, or with polylines and every replacement.
std::string CommandFile(TJGdata& d, bool polylines, const std::filesystem::path& path) {
    d.t_MemN = 0;
    d.S_Init();
    if (polylines)
        d.S_EntAllp(3, 5, 10, 2, 3, 2, 4, 255);
    else
        d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (!d.WriteCommandFile(path.u16string())) Fail("cannot write a command file");
    return ReadBytes(path).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifndef _WIN32
    setenv("M264_ANSI_CODEPAGE", "CP932", 1);
#endif
    platform::SetEscapeProbe(NoEscape);
    g_in = ScratchFile("selection.txt");
    g_stream = ScratchFile("stream.jsonl");
    g_a = ScratchFile("a.txt");
    g_b = ScratchFile("b.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!WriteBytes(g_in, bytes)) Fail("cannot write the selection file");
    TJGdata a;
    if (!a.OpenTempFile(g_in.u16string())) Fail("the selection file did not load");
    size_t mark = 0;
    const std::string stream = StreamOf(a, text::EncodingOfMark(bytes, mark));
    AsTheStreamCarriesIt(a);
    TJGdata b;
    StreamFault fault;
    StreamNotes notes;
    if (!BuildFromText(stream, b, std::nullopt, fault, &notes, 1)) {
        std::fprintf(stderr, "%lld:%zu: %s\n", static_cast<long long>(fault.line), fault.column,
                     fault.what.c_str());
        Fail("the stream of a selection file was refused");
    }
    if ((notes.uncarried > 0) != SomeTextUncarried(a))
        Fail("the notes of texts the command file cannot carry");
    if (!notes.drawingLine) Fail("no drawing line noted");
    b.EntSunLine = a.EntSunLine;
    if (const std::string d = StoreDifference(a, b); !d.empty()) {
        std::fprintf(stderr, "differs at %s\n", d.c_str());
        Fail("the stream built another store");
    }
    for (const bool polylines : {false, true})
        if (CommandFile(a, polylines, g_a) != CommandFile(b, polylines, g_b)) Fail("another command file");
    std::error_code ec;
    for (const auto& p : {g_in, g_stream, g_a, g_b}) std::filesystem::remove(p, ec);
    return 0;
}
