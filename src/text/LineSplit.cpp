// Where lines end: TextPieces walked line by line over its raw bytes, and LineSplitter over
// decoded text.
#include "TextFile.h"

#include <cstdint>

#include "LineEnds.h"
#include "PlatformDetail.h"

namespace text {

using platform::detail::AppendDecodedAnsi;

namespace {

// The length of the line at p, up to the byte that stops it (LineEnds.h) or the end n, and whether
// all of it is below 0x80: one pass, each block tested for the stops and for high bits at once.
size_t LineLength(const unsigned char* p, size_t n, bool& ascii) {
    using namespace bytescan;
    uint32_t high = 0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint32_t here = High16(p + i);
        if (const uint32_t end = LineStops16(p + i)) {
            const size_t k = Lowest(end);
            ascii = (high | (here & ((uint32_t{1} << k) - 1))) == 0;
            return i + k;
        }
        high |= here;
    }
    for (; i < n && !StopsLine(p[i]); ++i) high |= p[i] & 0x80u;
    ascii = high == 0;
    return i;
}

}  // namespace

// The line at i as LineLength measures it. A NUL that ends it ends the text there; before one that
// Open found, the walk never comes.
size_t TextPieces::MeasureLine(size_t i, bool& ascii) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t len = LineLength(p + i, pieceEnd_ - i, ascii);
    if (i + len < pieceEnd_ && p[i + len] == kNul) end_ = pieceEnd_ = i + len;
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
    size_t endLen = LineEndLength(p + start + len, p + pieceEnd_);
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
        endLen = LineEndLength(p + next + len, p + pieceEnd_);
        if (ascii && afterSafeEnd_) break;
    }
    if (kind_ == Kind::AnsiAscii) {
        // Lines such as these mostly hold text: one call to the system for the whole run costs less
        // than one for each stretch of non-ASCII bytes, and decodes the same.
        text_.clear();
        AppendDecodedAnsi(bytes_.data() + start, next - start, text_);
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

bool LineSplitter::Take(std::u16string_view& rest, std::u16string_view& line) {
    if (rest.empty()) return false;
    const char16_t* p = rest.data();
    const char16_t* e = p + rest.size();
    const char16_t* q = p;
    while (q != e && !IsLineEnd(*q)) ++q;
    line = std::u16string_view(p, static_cast<size_t>(q - p));
    q += LineEndLength(q, e);
    rest = std::u16string_view(q, static_cast<size_t>(e - q));
    return true;
}

}  // namespace text
