// The result file: the queued command lines written to disk, whole at the save or, once begun,
// block by block while they are queued.
#include "JwwGaibu.h"

#include <algorithm>
#include <new>

#include "Growth.h"
#include "LineBlocks.h"
#include "RecordNames.h"
#include "StoreInternals.h"
#include "TextFile.h"

namespace {

struct Queued {
    const TJGdata* d;
    size_t n;
};

// The counted lines straight from the buffer's blocks, ASCII lines as their bytes; a count past the
// lines written adds empty ones up to the buffer's length.
bool EachQueued(const void* context, const text::LineSink& sink) {
    const Queued& q = *static_cast<const Queued*>(context);
    bool ok = true;
    TJwwLineBlocks::Of(q.d->t_Mem).ForEach(0, q.n, [&](auto line) { ok = ok && sink.Put(line); });
    return ok;
}

}  // namespace

// The temporary file of a command file begun early and the lines it has taken, always the buffer's
// first ones. Once anything goes wrong it is dropped, and the save writes the file whole.
class EarlyCommandFile {
public:
    EarlyCommandFile(const std::u16string& fn, bool utf8) : path_(fn), utf8_(utf8) {}

    bool Open() { return file_.Open(path_, utf8_); }

    // Writes the lines from the last one written up to `end`. False when the file had to be dropped.
    bool WriteUpTo(const TJwwLineBlocks& lines, size_t end) {
        if (lines.intact < written_) return false;  // a line it holds has changed since
        bool ok = true;
        lines.ForEach(written_, end, [&](auto line) { ok = ok && file_.Put(line); });
        written_ = std::max(written_, end);
        return ok;
    }

    // Whether saving n lines to fn can finish this file, as far as WriteUpTo does not tell.
    bool Serves(const std::u16string& fn, bool utf8, size_t n) const {
        return fn == path_ && utf8 == utf8_ && n > 0 && n >= written_;
    }

    bool Commit() { return file_.Commit(); }

private:
    text::LineFile file_;
    const std::u16string path_;
    const bool utf8_;
    size_t written_ = 0;
};

void EarlyCommandFileEnd::operator()(EarlyCommandFile* f) const { delete f; }

void TJGdata::BeginTempFile(const std::u16string& fn) {
    TJGdataInternals& in = *internals_;
    in.earlyFile.reset();
    in.earlyFileBlocks = SIZE_MAX;
    try {
        auto early =
            std::unique_ptr<EarlyCommandFile, EarlyCommandFileEnd>(new EarlyCommandFile(fn, MojiCode));
        if (!early->Open()) return;
        TJwwLineBlocks& lines = TJwwLineBlocks::Made(t_Mem);
        lines.MarkIntact();
        in.earlyFile = std::move(early);
        in.earlyFileBlocks = lines.blocks.size();
    } catch (const std::bad_alloc&) {}
}

void TJGdataInternals::WriteSealedBlocks(TJGdata& d) {
    TJGdataInternals& in = *d.internals_;
    const TJwwLineBlocks& lines = TJwwLineBlocks::Of(d.t_Mem);
    in.earlyFileBlocks = lines.blocks.size();
    if (in.earlyFile && !in.earlyFile->WriteUpTo(lines, lines.Sealed())) {
        in.earlyFile.reset();
        in.earlyFileBlocks = SIZE_MAX;
    }
}

// The platform layer encodes the lines (UTF-8 with its mark for a UTF-8 selection, else the ANSI
// code page), ends each with CR LF and replaces the file atomically: a failed write leaves the old
// file as it was, never a truncated command file that the host would execute.
bool TJGdata::WriteCommandFile(const std::u16string& fn) {
    const size_t n = UsableCount(t_Mem, t_MemN);
    TJGdataInternals& in = *internals_;
    if (in.earlyFile) {
        // Dropped before any other write, which would take its temporary file's name.
        const auto early = std::move(in.earlyFile);
        in.earlyFileBlocks = SIZE_MAX;
        if (early->Serves(fn, MojiCode, n) && early->WriteUpTo(TJwwLineBlocks::Of(t_Mem), n))
            return early->Commit();
    }
    if (n == 0) {
        const std::u16string nothing(names::kNothing);
        return text::SaveLines(fn, &nothing, 1, MojiCode);
    }
    const Queued q{this, n};
    return text::SaveEachLine(fn, &EachQueued, &q, MojiCode);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    WriteCommandFile(fn);
    return false;
}
