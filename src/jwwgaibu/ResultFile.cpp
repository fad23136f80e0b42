// The result file: the queued command lines written to disk, whole at the save or, once begun,
// block by block while they are queued.
#include "JwwGaibu.h"

#include <algorithm>
#include <new>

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

// The temporary file of a begun command file and the lines it has taken, always the buffer's first
// ones. Once anything goes wrong it is dropped, and the save writes the file whole.
class TJGdata::FileAhead {
public:
    FileAhead(const std::u16string& fn, bool utf8) : path_(fn), utf8_(utf8) {}

    bool Open() { return file_.Open(path_, utf8_); }

    // Writes the lines from the last one written up to `end`. False when the file had to be dropped.
    bool WriteUpTo(const TJwwLines& lines, size_t end) {
        if (lines.intact_ < written_) return false;  // a line it holds has changed since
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
    platform::LineFile file_;
    const std::u16string path_;
    const bool utf8_;
    size_t written_ = 0;
};

void TJGdata::FileAheadEnd::operator()(FileAhead* f) const { delete f; }

void TJGdata::BeginTempFile(const std::u16string& fn) {
    w_FileAhead.reset();
    w_AheadBlocks = SIZE_MAX;
    try {
        auto ahead = std::unique_ptr<FileAhead, FileAheadEnd>(new FileAhead(fn, MojiCode));
        if (!ahead->Open()) return;
        t_Mem.MarkIntact();
        w_FileAhead = std::move(ahead);
        w_AheadBlocks = t_Mem.blocks_.size();
    } catch (const std::bad_alloc&) {}
}

void TJGdata::OfferAhead() {
    w_AheadBlocks = t_Mem.blocks_.size();
    if (w_FileAhead && !w_FileAhead->WriteUpTo(t_Mem, t_Mem.Sealed())) {
        w_FileAhead.reset();
        w_AheadBlocks = SIZE_MAX;
    }
}

// The platform layer encodes the lines (UTF-8 with its mark for a UTF-8 selection, else the ANSI
// code page), ends each with CR LF and replaces the file atomically: a failed write leaves the old
// file as it was, never a truncated command file that the host would execute.
bool TJGdata::WriteCommandFile(const std::u16string& fn) {
    static const std::u16string kNothing(names::kNothing);
    const size_t n = UsableCount(t_Mem, t_MemN);
    if (w_FileAhead) {
        // Dropped before any other write, which would take its temporary file's name.
        const auto ahead = std::move(w_FileAhead);
        w_AheadBlocks = SIZE_MAX;
        if (ahead->Serves(fn, MojiCode, n) && ahead->WriteUpTo(t_Mem, n)) return ahead->Commit();
    }
    if (n == 0) return platform::SaveLines(fn, &kNothing, 1, MojiCode);
    const Queued q{this, n};
    return platform::SaveEachLine(fn, &EachQueued, &q, MojiCode);
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    WriteCommandFile(fn);
    return false;
}
