// The platform layer on Windows: wide-path Win32 file calls, the active ANSI code page through
// MultiByteToWideChar and WideCharToMultiByte, GetAsyncKeyState for the Esc key.
#include "Platform.h"

#include "PlatformDetail.h"

#include <windows.h>

#include <bit>
#include <climits>
#include <cstring>

namespace platform {
namespace {

EscapeProbe g_escapeProbe = nullptr;

// A wide path; one too long for the classic calls gets the extended-length prefix.
std::wstring WinPath(const std::u16string& path) {
    std::wstring p(path.begin(), path.end());
    if (p.size() < 240 || p.rfind(L"\\\\?\\", 0) == 0) return p;
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    if (p.size() > 2 && p[1] == L':' && p[2] == L'\\') return L"\\\\?\\" + p;
    if (p.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + p.substr(2);
    return p;
}

// The temporary file of a replacement lies beside the file it replaces.
const char16_t kTemporarySuffix[] = u".m264tmp";

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    void Adopt(HANDLE h) {
        Close();
        h_ = h;
    }
    bool Close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

const wchar_t* Wide(const char16_t* p) { return reinterpret_cast<const wchar_t*>(p); }

// Converts the bytes back: a character that went to the code page's default or to a look-alike
// ("best fit") does not come back as itself.
bool RoundTrips(const char* bytes, int n, const char16_t* text, int units) {
    if (n == 0) return units == 0;
    wchar_t small[64];
    std::wstring big;
    wchar_t* back = small;
    if (units > 64) {
        big.resize(static_cast<size_t>(units));
        back = big.data();
    }
    const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, n, back, units);
    return got == units && std::memcmp(back, text, static_cast<size_t>(units) * 2) == 0;
}

// One run through WideCharToMultiByte; false when a character did not convert as itself.
bool EncodeRun(const char16_t* p, int n, detail::ByteBuffer& out, bool& noMemory) {
    const size_t room = static_cast<size_t>(n) * 4 + 8;
    char* d = out.Room(room);
    if (!d) {
        noMemory = true;
        return false;
    }
    BOOL usedDefault = FALSE;
    const int r = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, Wide(p), n, d, static_cast<int>(room),
                                      "?", &usedDefault);
    if (r <= 0 || usedDefault || !RoundTrips(d, r, p, n)) return false;
    out.Used(static_cast<size_t>(r));
    return true;
}

// Virus scanners and indexers open a freshly written file for a moment, and a replace meanwhile
// fails with a sharing violation or access denied. Those two are retried for about two seconds in
// growing steps; a read-only target or a folder denies for good and is not waited for.
bool ReplaceWithRetry(const std::wstring& from, const std::wstring& to) {
    const DWORD kPatienceMs = 2000;
    DWORD waited = 0;
    DWORD step = 10;
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
        const DWORD attributes = GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            return false;
        if (waited >= kPatienceMs) return false;
        const DWORD pause = step < kPatienceMs - waited ? step : kPatienceMs - waited;
        Sleep(pause);
        waited += pause;
        step *= 2;
    }
}

}  // namespace

// Large pages need a privilege on Windows that a user's program does not hold: nothing to ask.
void PrepareLargeBuffer(void*, size_t) {}
void AllowLargePages(void*, size_t) {}
size_t LargeBufferSize(size_t bytes) { return bytes; }
void* AllocateLargeBuffer(size_t& bytes) { return new (std::nothrow) char[bytes ? bytes : 1]; }
void FreeLargeBuffer(void* p, size_t) { delete[] static_cast<char*>(p); }

bool FileContent::Open(const std::u16string& path) {
    Close();
    if (path.empty()) return false;
    std::string& bytes = copy_;
    // A folder cannot be opened this way: it fails here, as it should.
    const Handle file(CreateFileW(WinPath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    const bool sized = GetFileType(file.get()) == FILE_TYPE_DISK && GetFileSizeEx(file.get(), &size);
    // One byte more than the size, so that the read that sees the end needs no growth.
    bytes.resize(sized && size.QuadPart > 0 ? static_cast<size_t>(size.QuadPart) + 1 : 65536);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(bytes.size() + bytes.size() / 2 + 65536);
        const size_t want = bytes.size() - got;
        const DWORD chunk = static_cast<DWORD>(want < (size_t{1} << 30) ? want : size_t{1} << 30);
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + got, chunk, &read, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) break;
            std::string().swap(bytes);
            return false;
        }
        if (read == 0) break;
        got += read;
    }
    bytes.resize(got);
    view_ = bytes;
    return true;
}

void FileContent::Close() {
    std::string().swap(copy_);
    view_ = {};
}

