// Text files as the host exchanges them: decoding by byte-order mark, line splitting, encoding and
// saving. Everything here is the same on both targets; the operating system is reached through
// PlatformDetail.h.
#include "Platform.h"

#include "PlatformDetail.h"

#include <bit>
#include <cstdint>
#include <cstring>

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
        // A byte below 80 after another one always starts a character: a lead byte is 80 or more.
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
    text.reserve(units);
    detail::PrepareLargeBuffer(text.data(), text.capacity() * sizeof(char16_t));
}

size_t NulPosition(const char* p, size_t n) {
    const void* z = std::memchr(p, 0, n);
    return z ? static_cast<size_t>(static_cast<const char*>(z) - p) : n;
}

void CutAtNul(std::u16string& text) {
    const size_t z = text.find(u'\0');
    if (z != std::u16string::npos) text.resize(z);
}

bool LoadTextUnchecked(const std::u16string& path, std::u16string& text, Encoding& enc) {
    std::string bytes;
    if (!detail::ReadFileBytes(path, bytes)) return false;
    const char* p = bytes.data();
    size_t n = bytes.size();
    const auto at = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
    std::u16string out;
    if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        enc = Encoding::Utf8;
        const size_t len = NulPosition(p + 3, n - 3);
        Reserve(out, len);
        AppendUtf8(p + 3, len, out);
    } else if (n >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        const bool big = at(0) == 0xFE;
        enc = big ? Encoding::Utf16BE : Encoding::Utf16LE;
        Reserve(out, n / 2 + 1);
        AppendUtf16(p + 2, n - 2, big, out);
        CutAtNul(out);
    } else {
        enc = Encoding::Ansi;
        if (AnsiIsUtf8() || detail::AnsiAsciiCompatible()) {
            n = NulPosition(p, n);
            Reserve(out, n);
            AppendAnsiDecoded(p, n, out);
        } else {
            AppendAnsiDecoded(p, n, out);
            CutAtNul(out);
        }
    }
    std::string().swap(bytes);
    text = std::move(out);
    return true;
}

struct SaveJob {
    const std::u16string* lines;
    size_t count;
    bool utf8;
};

// Encodes the lines into a buffer of a few megabytes that goes to the file whenever it fills: one
// pass, few system calls, and no copy of the whole file in memory.
bool ProduceLinesUnchecked(void* context, detail::WriteChunk write, void* file) {
    const SaveJob& job = *static_cast<const SaveJob*>(context);
    constexpr size_t kChunk = size_t{4} << 20;
    const bool asUtf8 = job.utf8 || AnsiIsUtf8();
    const bool ascii = asUtf8 || detail::AnsiAsciiCompatible();
    detail::ByteBuffer out(kChunk + 4096);
    if (asUtf8) out.Append("\xEF\xBB\xBF", 3);
    for (size_t i = 0; i < job.count; ++i) {
        if (!AppendAnsiEncoded(job.lines[i], asUtf8, ascii, out)) return false;
        if (ascii ? !out.Append("\r\n", 2) : !detail::AppendEncodedAnsi(u"\r\n", 2, out)) return false;
        if (out.Size() >= kChunk) {
            if (!write(file, out.Data(), out.Size())) return false;
            out.Clear();
        }
    }
    return !out.Failed() && (out.Size() == 0 || write(file, out.Data(), out.Size()));
}

// Runs inside the platform's replacement, which must see every failure as a return value to remove
// its temporary file.
bool ProduceLines(void* context, detail::WriteChunk write, void* file) {
    try {
        return ProduceLinesUnchecked(context, write, file);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool SaveLinesUnchecked(const std::u16string& path, const std::u16string* lines, size_t count, bool utf8) {
    SaveJob job{lines, count, utf8};
    return detail::ReplaceFileWith(path, &ProduceLines, &job);
}

}  // namespace

bool LoadText(const std::u16string& path, std::u16string& text, Encoding& enc) {
    text.clear();
    enc = Encoding::Ansi;
    try {
        return LoadTextUnchecked(path, text, enc);
    } catch (const std::bad_alloc&) {
        text.clear();
        return false;
    }
}

bool LineSplitter::Next(std::u16string_view& line) {
    if (rest_.empty()) return false;
    const char16_t* p = rest_.data();
    const char16_t* e = p + rest_.size();
    const char16_t* q = p;
    while (q != e && (*q > u'\r' || (*q != u'\r' && *q != u'\n'))) ++q;
    line = std::u16string_view(p, static_cast<size_t>(q - p));
    if (q != e) q += (*q == u'\r' && q + 1 != e && q[1] == u'\n') ? 2 : 1;
    rest_ = std::u16string_view(q, static_cast<size_t>(e - q));
    return true;
}

bool SaveLines(const std::u16string& path, const std::u16string* lines, size_t count, bool utf8) {
    if (path.empty() || (count && !lines)) return false;
    try {
        return SaveLinesUnchecked(path, lines, count, utf8);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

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
