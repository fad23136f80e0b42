// What the text engine (src/text) needs from each operating system: atomic replacement and the
// ANSI code page's conversions of runs that the engine does not handle itself. Private to the
// library.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Platform.h"
#include "TestSeams.h"

namespace platform::detail {

// A growing byte buffer that reports running out of memory instead of throwing: once an allocation
// fails, Room gives nullptr for good and the caller gives up.
class ByteBuffer {
public:
    explicit ByteBuffer(size_t capacity) { Grow(capacity); }
    ~ByteBuffer() { FreeLargeBuffer(data_, cap_); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // At least n writable bytes after the used ones, or nullptr.
    char* Room(size_t n) {
        if (failed_) return nullptr;
        if (cap_ - size_ < n && !Grow(size_ + n > 2 * cap_ ? size_ + n : 2 * cap_)) return nullptr;
        return data_ + size_;
    }
    void Used(size_t n) { size_ += n; }
    void Truncate(size_t n) {
        if (n < size_) size_ = n;
    }
    void Clear() { size_ = 0; }
    bool Append(const char* p, size_t n) {
        char* d = Room(n);
        if (!d) return false;
        std::memcpy(d, p, n);
        size_ += n;
        return true;
    }
    const char* Data() const { return data_; }
    size_t Size() const { return size_; }
    bool Failed() const { return failed_; }

private:
    bool Grow(size_t cap) {
        char* p = static_cast<char*>(AllocateLargeBuffer(cap));
        if (!p) {
            failed_ = true;
            return false;
        }
        if (size_) std::memcpy(p, data_, size_);
        FreeLargeBuffer(data_, cap_);
        data_ = p;
        cap_ = cap;
        return true;
    }

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t cap_ = 0;
    bool failed_ = false;
};

// The temporary file of an atomic replacement, beside the file it replaces. Open creates it, Write
// appends to it, Commit flushes it to disk and renames it over the path; one abandoned or destroyed
// before Commit is removed, and the path stays as it was. Write honours SetWriteFailureAfter
// (counted over all pieces).
class Replacement {
public:
    Replacement();
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool Open(const std::u16string& path);
    bool Write(const char* p, size_t n);  // false when writing failed
    bool Commit();                        // false when the path could not be replaced
    void Abandon();

private:
    struct File;  // the system's side, in each Platform_*.cpp
    std::unique_ptr<File> file_;
};

// The failure seam of SetWriteFailureAfter: how many of the next n bytes may still go out when
// `written` have gone out already; fails is set when the write must then fail.
size_t WritableUnderSeam(unsigned long long written, size_t n, bool& fails);

// True when every byte 01-7F of the ANSI code page stands for the same ASCII character and never
// begins a longer sequence, so the text engine may convert ASCII runs itself.
bool AnsiAsciiCompatible();

// Appends the decoded bytes; each byte that does not decode becomes U+FFFD.
void AppendDecodedAnsi(const char* p, size_t n, std::u16string& out);

// Appends the encoded text; each character the code page cannot hold (a surrogate pair being one
// character) becomes one "?". False when memory runs out.
bool AppendEncodedAnsi(const char16_t* p, size_t n, ByteBuffer& out);

}  // namespace platform::detail
