// The result file: the queued command lines written to disk in one go.
#include "JwwGaibu.h"

#include <algorithm>

#include "Growth.h"
#include "Platform.h"
#include "RecordNames.h"

// The platform layer encodes the lines (UTF-8 with its mark for a UTF-8 selection, else the ANSI
// code page), ends each with CR LF and replaces the file atomically: a failed write leaves the old
// file as it was, never a truncated command file that the host would execute.
bool TJGdata::SaveTempFile(const std::u16string& fn) {
    static const std::u16string kNothing(names::kNothing);
    const size_t n = UsableCount(t_Mem, t_MemN);
    if (n == 0)
        platform::SaveLines(fn, &kNothing, 1, MojiCode);
    else
        platform::SaveLines(fn, t_Mem.data(), n, MojiCode);
    return false;
}
