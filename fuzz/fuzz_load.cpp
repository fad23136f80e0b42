// Arbitrary bytes into the selection-file reader: once as a file through OpenTempFile (byte-order
// marks, code pages, line ends), once as UTF-16 code units straight into ReadTempLine. After each
// load the store's invariants must hold.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "JwwGaibu.h"
#include "Platform.h"
#include "Scratch.h"
#include "TJGdataAccess.h"

namespace {

template <class T>
void CheckArray(const std::vector<T>& v, int32_t n) {
    if (n < 0 || static_cast<size_t>(n) > v.size()) std::abort();
}

// Every count within its array, every order entry naming a valid index of its kind.
void CheckStore(const TJGdata& d) {
    CheckArray(d.EntNo, d.EntN);
    const int32_t counts[] = {0,          d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,
                              d.EntMarkN, d.EntDimN,  d.EntBlkN,  d.EntSld2N, d.EntSld3N, d.EntSld4N,
                              d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
    CheckArray(d.EntLine, d.EntLineN);
    CheckArray(d.EntCirc, d.EntCircN);
    CheckArray(d.EntArc, d.EntArcN);
    CheckArray(d.EntText, d.EntTextN);
    CheckArray(d.EntPnt, d.EntPntN);
    CheckArray(d.EntMark, d.EntMarkN);
    CheckArray(d.EntDim, d.EntDimN);
    CheckArray(d.EntBlk, d.EntBlkN);
    CheckArray(d.EntSld2, d.EntSld2N);
    CheckArray(d.EntSld3, d.EntSld3N);
    CheckArray(d.EntSld4, d.EntSld4N);
    CheckArray(d.EntSldC, d.EntSldCN);
    CheckArray(d.EntSldE, d.EntSldEN);
    CheckArray(d.EntSldO, d.EntSldON);
    CheckArray(d.EntSldG, d.EntSldGN);
    int32_t seen[16] = {};
    for (int32_t i = 0; i < d.EntN; ++i) {
        const TJwwEntNo& e = d.EntNo[i];
        if (e.yn < 1 || e.yn > 15 || e.no != seen[e.yn]++ || e.no >= counts[e.yn]) std::abort();
    }
    for (int k = 1; k < 16; ++k)
        if (seen[k] != counts[k]) std::abort();
    if (d.IPoints.size() != 100 || d.IPoints[0].flg) std::abort();
    if (d.LGrpName.size() != 16 || d.LayName.size() != 256 || d.LGrpStat.size() != 16 ||
        d.LayStat.size() != 256)
        std::abort();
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
        d.OpenTempFile(g_path.u16string());
        CheckStore(d);
    }
    std::error_code ec;
    std::filesystem::remove(g_path, ec);

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    TJGdata d;
    platform::LineSplitter lines(units);
    std::u16string_view line;
    while (lines.Next(line)) TJGdataAccess::ReadTempLine(d, line);
    CheckStore(d);
    return 0;
}
