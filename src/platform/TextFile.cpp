// Text files as the host exchanges them: decoding by byte-order mark, line splitting, encoding and
// saving. Everything here is the same on both targets; the operating system is reached through
// PlatformDetail.h.
#include "Platform.h"

#include "ByteScan.h"
#include "PlatformDetail.h"
#include "Sizes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsAscii(unsigned char b) { return b < 0x80; }

// Appends bytes 00-7F as the characters of the same value.
void AppendAscii(const char* p, size_t n, std::u16string& out) {
    const size_t old = out.size();
    out.resize(old + n);
    char16_t* d = out.data() + old;
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(p[i]);
}

// UTF-8 decoding with one U+FFFD for each maximal invalid subpart, as the WHATWG decoder does:
// overlong forms, surrogates and values beyond U+10FFFF never decode.
void AppendUtf8(const char* src, size_t n, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    const size_t old = out.size();
    out.resize(old + n);  // never more code units than bytes
    char16_t* d = out.data() + old;
    size_t i = 0;
    while (i < n) {
        while (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ULL) break;
            for (int k = 0; k < 8; ++k) *d++ = p[i + k];
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = b;
            ++i;
            continue;
        }
        int need;
        unsigned char lower = 0x80, upper = 0xBF;
        uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
        } else {
            *d++ = kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < n && p[j] >= lower && p[j] <= upper) {
            cp = (cp << 6) | (p[j] & 0x3F);
            lower = 0x80;
            upper = 0xBF;
            ++j;
            ++got;
        }
        i = j;
        if (got < need) {
            *d++ = kReplacement;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            *d++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *d++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<size_t>(d - out.data()));
}

// UTF-16 code units as they are (a lone surrogate is kept, the text type holds it); an odd last
// byte becomes U+FFFD.
void AppendUtf16(const char* p, size_t n, bool bigEndian, std::u16string& out) {
    const size_t units = n / 2;
    const size_t old = out.size();
    out.resize(old + units + (n % 2));
    char16_t* d = out.data() + old;
    const bool swap = bigEndian == (std::endian::native == std::endian::little);
    if (!swap) {
        std::memcpy(d, p, units * 2);
    } else {
        const auto* s = reinterpret_cast<const unsigned char*>(p);
        for (size_t i = 0; i < units; ++i) d[i] = static_cast<char16_t>((s[2 * i] << 8) | s[2 * i + 1]);
    }
    if (n % 2) d[units] = kReplacement;
}

// Appends text as UTF-8; room for 3 bytes per code unit must be there.
char* PutUtf8(std::u16string_view text, char* d) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            *d++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
                *d++ = static_cast<char>(0xF0 | (c >> 18));
                *d++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *d++ = static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            c = kReplacement;
        }
        if (c < 0x800) {
            *d++ = static_cast<char>(0xC0 | (c >> 6));
        } else {
            *d++ = static_cast<char>(0xE0 | (c >> 12));
            *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return d;
}

bool AppendUtf8Encoded(std::u16string_view text, detail::ByteBuffer& out) {
    char* d = out.Room(text.size() * 3);
    if (!d) return false;
    out.Used(static_cast<size_t>(PutUtf8(text, d) - d));
    return true;
}

// The ANSI code page, with the ASCII runs converted here and only the rest handed to the system:
// selection and command files are mostly ASCII numbers.
void AppendAnsiDecoded(const char* p, size_t n, std::u16string& out) {
    if (AnsiIsUtf8()) return AppendUtf8(p, n, out);
    if (!detail::AnsiAsciiCompatible()) return detail::AppendDecodedAnsi(p, n, out);
    const auto at = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j < n && IsAscii(at(j))) ++j;
        if (j > i) AppendAscii(p + i, j - i, out);
        if (j == n) break;
        // A byte below 0x80 after another one always starts a character: a lead byte is 0x80 or more.
        size_t k = j + 1;
        while (k < n && !(IsAscii(at(k - 1)) && IsAscii(at(k)))) ++k;
        detail::AppendDecodedAnsi(p + j, k - j, out);
        i = k;
    }
}

