/*
 * Converts between UTF-16 and UTF-8 by writing through a raw pointer into room sized for the worst
 * case, then cutting the string to what was written. ToUtf8 makes that room for PutUtf8, which
 * checks no bounds. Malformed input becomes U+FFFD and the work goes on, so no failure is
 * reported.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>

#include "Platform.h"

namespace platform {

char* PutUtf8(std::u16string_view text, char* d) {
    for (size_t i = 0; i < text.size();) {
        if (text[i] < 0x80) {
            *d++ = static_cast<char>(text[i++]);
            continue;
        }
        const char32_t c = NextCodePoint(text, i);
        // NextCodePoint has joined the valid pairs, so a surrogate here is a lone one.
        d = PutCodePoint(IsSurrogate(c) ? kReplacementCharacter : c, d);
    }
    return d;
}

void AppendDecodedUtf8(const char* src, size_t n, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    const size_t old = out.size();
    // This may move the buffer, so src must not point into out.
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
        // Bounds for the next byte only: E0 9F would be overlong, ED A0 a surrogate, F4 90 beyond
        // U+10FFFF.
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
            *d++ = kReplacementCharacter;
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
        // The byte that broke the sequence is not consumed: E2 82 41 gives U+FFFD, then A.
        i = j;
        if (got < need) {
            *d++ = kReplacementCharacter;
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which gives D83D DE00.
            cp -= 0x10000;
            *d++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *d++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<size_t>(d - out.data()));
}

std::string ToUtf8(std::u16string_view text) {
    // A surrogate pair needs 4 bytes for its two units, so 3 per unit is enough.
    std::string out(text.size() * 3, '\0');
    char* end = PutUtf8(text, out.data());
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    AppendDecodedUtf8(bytes.data(), bytes.size(), out);
    return out;
}

}  // namespace platform