namespace detail {

struct Replacement::File {
    std::wstring target, temp;
    Handle handle{INVALID_HANDLE_VALUE};
    unsigned long long written = 0;  // for the failure seam
};

Replacement::Replacement() = default;
Replacement::~Replacement() { Abandon(); }

// Everything that may fail for want of memory comes before the temporary file is made, so that no
// failure leaves it behind, or open.
bool Replacement::Open(const std::u16string& path) {
    Abandon();
    if (path.empty()) return false;
    auto f = std::make_unique<File>();
    f->target = WinPath(path);
    f->temp = WinPath(path + kTemporarySuffix);
    DeleteFileW(f->temp.c_str());  // a stale one from a killed run
    // No sharing: nothing may read a half-written file.
    HANDLE h =
        CreateFileW(f->temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    f->handle.Adopt(h);
    file_ = std::move(f);
    return true;
}

bool Replacement::Write(const char* p, size_t n) {
    if (!file_) return false;
    File& f = *file_;
    bool inject = false;
    const size_t limit = WritableUnderSeam(f.written, n, inject);
    size_t done = 0;
    while (done < limit) {
        const DWORD chunk =
            static_cast<DWORD>(limit - done < (size_t{1} << 30) ? limit - done : size_t{1} << 30);
        DWORD written = 0;
        if (!WriteFile(f.handle.get(), p + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
        f.written += written;
    }
    return !inject;
}

bool Replacement::Commit() {
    if (!file_) return false;
    File& f = *file_;
    bool ok = FlushFileBuffers(f.handle.get());
    if (!f.handle.Close()) ok = false;
    // Replaces an existing file in one step; a read-only or locked target, or a folder, refuses.
    if (ok) ok = ReplaceWithRetry(f.temp, f.target);
    if (!ok) {
        Abandon();
        return false;
    }
    file_.reset();
    return true;
}

void Replacement::Abandon() {
    if (!file_) return;
    file_->handle.Close();
    DeleteFileW(file_->temp.c_str());
    file_.reset();
}

bool AnsiAsciiCompatible() { return true; }  // every code page Windows allows as the ANSI one

void AppendDecodedAnsi(const char* p, size_t n, std::u16string& out) {
    const size_t old = out.size();
    out.resize(old + n);  // a Windows ANSI code page never gives more code units than bytes
    wchar_t* d = reinterpret_cast<wchar_t*>(out.data() + old);
    if (n <= INT_MAX / 2) {
        const int r =
            MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, static_cast<int>(n), d, static_cast<int>(n));
        if (r > 0) {
            out.resize(old + static_cast<size_t>(r));
            return;
        }
    }
    // Character by character: a lead byte with the byte after it, else one byte; what does not
    // decode becomes U+FFFD and costs one byte, as on Linux.
    size_t used = 0;
    size_t i = 0;
    while (i < n) {
        wchar_t w[2];
        int r = 0;
        if (i + 1 < n && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(p[i]))) {
            r = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p + i, 2, w, 2);
            if (r > 0) {
                for (int k = 0; k < r; ++k) d[used++] = w[k];
                i += 2;
                continue;
            }
        }
        r = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p + i, 1, w, 2);
        if (r > 0) {
            for (int k = 0; k < r; ++k) d[used++] = w[k];
        } else {
            d[used++] = 0xFFFD;
        }
        ++i;
    }
    out.resize(old + used);
}

bool AppendEncodedAnsi(const char16_t* p, size_t n, ByteBuffer& out) {
    const size_t mark = out.Size();
    bool noMemory = false;
    if (n <= INT_MAX / 8 && EncodeRun(p, static_cast<int>(n), out, noMemory)) return true;
    if (noMemory) return false;
    out.Truncate(mark);
    // Character by character, so that only the ones that do not convert become "?".
    size_t i = 0;
    while (i < n) {
        const int len = IsHighSurrogate(p[i]) && i + 1 < n && IsLowSurrogate(p[i + 1]) ? 2 : 1;
        if (!EncodeRun(p + i, len, out, noMemory)) {
            if (noMemory || !out.Append("?", 1)) return false;
        }
        i += static_cast<size_t>(len);
    }
    return true;
}

}  // namespace detail

// The code page comes from a cheap system call, so there is nothing to pin.
AnsiCodePagePin::AnsiCodePagePin() = default;
AnsiCodePagePin::~AnsiCodePagePin() = default;

bool AnsiIsUtf8() { return GetACP() == CP_UTF8; }

bool FileExists(const std::u16string& path) {
    if (path.empty()) return false;
    const std::wstring p = WinPath(path);
    DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link counts by its target: opening follows it.
        const Handle h(CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (h.get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h.get(), &info)) return false;
        attributes = info.dwFileAttributes;
    }
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveStaleTemporary(const std::u16string& path) {
    if (!path.empty()) DeleteFileW(WinPath(path + kTemporarySuffix).c_str());
}

bool RemoveFile(const std::u16string& path) {
    if (path.empty()) return false;
    return DeleteFileW(WinPath(path).c_str()) != 0;
}

bool EscapeDown() {
    if (g_escapeProbe) return g_escapeProbe();
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

unsigned ProcessorsAvailable() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    const int n = std::popcount(static_cast<unsigned long long>(process));
    return n > 1 ? static_cast<unsigned>(n) : 1;
}

std::u16string ProgramPath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD r = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (r == 0) return {};
        if (r < buf.size()) return std::u16string(buf.begin(), buf.begin() + r);
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

void SetEscapeProbe(EscapeProbe probe) { g_escapeProbe = probe; }
void SetAnsiDecodeTable(bool) {}  // the system's own conversion is already a table

}  // namespace platform
