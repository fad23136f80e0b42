// Arbitrary bytes into the selection-file reader: once as a file through OpenTempFile (byte-order
// marks, code pages, line ends), once as UTF-16 code units straight into ReadTempLine. After each
// load the store's invariants must hold. Both shortcuts for ASCII must change nothing: the file's
// lines walked one by one are the lines of its whole decoded text, and a line read as bytes fills
// the store as the same line read decoded, and a line split on the line walk's thread reads as the
// same fields on the reader's. The ANSI code page's decoding table must decode as the system does.
// With every size that only large files reach shrunk to a few bytes (pieces, batches, the estimate,
// the prepared room), the line walk on a helper thread, on this thread, or on this thread after a
// failed start, must load the same store and walk the same lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "JwwGaibu.h"
#include "ReaderFields.h"
#include "SameStore.h"
#include "Scratch.h"
#include "Seams.h"
#include "TJGdataAccess.h"
#include "TestSeams.h"
#include "TextFile.h"
#include "Visit.h"

namespace {

template <class T>
void CheckArray(const std::vector<T>& v, int32_t n) {
    if (n < 0 || static_cast<size_t>(n) > v.size()) std::abort();
}

// Every count within its array, every order entry naming a valid index of its kind, the entries of
// each kind in index order and as many as its count.
void CheckStore(const TJGdata& d) {
    CheckArray(d.EntNo, d.EntN);
    int32_t seen[ykSolidG + 1] = {};
    for (int32_t i = 0; i < d.EntN; ++i) {
        const TJwwEntNo& e = d.EntNo[i];
        if (!VisitEntity(d, e, [](const auto&) {}) || e.no != seen[e.yn]++) std::abort();
    }
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<k>;
        CheckArray(d.*a.records, d.*a.count);
        if (seen[k] != d.*a.count) std::abort();
    });
    if (d.IPoints.size() != 100 || d.IPoints[0].flg) std::abort();
    if (d.LGrpName.size() != 16 || d.LayName.size() != 256 || d.LGrpStat.size() != 16 ||
        d.LayStat.size() != 256)
        std::abort();
}

// The lines NextLine hands out, on this thread or a thread ahead, against LineSplitter over the text
// LoadText gives.
template <class Walk>
void CheckLineWalk(const std::u16string& path) {
    std::u16string whole;
    text::Encoding enc;
    if (!text::LoadText(path, whole, enc)) return;
    Walk pieces;
    if (!pieces.Open(path)) std::abort();
    text::LineSplitter want(whole);
    text::TextPieces::Line got;
    std::u16string_view line;
    while (pieces.NextLine(got)) {
        if (!want.Next(line)) std::abort();
        const std::u16string text =
            got.ascii ? std::u16string(got.bytes.begin(), got.bytes.end()) : std::u16string(got.text);
        if (text != line) std::abort();
    }
    if (want.Next(line)) std::abort();
}

bool IsAscii(std::u16string_view line) {
    for (const char16_t c : line)
        if (c >= 0x80) return false;
    return true;
}

// A split saved for another thread and restored there: the same fields and numbers, bit for bit.
void CheckSavedSplit(std::string_view line) {
    AsciiLineFields f;
    f.Split(line);
    char saved[1 + AsciiLineFields::kSavedMax * 17];
    const size_t size = f.Save(line, saved, sizeof saved);
    if (size == 0) return;
    AsciiLineFields r;
    r.Restore(line, std::string_view(saved, size));
    if (r.Count() != f.Count()) std::abort();
    for (int32_t k = 0; k < f.Count(); ++k) {
        const double a = f.Number(k), b = r.Number(k);
        if (r[k] != f[k] || std::memcmp(&a, &b, sizeof a) != 0) std::abort();
    }
}

std::filesystem::path g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = ScratchFile("load.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool written;
    {
        std::ofstream f(g_path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        written = static_cast<bool>(f);
    }
    if (written) {
        TJGdata d;
        const bool loaded = d.OpenTempFile(g_path.u16string());
        CheckStore(d);
        CheckLineWalk<text::TextPieces>(g_path.u16string());
        CheckLineWalk<text::LineWalk>(g_path.u16string());
        const SmallSizesFor small;
        for (const auto helpers :
             {platform::HelperThreads::On, platform::HelperThreads::Off, platform::HelperThreads::FailToStart}) {
            const HelpersFor mode(helpers);
            TJGdata s;
            if (s.OpenTempFile(g_path.u16string()) != loaded || !StoreDifference(d, s).empty()) std::abort();
            CheckLineWalk<text::TextPieces>(g_path.u16string());
            CheckLineWalk<text::LineWalk>(g_path.u16string());
        }
    }
    std::error_code ec;
    std::filesystem::remove(g_path, ec);

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    TJGdata d, asBytes;
    text::LineSplitter lines(units);
    std::u16string_view line;
    while (lines.Next(line)) {
        TJGdataAccess::ReadTempLine(d, line);
        if (IsAscii(line)) {
            const std::string bytes(line.begin(), line.end());
            TJGdataAccess::ReadTempLine(asBytes, bytes);
            CheckSavedSplit(bytes);
        } else {
            TJGdataAccess::ReadTempLine(asBytes, line);
        }
    }
    CheckStore(d);
    if (!StoreDifference(d, asBytes).empty()) std::abort();

    // The ANSI code page's decoding table gives what the system's converter gives.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::SetAnsiDecodeTable(false);
    const std::u16string bySystem = text::DecodeAnsi(bytes);
    platform::SetAnsiDecodeTable(true);
    if (text::DecodeAnsi(bytes) != bySystem) std::abort();
    return 0;
}