bool AppendAnsiEncoded(std::u16string_view t, bool utf8, bool ascii, detail::ByteBuffer& out) {
    if (utf8) return AppendUtf8Encoded(t, out);
    if (!ascii) return detail::AppendEncodedAnsi(t.data(), t.size(), out);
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
        if (j > i && !detail::AppendEncodedAnsi(t.data() + i, j - i, out)) return false;
        i = j;
    }
    return true;
}

void Reserve(std::u16string& text, size_t units) {
    text.reserve(LargeBufferSize((units + 1) * sizeof(char16_t)) / sizeof(char16_t) - 1);
    PrepareLargeBuffer(text.data(), text.capacity() * sizeof(char16_t));
}

// Encodes the lines into a buffer of about a megabyte that goes to the file whenever it fills: one
// pass, few system calls, and no copy of the whole file in memory.
class LineEncoder {
public:
    LineEncoder(bool utf8, detail::Replacement& file)
        : asUtf8_(utf8 || AnsiIsUtf8()),
          ascii_(asUtf8_ || detail::AnsiAsciiCompatible()),
          file_(file),
          out_(size_t{64} << 10) {
        if (asUtf8_) out_.Append("\xEF\xBB\xBF", 3);
    }

    bool Put(std::u16string_view line) {
        if (!AppendAnsiEncoded(line, asUtf8_, ascii_, out_)) return false;
        if (ascii_ ? !out_.Append("\r\n", 2) : !detail::AppendEncodedAnsi(u"\r\n", 2, out_)) return false;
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

    const AnsiCodePagePin pin_;
    // A write per chunk keeps the buffer within one large page; a short file, such as the position
    // file, never grows it past its first small block.
    const size_t chunk_ = CurrentSizes().encoderChunk;
    const bool asUtf8_;
    const bool ascii_;
    detail::Replacement& file_;
    detail::ByteBuffer out_;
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

// How the bytes of each encoding may be cut into pieces that decode on their own: after a line
// feed that starts a character of its own.
bool TextPieces::CutAfter(size_t i) const {
    const auto at = [this](size_t k) { return static_cast<unsigned char>(bytes_[k]); };
    switch (kind_) {
    case Kind::Utf8: return at(i) == '\n';
    // A byte below 0x80 after another one always starts a character: a lead byte is 0x80 or more.
    case Kind::AnsiAscii: return at(i) == '\n' && (i == begin_ || at(i - 1) < 0x80);
    case Kind::Utf16LE: return (i - begin_) % 2 == 1 && at(i - 1) == '\n' && at(i) == 0;
    case Kind::Utf16BE: return (i - begin_) % 2 == 1 && at(i - 1) == 0 && at(i) == '\n';
    case Kind::Whole: return false;
    }
    return false;
}

namespace {

// Counts the lines of bytes into counts by kinds, up to the first NUL when kToNul; gives where that
// NUL is, or the size. The one pass over a small text opened with a tally: line feeds and NULs are
// found 64 bytes at a time and their lines taken from the masks, since most lines are short and a
// search per line costs more in calls than in bytes.
template <bool kToNul>
size_t TallyLines(std::string_view bytes, const uint8_t* kinds, LineTally::Counts& counts) {
    using namespace bytescan;
    const auto* const b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // A line starts at s when s is in the text; a NUL there ends the text instead.
    const auto lineAt = [&](size_t s) {
        if (s < n && !(kToNul && b[s] == 0)) ++counts[kinds[size_t{b[s]} << 8 | (s + 1 < n ? b[s + 1] : 0u)]];
    };
    lineAt(0);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        uint64_t lf = Equal64(b + i, '\n');
        const uint64_t nul = kToNul ? Equal64(b + i, 0) : 0;
        if (nul) lf &= (uint64_t{1} << Lowest(nul)) - 1;  // only the line feeds before it
        for (; lf; lf &= lf - 1) lineAt(i + Lowest(lf) + 1);
        if (nul) return i + Lowest(nul);
    }
    for (; i < n; ++i) {
        if (kToNul && b[i] == 0) return i;
        if (b[i] == '\n') lineAt(i + 1);
    }
    return n;
}

// Where the first NUL byte is, or the size when there is none.
size_t FirstNul(std::string_view bytes) {
    const void* z = std::memchr(bytes.data(), 0, bytes.size());
    return z ? static_cast<size_t>(static_cast<const char*>(z) - bytes.data()) : bytes.size();
}

// The lines of a large text estimated from windows spread evenly over it, each counted from its
// first line start, scaled up to the whole and given room over for what the windows missed.
void EstimateLines(std::string_view bytes, LineTally& tally) {
    constexpr size_t kWindows = 64;
    const size_t window = CurrentSizes().estimateWindow;
    LineTally::Counts seen{};
    size_t sampled = 0;
    for (size_t w = 0; w < kWindows; ++w) {
        size_t from = bytes.size() / kWindows * w;
        const size_t to = std::min(bytes.size(), from + window);
        if (w > 0) {
            const size_t lf = bytes.substr(from, to - from).find('\n');
            if (lf == std::string_view::npos) continue;
            from += lf + 1;
        }
        TallyLines<false>(bytes.substr(from, to - from), tally.kinds, seen);
        sampled += to - from;
    }
    if (sampled == 0) return;
    const double scale = static_cast<double>(bytes.size()) / static_cast<double>(sampled) * 1.125;
    for (size_t k = 0; k < seen.size(); ++k)
        tally.counts[k] = seen[k] ? static_cast<size_t>(static_cast<double>(seen[k]) * scale) + 1000 : 0;
}

}  // namespace

bool TextPieces::Open(const std::u16string& path, LineTally* tally) {
    keepBytes_ = false;
    bytes_ = {};
    pos_ = begin_ = end_ = pieceEnd_ = 0;
    afterSafeEnd_ = true;
    endAhead_ = false;
    decoded_ = {};
    enc_ = Encoding::Ansi;
    if (!file_.Open(path)) return false;
    bytes_ = file_.View();
    const char* p = bytes_.data();
    const size_t n = bytes_.size();
    const auto at = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
    end_ = n;
    if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        enc_ = Encoding::Utf8;
        kind_ = Kind::Utf8;
        begin_ = 3;
    } else if (n >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        enc_ = at(0) == 0xFE ? Encoding::Utf16BE : Encoding::Utf16LE;
        kind_ = enc_ == Encoding::Utf16BE ? Kind::Utf16BE : Kind::Utf16LE;
        begin_ = 2;
    } else {
        kind_ = AnsiIsUtf8() ? Kind::Utf8 : detail::AnsiAsciiCompatible() ? Kind::AnsiAscii : Kind::Whole;
    }
    // Where a NUL byte cannot be part of a character, the text ends before the first one.
    const bool toNul = kind_ == Kind::Utf8 || kind_ == Kind::AnsiAscii;
    const std::string_view text = bytes_.substr(begin_);
    // From estimatedFrom on, a whole pass over the file before its first line can be read costs
    // more than the walk's own look at each byte for a NUL.
    if (tally && text.size() >= CurrentSizes().estimatedFrom) {
        EstimateLines(text, *tally);
        endAhead_ = toNul;
    } else if (tally) {
        end_ = begin_ + (toNul ? TallyLines<true>(text, tally->kinds, tally->counts)
                               : TallyLines<false>(text, tally->kinds, tally->counts));
    } else if (toNul) {
        end_ = begin_ + FirstNul(text);
    }
    pos_ = begin_;
    return true;
}

