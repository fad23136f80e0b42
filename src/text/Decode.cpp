// Text files read: the encoding chosen by the byte-order mark, the lines tallied as a file opens,
// and the text decoded in pieces that end at line ends.
#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "ByteScan.h"
#include "LineEnds.h"
#include "PlatformDetail.h"
#include "Sizes.h"
#include "Utf8.h"

namespace text {

using platform::detail::AnsiAsciiCompatible;
using platform::detail::AppendDecodedAnsi;

namespace {

bool IsAscii(unsigned char b) { return b < 0x80; }

// Appends bytes 00-7F as the characters of the same value.
void AppendAscii(const char* p, size_t n, std::u16string& out) {
    const size_t old = out.size();
    out.resize(old + n);
    char16_t* d = out.data() + old;
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(p[i]);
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
    if (n % 2) d[units] = platform::kReplacementCharacter;
}

// The ANSI code page, with the ASCII runs converted here and only the rest handed to the system:
// selection and command files are mostly ASCII numbers.
void AppendAnsiDecoded(const char* p, size_t n, std::u16string& out) {
    if (platform::AnsiIsUtf8()) return platform::AppendDecodedUtf8(p, n, out);
    if (!AnsiAsciiCompatible()) return AppendDecodedAnsi(p, n, out);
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
        AppendDecodedAnsi(p + j, k - j, out);
        i = k;
    }
}

void Reserve(std::u16string& text, size_t units) {
    text.reserve(platform::LargeBufferSize((units + 1) * sizeof(char16_t)) / sizeof(char16_t) - 1);
    platform::PrepareLargeBuffer(text.data(), text.capacity() * sizeof(char16_t));
}

}  // namespace

// How the bytes of each encoding may be cut into pieces that decode on their own and split into the
// same lines: after a safe cut (LineEnds.h) that is a character of its own.
bool TextPieces::CutAfter(size_t i) const {
    const auto at = [this](size_t k) { return static_cast<unsigned char>(bytes_[k]); };
    switch (kind_) {
    case Kind::Utf8: return at(i) == kSafeCut;
    // A byte below 0x80 after another one always starts a character: a lead byte is 0x80 or more.
    case Kind::AnsiAscii: return at(i) == kSafeCut && (i == begin_ || at(i - 1) < 0x80);
    case Kind::Utf16LE: return (i - begin_) % 2 == 1 && at(i - 1) == kSafeCut && at(i) == 0;
    case Kind::Utf16BE: return (i - begin_) % 2 == 1 && at(i - 1) == 0 && at(i) == kSafeCut;
    case Kind::Whole: return false;
    }
    return false;
}

namespace {

// Counts the lines of bytes into counts by kinds, up to the first NUL when kToNul; gives where that
// NUL is, or the size. The one pass over a small text opened with a tally: line feeds and NULs are
// found 64 bytes at a time and their lines taken from the masks (docs/performance.md).
template <bool kToNul>
size_t TallyLines(std::string_view bytes, const uint8_t* kinds, LineTally::Counts& counts) {
    using namespace bytescan;
    const auto* const b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // A line starts at s when s is in the text; a NUL there ends the text instead.
    const auto lineAt = [&](size_t s) {
        if (s < n && !(kToNul && b[s] == kNul))
            ++counts[kinds[size_t{b[s]} << 8 | (s + 1 < n ? b[s + 1] : 0u)]];
    };
    lineAt(0);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        uint64_t lf = Equal64(b + i, kLf);
        const uint64_t nul = kToNul ? Equal64(b + i, kNul) : 0;
        if (nul) lf &= (uint64_t{1} << Lowest(nul)) - 1;  // only the line feeds before it
        for (; lf; lf &= lf - 1) lineAt(i + Lowest(lf) + 1);
        if (nul) return i + Lowest(nul);
    }
    for (; i < n; ++i) {
        if (kToNul && b[i] == kNul) return i;
        if (b[i] == kLf) lineAt(i + 1);
    }
    return n;
}

// Where the first NUL byte is, or the size when there is none.
size_t FirstNul(std::string_view bytes) {
    const void* z = std::memchr(bytes.data(), kNul, bytes.size());
    return z ? static_cast<size_t>(static_cast<const char*>(z) - bytes.data()) : bytes.size();
}

