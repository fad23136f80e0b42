// The only door to the operating system. Win32 on Windows, POSIX and iconv elsewhere.
// Paths are UTF-16; they become wide paths on Windows and UTF-8 on Linux. Failures come back as
// return values; the one exception is std::bad_alloc, where memory for a path or a text runs out,
// so that a path or text that could not be made never goes on as an empty one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// While one lives on a thread, that thread's conversions keep the ANSI code page they found first
// instead of looking its name up again for every run: one file, one code page, and on Linux no
// search of the environment per line. On Linux the pins of a thread hold the thread's converter,
// which goes with the last of them, so that nothing of it needs the thread's end (a thread's own
// storage with a destructor would make the C library allocate when first used, and abort when it
// cannot); a conversion outside any pin opens one for the call. Throws std::bad_alloc when memory
// for the converter runs out.
class AnsiCodePagePin {
public:
    AnsiCodePagePin();
    ~AnsiCodePagePin();
    AnsiCodePagePin(const AnsiCodePagePin&) = delete;
    AnsiCodePagePin& operator=(const AnsiCodePagePin&) = delete;
};

// A file's whole content, read-only, held as cheaply as the system allows: on Linux a regular file
// is mapped, so its bytes come straight from the system's file cache with no fresh memory to clear
// and no copy; anything else is read into memory. Not copyable.
class FileContent {
public:
    FileContent() = default;
    ~FileContent() { Close(); }
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    // False when the file cannot be opened or read, or is a folder. May throw std::bad_alloc.
    bool Open(const std::u16string& path);
    std::string_view View() const { return view_; }
    // Gives the content back; View is then empty.
    void Close();

private:
    std::string copy_;
    void* mapping_ = nullptr;
    size_t mapped_ = 0;
    std::string_view view_;
};

// Asks the system to back a large buffer that is about to be filled at once, ahead of the first
// write (large pages where it offers them unprivileged): on some machines the page faults of a big
// buffer cost more than filling it. Only a hint; nothing changes for small buffers.
void PrepareLargeBuffer(void* p, size_t bytes);
// Only the large pages, for room reserved ahead that may stay partly unused: nothing is touched.
void AllowLargePages(void* p, size_t bytes);
// The size to ask the heap for, at least `bytes`, so that a large buffer can have large pages from
// its first byte to its last: on Linux a heap block of whole 2 MB pages, which the system then
// places on a 2 MB boundary. Small sizes, and every size elsewhere, come back as they are.
size_t LargeBufferSize(size_t bytes);
// Memory for a large buffer that is about to be filled, ready to be written: on Linux a mapping of
// its own, of whole 2 MB pages on a 2 MB boundary with large pages asked for, whatever the heap has
// done before; the heap for small sizes and elsewhere. bytes may grow to the size handed out. Null
// when the memory cannot be had. FreeLargeBuffer takes it back, with the size handed out.
void* AllocateLargeBuffer(size_t& bytes);
void FreeLargeBuffer(void* p, size_t bytes);

// Removes the temporary file that an atomic replacement of path (PlatformDetail.h) left when the
// process was killed before its rename; nothing else would remove it.
void RemoveStaleTemporary(const std::u16string& path);

// The ANSI code page (Windows' active one; elsewhere CP932, or the iconv name in M264_ANSI_CODEPAGE)
// is UTF-8 itself.
bool AnsiIsUtf8();

// UTF-8, as Linux paths and the terminal have it (the codec itself: Utf8.h). Both throw
// std::bad_alloc when the result cannot be held.
std::string ToUtf8(std::u16string_view text);     // lone surrogates become U+FFFD
std::u16string FromUtf8(std::string_view bytes);  // bad sequences become U+FFFD

bool FileExists(const std::u16string& path);  // a file, not a folder; a link counts by its target
bool RemoveFile(const std::u16string& path);
bool EscapeDown();               // Esc held (Windows) or typed on the controlling terminal
unsigned ProcessorsAvailable();  // processors this process may run on, at least 1
std::u16string ProgramPath();    // full path of the running program's own file

}  // namespace platform