std::string_view TextPieces::Bytes() const { return std::string_view(bytes_.data() + begin_, end_ - begin_); }

// Where the piece that starts at pos_ ends: a few hundred kilobytes on, just after a line feed where
// the bytes may be cut, or at the text's end.
size_t TextPieces::NextCut() const {
    const size_t piece = CurrentSizes().piece;
    if (kind_ == Kind::Whole || end_ - pos_ <= piece) return end_;
    for (size_t i = pos_ + piece; i < end_; ++i) {
        const void* lf = std::memchr(bytes_.data() + i, '\n', end_ - i);
        if (!lf) break;
        i = static_cast<size_t>(static_cast<const char*>(lf) - bytes_.data());
        if (kind_ == Kind::Utf16LE && (i - begin_) % 2 == 0) ++i;
        if (i < end_ && CutAfter(i)) return i + 1;
    }
    return end_;
}

// Decodes bytes that start and end where CutAfter allows into text_.
void TextPieces::Decode(const char* p, size_t n) {
    text_.clear();
    switch (kind_) {
    case Kind::Utf8: AppendUtf8(p, n, text_); break;
    case Kind::AnsiAscii:
    case Kind::Whole: AppendAnsiDecoded(p, n, text_); break;
    case Kind::Utf16LE:
    case Kind::Utf16BE: AppendUtf16(p, n, kind_ == Kind::Utf16BE, text_); break;
    }
}

