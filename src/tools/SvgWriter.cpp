/*
 * Turns numbers, colours and UTF-16 text into SVG characters and gathers them in a buffer that
 * goes to the stream in chunks. The formatting methods return the writer, so calls chain and none
 * reports an error itself. A failed write is remembered instead, and the last Flush tells of it.
 */
#include "SvgWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Utf8.h"

SvgWriter& SvgWriter::Num(double x, int decimals) {
    if (!std::isfinite(x)) return Raw("0");
    // Trailing zeros and a bare point are dropped. The largest double has 309 digits before the point.
    char b[400];
    // At least one decimal guarantees a point, where the stripping of zeros stops: 100 becomes
    // "100.0", then "100", not "1".
    auto r = std::to_chars(b, b + sizeof b, x, std::chars_format::fixed, std::clamp(decimals, 1, 17));
    char* end = r.ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    std::string_view s(b, static_cast<size_t>(end - b));
    // A small negative rounds to this: -0.001 at two decimals gives "-0.00", stripped to "-0".
    if (s == "-0") s = "0";
    return Raw(s);
}

SvgWriter& SvgWriter::Int(long long v) {
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    return Raw(std::string_view(b, static_cast<size_t>(r.ptr - b)));
}

SvgWriter& SvgWriter::Colour(int rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned v = static_cast<unsigned>(rgb);
    // Red is the lowest byte, so 0x0000FF gives "#ff0000".
    const unsigned c[3] = {v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF};
    char b[7] = {'#'};
    for (int i = 0; i < 3; ++i) {
        b[1 + 2 * i] = kHex[c[i] >> 4];
        b[2 + 2 * i] = kHex[c[i] & 15];
    }
    return Raw(std::string_view(b, 7));
}

SvgWriter& SvgWriter::Text(std::u16string_view s) {
    for (size_t i = 0; i < s.size();) {
        // Moves i past the character read; the loop has no other step.
        char32_t c = platform::NextCodePoint(s, i);
        switch (c) {
        case '&': buf_ += "&amp;"; continue;
        case '<': buf_ += "&lt;"; continue;
        case '>': buf_ += "&gt;"; continue;
        case '"': buf_ += "&quot;"; continue;
        case '\'': buf_ += "&apos;"; continue;
        // As references they survive a parser's normalisation of attribute values and line ends.
        case '\t': buf_ += "&#9;"; continue;
        case '\n': buf_ += "&#10;"; continue;
        case '\r': buf_ += "&#13;"; continue;
        default: break;
        }
        if (platform::IsSurrogate(c)) c = platform::kReplacementCharacter;  // a lone one has no UTF-8 form
        // Characters that XML 1.0 forbids even as references.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) c = platform::kReplacementCharacter;
        platform::AppendCodePoint(c, buf_);
    }
    if (buf_.size() >= kChunk) Flush();
    return *this;
}

bool SvgWriter::Flush() {
    if (!buf_.empty()) {
        out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        if (!out_) failed_ = true;
    }
    // Emptied even after a failure, so the buffer can't keep growing on a dead stream.
    buf_.clear();
    out_.flush();
    if (!out_) failed_ = true;
    return !failed_;
}
