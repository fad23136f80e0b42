// The result file: the queued command lines written to disk in one go.
#include "JwwGaibu.h"

#include <algorithm>

#include "Growth.h"
#include "Platform.h"
#include "RecordNames.h"

namespace {

struct Queued {
    const TJGdata* d;
    size_t n;
};

// The counted lines straight from the buffer's blocks, ASCII lines as their bytes; a count past the
// lines written adds empty ones up to the buffer's length.
bool EachQueued(const void* context, const platform::LineSink& sink) {
    const Queued& q = *static_cast<const Queued*>(context);
    bool ok = true;
    q.d->t_Mem.ForEach(q.n, [&](auto line) { ok = ok && sink.Put(line); });
    return ok;
}

}  // namespace

// The platform layer encodes the lines (UTF-8 with its mark for a UTF-8 selection, else the ANSI
// code page), ends each with CR LF and replaces the file atomically: a failed write leaves the old
// file as it was, never a truncated command file that the host would execute.
bool TJGdata::WriteCommandFile(const std::u16string& fn) {
    static const std::u16string kNothing(names::kNothing);
    const size_t n = UsableCount(t_Mem, t_MemN);
    if (n == 0) return platform::SaveLines(fn, &kNothing, 1, MojiCode);
    const Queued q{this, n};
    return platform::SaveEachLine(fn, &EachQueued, &q, MojiCode);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    WriteCommandFile(fn);
    return false;
}