// The text is through: its bytes are given back.
bool TextPieces::Finish() {
    if (!keepBytes_) file_.Close();
    bytes_ = {};
    pos_ = end_ = pieceEnd_ = 0;
    return false;
}

bool TextPieces::Next(std::u16string_view& piece) {
    if (pos_ >= end_) return Finish();
    size_t cut = NextCut();
    if (endAhead_) {
        if (const void* z = std::memchr(bytes_.data() + pos_, 0, cut - pos_))
            end_ = cut = static_cast<size_t>(static_cast<const char*>(z) - bytes_.data());
        if (pos_ >= end_) return Finish();
    }
    Decode(bytes_.data() + pos_, cut - pos_);
    pos_ = cut;
    // Elsewhere the text ends at the first NUL it decodes to.
    const size_t z =
        kind_ == Kind::Utf8 || kind_ == Kind::AnsiAscii ? std::u16string::npos : text_.find(u'\0');
    if (z != std::u16string::npos) {
        text_.resize(z);
        pos_ = end_;
    }
    piece = text_;
    return true;
}

namespace {

// The length of the line at p, up to its CR, LF or NUL or the end n, and whether all of it is below
// 0x80: one pass, each block tested for the three ends and for high bits at once.
size_t LineLength(const unsigned char* p, size_t n, bool& ascii) {
    using namespace bytescan;
    uint32_t high = 0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint32_t here = High16(p + i);
        if (const uint32_t end = Equal16(p + i, '\n') | Equal16(p + i, '\r') | Equal16(p + i, 0)) {
            const size_t k = Lowest(end);
            ascii = (high | (here & ((uint32_t{1} << k) - 1))) == 0;
            return i + k;
        }
        high |= here;
    }
    for (; i < n && p[i] != '\n' && p[i] != '\r' && p[i] != 0; ++i) high |= p[i] & 0x80u;
    ascii = high == 0;
    return i;
}

// The bytes of a line end at p (CR LF, LF or CR), or 0 at the end n.
size_t LineEndLength(const unsigned char* p, size_t n) {
    if (n == 0) return 0;
    return p[0] == '\r' && n > 1 && p[1] == '\n' ? 2 : 1;
}

}  // namespace

// The line at i as LineLength measures it. A NUL that ends it ends the text there; before one that
// Open found, the walk never comes.
size_t TextPieces::MeasureLine(size_t i, bool& ascii) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t len = LineLength(p + i, pieceEnd_ - i, ascii);
    if (i + len < pieceEnd_ && p[i + len] == 0) end_ = pieceEnd_ = i + len;
    return len;
}

// Lines of ASCII bytes straight from a piece of raw bytes. The decoder takes a run of non-ASCII
// bytes together with the single ASCII byte after each of them, and may make that byte part of a
// character; so a line may skip decoding only when the line end before it is not a lone byte right
// after a non-ASCII one. Other lines are decoded in runs that start and end at such safe line
// starts, which decode exactly as the whole piece would.
bool TextPieces::NextAsciiLine(Line& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t start = pos_;
    bool ascii;
    size_t len = MeasureLine(start, ascii);
    if (start == end_) return false;  // a NUL where the line would start ended the text
    size_t endLen = LineEndLength(p + start + len, pieceEnd_ - start - len);
    if (ascii && afterSafeEnd_) {
        pos_ = start + len + endLen;
        line.ascii = true;
        line.bytes = std::string_view(bytes_.data() + start, len);
        return true;
    }
    size_t next = start;
    for (;;) {
        // A line end decodes as itself unless it is a lone byte right after a non-ASCII one.
        afterSafeEnd_ = endLen == 2 || len == 0 || p[next + len - 1] < 0x80;
        next += len + endLen;
        if (next >= pieceEnd_) break;
        len = MeasureLine(next, ascii);
        endLen = LineEndLength(p + next + len, pieceEnd_ - next - len);
        if (ascii && afterSafeEnd_) break;
    }
    if (kind_ == Kind::AnsiAscii) {
        // Lines such as these mostly hold text: one call to the system for the whole run costs less
        // than one for each stretch of non-ASCII bytes, and decodes the same.
        text_.clear();
        detail::AppendDecodedAnsi(bytes_.data() + start, next - start, text_);
    } else {
        Decode(bytes_.data() + start, next - start);
    }
    pos_ = next;
    decoded_ = text_;
    return false;
}

