// Text files written: lines encoded, each followed by CR LF, into a file that replaces the old one
// atomically.
#include "TextFile.h"

#include <cstring>
#include <new>
#include <optional>

#include "PlatformDetail.h"
#include "Sizes.h"
#include "Utf8.h"

namespace text {

using platform::detail::AnsiAsciiCompatible;
using platform::detail::AppendEncodedAnsi;
using platform::detail::ByteBuffer;
using platform::detail::Replacement;

namespace {

bool AppendUtf8Encoded(std::u16string_view text, ByteBuffer& out) {
    char* d = out.Room(text.size() * 3);
    if (!d) return false;
    out.Used(static_cast<size_t>(platform::PutUtf8(text, d) - d));
    return true;
}

bool AppendAnsiEncoded(std::u16string_view t, bool utf8, bool ascii, ByteBuffer& out) {
    if (utf8) return AppendUtf8Encoded(t, out);
    if (!ascii) return AppendEncodedAnsi(t.data(), t.size(), out);
    const size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j < n && t[j] < 0x80) ++j;
        if (j > i) {
            char* d = out.Room(j - i);
            if (!d) return false;
            for (size_t k = i; k < j; ++k) *d++ = static_cast<char>(t[k]);
            out.Used(j - i);
        }
        i = j;
        while (j < n && t[j] >= 0x80) ++j;
        if (j > i && !AppendEncodedAnsi(t.data() + i, j - i, out)) return false;
        i = j;
    }
    return true;
}

// Encodes the lines into a buffer of about a megabyte that goes to the file whenever it fills: one
// pass, few system calls, and no copy of the whole file in memory.
class LineEncoder {
public:
    LineEncoder(bool utf8, Replacement& file)
        : asUtf8_(utf8 || platform::AnsiIsUtf8()),
          ascii_(asUtf8_ || AnsiAsciiCompatible()),
          file_(file),
          out_(size_t{64} << 10) {
        if (asUtf8_) out_.Append("\xEF\xBB\xBF", 3);
    }

    bool Put(std::u16string_view line) {
        if (!AppendAnsiEncoded(line, asUtf8_, ascii_, out_)) return false;
        if (ascii_ ? !out_.Append("\r\n", 2) : !AppendEncodedAnsi(u"\r\n", 2, out_)) return false;
        return Flush();
    }

    // ASCII bytes go out as they are, unless the code page spells ASCII otherwise.
    bool Put(std::string_view line) {
        if (!ascii_) return Put(std::u16string(line.begin(), line.end()));
        char* d = out_.Room(line.size() + 2);
        if (!d) return false;
        // An empty slot's view may hold no pointer at all, which memcpy must never see.
        if (!line.empty()) std::memcpy(d, line.data(), line.size());
        std::memcpy(d + line.size(), "\r\n", 2);
        out_.Used(line.size() + 2);
        return Flush();
    }

    bool Finish() { return !out_.Failed() && (out_.Size() == 0 || file_.Write(out_.Data(), out_.Size())); }

private:
    bool Flush() {
        if (out_.Size() < chunk_) return true;
        if (!file_.Write(out_.Data(), out_.Size())) return false;
        out_.Clear();
        return true;
    }

    const platform::AnsiCodePagePin pin_;
    // A write per chunk keeps the buffer within one large page; a short file, such as the position
    // file, never grows it past its first small block.
    const size_t chunk_ = platform::CurrentSizes().encoderChunk;
    const bool asUtf8_;
    const bool ascii_;
    Replacement& file_;
    ByteBuffer out_;
};

struct LineArray {
    const std::u16string* lines;
    size_t count;
};

bool EachOfArray(const void* context, const LineSink& sink) {
    const LineArray& a = *static_cast<const LineArray*>(context);
    for (size_t i = 0; i < a.count; ++i)
        if (!sink.Put(std::u16string_view(a.lines[i]))) return false;
    return true;
}

}  // namespace

bool SaveLines(const std::u16string& path, const std::u16string* lines, size_t count, bool utf8) {
    if (count && !lines) return false;
    const LineArray array{lines, count};
    return SaveEachLine(path, &EachOfArray, &array, utf8);
}

bool SaveEachLine(const std::u16string& path, EachLine each, const void* context, bool utf8) {
    if (!each) return false;
    LineFile file;
    if (!file.Open(path, utf8)) return false;
    try {
        if (!each(context, file.Sink())) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return file.Commit();
}

struct LineFile::State {
    Replacement file;
    std::optional<LineEncoder> encoder;
    bool failed = false;
};

LineFile::LineFile() = default;
LineFile::~LineFile() = default;

bool LineFile::Open(const std::u16string& path, bool utf8) {
    Abandon();
    if (path.empty()) return false;
    try {
        auto s = std::make_unique<State>();
        if (!s->file.Open(path)) return false;
        s->encoder.emplace(utf8, s->file);
        state_ = std::move(s);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

LineSink LineFile::Sink() {
    return {[](void* self, std::u16string_view line) { return static_cast<LineFile*>(self)->Put(line); },
            [](void* self, std::string_view line) { return static_cast<LineFile*>(self)->Put(line); }, this};
}

template <class View>
bool LineFile::PutLine(View line) {
    if (!state_ || state_->failed) return false;
    try {
        if (state_->encoder->Put(line)) return true;
    } catch (const std::bad_alloc&) {}
    state_->failed = true;
    return false;
}

bool LineFile::Put(std::u16string_view line) { return PutLine(line); }
bool LineFile::Put(std::string_view line) { return PutLine(line); }

bool LineFile::Commit() {
    if (!state_) return false;
    const std::unique_ptr<State> s = std::move(state_);
    return !s->failed && s->encoder->Finish() && s->file.Commit();
}

void LineFile::Abandon() { state_.reset(); }

std::string EncodeAnsi(std::u16string_view text) {
    const platform::AnsiCodePagePin pin;
    const bool utf8 = platform::AnsiIsUtf8();
    ByteBuffer out(text.size() + 16);
    if (!AppendAnsiEncoded(text, utf8, utf8 || AnsiAsciiCompatible(), out)) throw std::bad_alloc();
    return std::string(out.Data(), out.Size());
}

}  // namespace text