// The lines of a large text estimated from windows spread evenly over it, each counted from its
// first line start, scaled up to the whole and given room over for what the windows missed.
void EstimateLines(std::string_view bytes, LineTally& tally) {
    constexpr size_t kWindows = 64;
    const size_t window = platform::CurrentSizes().estimateWindow;
    LineTally::Counts seen{};
    size_t sampled = 0;
    for (size_t w = 0; w < kWindows; ++w) {
        size_t from = bytes.size() / kWindows * w;
        const size_t to = std::min(bytes.size(), from + window);
        if (w > 0) {
            const size_t lf = bytes.substr(from, to - from).find(static_cast<char>(kLf));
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

Encoding EncodingOfMark(std::string_view head, size_t& markLength) {
    const auto at = [head](size_t i) { return static_cast<unsigned char>(head[i]); };
    const size_t n = head.size();
    if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        markLength = 3;
        return Encoding::Utf8;
    }
    if (n >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        markLength = 2;
        return at(0) == 0xFE ? Encoding::Utf16BE : Encoding::Utf16LE;
    }
    markLength = 0;
    return Encoding::Ansi;
}

bool TextPieces::Open(const std::u16string& path, LineTally* tally) {
    keepBytes_ = false;
    bytes_ = {};
    pos_ = begin_ = end_ = pieceEnd_ = 0;
    afterSafeEnd_ = true;
    nulUnseen_ = false;
    decoded_ = {};
    enc_ = Encoding::Ansi;
    if (!file_.Open(path)) return false;
    bytes_ = file_.View();
    end_ = bytes_.size();
    enc_ = EncodingOfMark(bytes_, begin_);
    switch (enc_) {
    case Encoding::Utf8: kind_ = Kind::Utf8; break;
    case Encoding::Utf16LE: kind_ = Kind::Utf16LE; break;
    case Encoding::Utf16BE: kind_ = Kind::Utf16BE; break;
    case Encoding::Ansi:
        kind_ = platform::AnsiIsUtf8() ? Kind::Utf8 : AnsiAsciiCompatible() ? Kind::AnsiAscii : Kind::Whole;
        break;
    }
    // Where a NUL byte cannot be part of a character, the text ends before the first one.
    const bool toNul = kind_ == Kind::Utf8 || kind_ == Kind::AnsiAscii;
    const std::string_view text = bytes_.substr(begin_);
    // From estimatedFrom on, a whole pass over the file before its first line can be read costs
    // more than the walk's own look at each byte for a NUL.
    if (tally && text.size() >= platform::CurrentSizes().estimatedFrom) {
        EstimateLines(text, *tally);
        nulUnseen_ = toNul;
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
    const size_t piece = platform::CurrentSizes().piece;
    if (kind_ == Kind::Whole || end_ - pos_ <= piece) return end_;
    for (size_t i = pos_ + piece; i < end_; ++i) {
        const void* lf = std::memchr(bytes_.data() + i, kSafeCut, end_ - i);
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
    case Kind::Utf8: platform::AppendDecodedUtf8(p, n, text_); break;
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
    if (nulUnseen_) {
        if (const void* z = std::memchr(bytes_.data() + pos_, kNul, cut - pos_))
            end_ = cut = static_cast<size_t>(static_cast<const char*>(z) - bytes_.data());
        if (pos_ >= end_) return Finish();
    }
    Decode(bytes_.data() + pos_, cut - pos_);
    pos_ = cut;
    // Elsewhere the text ends at the first NUL it decodes to.
    const size_t z =
        kind_ == Kind::Utf8 || kind_ == Kind::AnsiAscii ? std::u16string::npos : text_.find(char16_t{kNul});
    if (z != std::u16string::npos) {
        text_.resize(z);
        pos_ = end_;
    }
    piece = text_;
    return true;
}

bool LoadText(const std::u16string& path, std::u16string& text, Encoding& enc) {
    text.clear();
    enc = Encoding::Ansi;
    TextPieces pieces;
    if (!pieces.Open(path)) return false;
    std::u16string out;
    Reserve(out, pieces.Bytes().size() + 1);
    std::u16string_view piece;
    while (pieces.Next(piece)) out.append(piece);
    enc = pieces.encoding();
    text = std::move(out);
    return true;
}

std::u16string DecodeAnsi(std::string_view bytes) {
    const platform::AnsiCodePagePin pin;
    std::u16string out;
    out.reserve(bytes.size());
    AppendAnsiDecoded(bytes.data(), bytes.size(), out);
    return out;
}

}  // namespace text