bool TextPieces::NextLine(Line& line) {
    for (;;) {
        if (LineSplitter::Take(decoded_, line.text)) {
            line.ascii = false;
            return true;
        }
        if (kind_ != Kind::Utf8 && kind_ != Kind::AnsiAscii) {
            std::u16string_view piece;
            if (!Next(piece)) return false;
            decoded_ = piece;
            continue;
        }
        if (pos_ >= pieceEnd_) {
            if (pos_ >= end_) return Finish();
            // Each piece starts where a cut is safe, so its first line needs nothing before it.
            pieceEnd_ = NextCut();
            afterSafeEnd_ = true;
        }
        if (NextAsciiLine(line)) return true;
    }
}

bool LoadText(const std::u16string& path, std::u16string& text, Encoding& enc) {
    text.clear();
    enc = Encoding::Ansi;
    try {
        TextPieces pieces;
        if (!pieces.Open(path)) return false;
        enc = pieces.encoding();
        std::u16string out;
        Reserve(out, pieces.Bytes().size() + 1);
        std::u16string_view piece;
        while (pieces.Next(piece)) out.append(piece);
        text = std::move(out);
        return true;
    } catch (const std::bad_alloc&) {
        text.clear();
        return false;
    }
}

bool LineSplitter::Take(std::u16string_view& rest, std::u16string_view& line) {
    if (rest.empty()) return false;
    const char16_t* p = rest.data();
    const char16_t* e = p + rest.size();
    const char16_t* q = p;
    while (q != e && (*q > u'\r' || (*q != u'\r' && *q != u'\n'))) ++q;
    line = std::u16string_view(p, static_cast<size_t>(q - p));
    if (q != e) q += (*q == u'\r' && q + 1 != e && q[1] == u'\n') ? 2 : 1;
    rest = std::u16string_view(q, static_cast<size_t>(e - q));
    return true;
}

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
    detail::Replacement file;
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

std::u16string DecodeAnsi(std::string_view bytes) {
    std::u16string out;
    try {
        out.reserve(bytes.size());
        AppendAnsiDecoded(bytes.data(), bytes.size(), out);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

std::string EncodeAnsi(std::u16string_view text) {
    try {
        const bool utf8 = AnsiIsUtf8();
        detail::ByteBuffer out(text.size() + 16);
        if (!AppendAnsiEncoded(text, utf8, utf8 || detail::AnsiAsciiCompatible(), out)) return {};
        return std::string(out.Data(), out.Size());
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    try {
        out.resize(text.size() * 3);
        char* end = PutUtf8(text, out.data());
        out.resize(static_cast<size_t>(end - out.data()));
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    try {
        AppendUtf8(bytes.data(), bytes.size(), out);
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

namespace {
long long g_writeFailureAfter = -1;
}  // namespace

void SetWriteFailureAfter(long long bytes) { g_writeFailureAfter = bytes; }

size_t detail::WritableUnderSeam(unsigned long long written, size_t n, bool& fails) {
    fails = false;
    if (g_writeFailureAfter < 0) return n;
    const auto allowed = static_cast<unsigned long long>(g_writeFailureAfter);
    const unsigned long long room = allowed > written ? allowed - written : 0;
    if (room >= n) return n;
    fails = true;
    return static_cast<size_t>(room);
}

}  // namespace platform
