// UTF-8, the form of paths on Linux, of the terminal's texts and of text files with its mark: the
// one encoder and the one decoder of the program. It sits beside the door to the system, which
// needs it for paths, so that everything above may use it too. Private to the library and its
// programs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What a lone surrogate or a byte sequence that does not decode becomes.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point that starts at s[i], a surrogate pair taken whole; i moves past it. A lone
// surrogate comes as itself, for the caller to replace or escape.
inline char32_t NextCodePoint(std::u16string_view s, size_t& i) {
    const char32_t c = s[i++];
    if (c <= 0xDBFF && c >= 0xD800 && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
        return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00u);
    return c;
}

// Writes code point c, which is no surrogate, at d as 1 to 4 bytes of UTF-8 and returns the end;
// AppendCodePoint appends them to out.
inline char* PutCodePoint(char32_t c, char* d) {
    if (c < 0x80) {
        *d++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *d++ = static_cast<char>(0xC0 | (c >> 6));
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *d++ = static_cast<char>(0xE0 | (c >> 12));
        *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *d++ = static_cast<char>(0xF0 | (c >> 18));
        *d++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return d;
}

inline void AppendCodePoint(char32_t c, std::string& out) {
    char bytes[4];
    out.append(bytes, static_cast<size_t>(PutCodePoint(c, bytes) - bytes));
}

// Writes text at d as UTF-8, a lone surrogate as U+FFFD, and returns the end. Room for 3 bytes per
// code unit must be there.
char* PutUtf8(std::u16string_view text, char* d);

// Appends the n bytes at p decoded from UTF-8, with one U+FFFD for each maximal invalid subpart as
// the WHATWG decoder does: overlong forms, surrogates and values beyond U+10FFFF never decode.
void AppendDecodedUtf8(const char* p, size_t n, std::u16string& out);

}  // namespace platform
