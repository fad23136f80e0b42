// The platform layer on Linux: POSIX files, iconv for the ANSI code page, the Esc key from the
// controlling terminal.
#include "Platform.h"

#include "PlatformDetail.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <iconv.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

EscapeProbe g_escapeProbe = nullptr;

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

std::string PathBytes(const std::u16string& path) { return ToUtf8(path); }

// The name in capitals without "-" and "_".
std::string PlainName(const std::string& name) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_') n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return n;
}

bool g_decodeTable = true;  // SetAnsiDecodeTable

// What iconv makes of each byte and each pair of bytes of a code page whose characters are one or
// two bytes, asked once for each as a text first needs it. Decoding a run then takes a lookup per
// character instead of a call to iconv per run: text lines make many short runs, and the calls cost
// more than their characters. Only for a code page where every answer is a single UTF-16 unit
// (CP932); any other answer leaves the table unusable, and iconv does it all.
class PairTable {
public:
    // Decodes as Decode(cd, p, n, out, byte80) does; false, with out as it was, when the table
    // cannot tell.
    bool Append(iconv_t cd, const char* p, size_t n, std::u16string& out, bool byte80) {
        if (broken_) return false;
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        const size_t old = out.size();
        out.resize(old + n);  // a character takes one or two bytes and gives one unit
        char16_t* o = out.data() + old;
        for (size_t i = 0; i < n;) {
            const unsigned c = b[i];
            uint32_t unit = Known(single_[c], cd, b + i, 1);
            size_t used = 1;
            if (unit == kLead && i + 1 < n) {
                if (!rows_[c]) {
                    rows_[c] = std::make_unique<Row>();
                    rows_[c]->fill(kUnknown);
                }
                unit = Known((*rows_[c])[b[i + 1]], cd, b + i, 2);
                used = 2;
            }
            if (broken_) {
                out.resize(old);
                return false;
            }
            if (unit == kNone || unit == kLead) {
                unit = byte80 && c == 0x80 ? 0x80 : 0xFFFD;
                used = 1;
            }
            *o++ = static_cast<char16_t>(unit);
            i += used;
        }
        out.resize(static_cast<size_t>(o - out.data()));
        return true;
    }

private:
    static constexpr uint32_t kUnknown = 0xFFFFFFFF;  // not asked yet
    static constexpr uint32_t kNone = 0xFFFFFFFE;     // does not decode
    static constexpr uint32_t kLead = 0xFFFFFFFD;     // begins a pair
    using Row = std::array<uint32_t, 256>;

    // The entry for the len bytes at s, asked of iconv the first time.
    uint32_t Known(uint32_t& entry, iconv_t cd, const unsigned char* s, size_t len) {
        if (entry == kUnknown) entry = Ask(cd, s, len);
        return entry;
    }

    // What iconv makes of the whole of s from the initial state: one unit, kLead for a single
    // byte that needs another, or kNone. Anything else breaks the table.
    uint32_t Ask(iconv_t cd, const unsigned char* s, size_t len) {
        char16_t got[4];
        char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(s));
        char* o = reinterpret_cast<char*>(got);
        size_t inLeft = len, oLeft = sizeof got;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int error = errno;
        const bool flushed = r != static_cast<size_t>(-1) &&
                             iconv(cd, nullptr, nullptr, &o, &oLeft) != static_cast<size_t>(-1);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t units = (sizeof got - oLeft) / 2;
        if (r == static_cast<size_t>(-1) && units == 0 && inLeft == len) {
            if (error == EILSEQ) return kNone;
            if (error == EINVAL && len == 1) return kLead;
        } else if (flushed && inLeft == 0 && units == 1) {
            return got[0];
        }
        broken_ = true;
        return kNone;
    }

    bool broken_ = false;
    Row single_ = [] {
        Row r;
        r.fill(kUnknown);
        return r;
    }();
    std::array<std::unique_ptr<Row>, 256> rows_;
};

// The iconv descriptors of the ANSI code page, opened once per pin and reused: opening one costs
// far more than converting a line.
class AnsiCodec {
public:
    AnsiCodec() {
        const char* env = std::getenv("M264_ANSI_CODEPAGE");
        Open(env && *env ? env : "CP932");
    }
    ~AnsiCodec() { Close(); }
    AnsiCodec(const AnsiCodec&) = delete;
    AnsiCodec& operator=(const AnsiCodec&) = delete;

    bool Utf8() const { return utf8_; }
    bool Ascii() const { return ascii_; }
    // The single byte 80 is U+0080 in CP932 as Windows has it; iconv's CP932 leaves it out.
    bool Cp932() const { return cp932_; }
    iconv_t Decoder() const { return dec_; }
    // CP932's characters by table; null for any other code page.
    PairTable* Table() const { return table_.get(); }
    iconv_t Encoder() const { return enc_; }

    // Room for the round trip of an encoded run (RoundTrips), kept from one run to the next.
    std::u16string& Scratch() const { return scratch_; }

private:
    void Open(const std::string& name) {
        Close();
        utf8_ = PlainName(name) == "UTF8";
        if (utf8_) {
            ascii_ = true;
            return;
        }
        if (OpenPair(name.c_str())) {
            cp932_ = PlainName(name) == "CP932";
        } else if (OpenPair("CP932")) {
            cp932_ = true;
        } else {
            ascii_ = true;  // no converter at all: ASCII passes, the rest becomes U+FFFD or "?"
            return;
        }
        ascii_ = ProbeAscii();
        iconv(dec_, nullptr, nullptr, nullptr, nullptr);  // conversions start from the initial state
        if (cp932_) table_ = std::make_unique<PairTable>();
    }

    // False when the system has no such conversion; a converter that could not be had for want of
    // memory is a failure of the conversion, never a code page without one.
    bool OpenPair(const char* name) {
        dec_ = iconv_open("UTF-16LE", name);
        if (dec_ == kNoIconv && errno == ENOMEM) throw std::bad_alloc();
        enc_ = iconv_open(name, "UTF-16LE");
        if (enc_ == kNoIconv && errno == ENOMEM) {
            Close();
            throw std::bad_alloc();
        }
        if (dec_ != kNoIconv && enc_ != kNoIconv) return true;
        Close();
        return false;
    }

    // Bytes 01-7F, converted together, must give back exactly themselves.
    bool ProbeAscii() {
        char in[127];
        for (int i = 0; i < 127; ++i) in[i] = static_cast<char>(i + 1);
        char16_t out[254];
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = sizeof in, ol = sizeof out;
        iconv(dec_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(dec_, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
        if (iconv(dec_, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return false;
        if (op - reinterpret_cast<char*>(out) != 254) return false;
        for (int i = 0; i < 127; ++i)
            if (out[i] != static_cast<char16_t>(i + 1)) return false;
        return true;
    }

    void Close() {
        if (dec_ != kNoIconv) iconv_close(dec_);
        if (enc_ != kNoIconv) iconv_close(enc_);
        dec_ = enc_ = kNoIconv;
        utf8_ = ascii_ = cp932_ = false;
        table_.reset();
    }

    bool utf8_ = false;
    bool ascii_ = false;
    bool cp932_ = false;
    iconv_t dec_ = kNoIconv;
    iconv_t enc_ = kNoIconv;
    std::unique_ptr<PairTable> table_;
    mutable std::u16string scratch_;
};

// This thread's converter while a pin lives, and its pins: plain values, which need nothing at the
// thread's end.
thread_local AnsiCodec* t_codec = nullptr;
thread_local int t_pins = 0;

// The thread's converter, under a pin that the caller holds for as long as it uses it.
const AnsiCodec& Codec() { return *t_codec; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Every conversion leaves its descriptor in the initial state, so the next one needs no reset of its
// own: a conversion that ends with a successful flush is there already, any other way out is reset
// here. Text lines make many short conversions, where each extra call to iconv shows.
class InitialStateOnExit {
public:
    explicit InitialStateOnExit(iconv_t cd) : cd_(cd) {}
    ~InitialStateOnExit() {
        if (!flushed_) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    InitialStateOnExit(const InitialStateOnExit&) = delete;
    InitialStateOnExit& operator=(const InitialStateOnExit&) = delete;
    void Flushed() { flushed_ = true; }

private:
    iconv_t cd_;
    bool flushed_ = false;
};

// Decodes into out, growing it as iconv asks; bytes that do not decode become U+FFFD one by one,
// except the byte 80 where byte80 says it is U+0080.
void Decode(iconv_t cd, const char* p, size_t n, std::u16string& out, bool byte80 = false) {
    InitialStateOnExit initial(cd);
    size_t used = out.size();
    out.resize(used + n + 8);
    char* in = const_cast<char*>(p);
    size_t inLeft = n;
    bool flushing = false;
    for (;;) {
        if (out.size() - used < 8) out.resize(out.size() + inLeft + 64);
        char* o = reinterpret_cast<char*>(out.data() + used);
        size_t oLeft = (out.size() - used) * 2;
        const size_t r =
            flushing ? iconv(cd, nullptr, nullptr, &o, &oLeft) : iconv(cd, &in, &inLeft, &o, &oLeft);
        used = static_cast<size_t>(reinterpret_cast<char16_t*>(o) - out.data());
        if (r != static_cast<size_t>(-1)) {
            if (flushing) {
                initial.Flushed();
                break;
            }
            if (inLeft == 0) flushing = true;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() + inLeft + 64);
            continue;
        }
        if (flushing) break;
        out[used++] = byte80 && static_cast<unsigned char>(*in) == 0x80 ? u'\u0080' : u'\uFFFD';
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (inLeft == 0) flushing = true;
    }
    out.resize(used);
}

// Encodes the whole run with iconv; false when a character did not convert or memory ran out.
enum class EncodeResult { Done, Unconvertible, NoMemory };

EncodeResult EncodeRun(iconv_t cd, const char16_t* p, size_t n, detail::ByteBuffer& out) {
    InitialStateOnExit initial(cd);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(p));
    size_t inLeft = n * 2;
    bool flushing = false;
    size_t want = n * 2 + 16;
    for (;;) {
        char* start = out.Room(want);
        if (!start) return EncodeResult::NoMemory;
        char* o = start;
        size_t oLeft = want;
        const size_t r =
            flushing ? iconv(cd, nullptr, nullptr, &o, &oLeft) : iconv(cd, &in, &inLeft, &o, &oLeft);
        out.Used(static_cast<size_t>(o - start));
        if (r != static_cast<size_t>(-1)) {
            if (flushing) {
                initial.Flushed();
                return EncodeResult::Done;
            }
            flushing = true;
            continue;
        }
        if (errno != E2BIG) return EncodeResult::Unconvertible;
        want = want * 2;
    }
}

// Converts bytes back to check that a run survives the round trip: a converter that maps a
// character to a look-alike ("best fit") fails that test.
bool RoundTrips(const AnsiCodec& codec, const char* bytes, size_t n, const char16_t* text, size_t units) {
    const iconv_t dec = codec.Decoder();
    std::u16string& back = codec.Scratch();
    back.clear();
    Decode(dec, bytes, n, back);
    return back.size() == units && std::memcmp(back.data(), text, units * 2) == 0;
}

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Adopt(int fd) {
        Close();
        fd_ = fd;
    }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

// The file that replacing path replaces: a symbolic link stays a link, and the file it points to is
// the one replaced. Its temporary file lies beside it.
std::string ReplacedFile(const std::u16string& path) {
    std::string target = PathBytes(path);
    struct stat st;
    if (!target.empty() && lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(target.c_str(), nullptr)) {
            const std::unique_ptr<char, decltype(&std::free)> held(real, &std::free);
            target = real;
        } else if (errno == ENOMEM) {
            return {};  // not the link itself, which would then be replaced instead of its file
        }
    }
    return target;
}

const char kTemporarySuffix[] = ".m264tmp";

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

// The pages of a block, when it is large enough for large pages to matter. The first page may hold
// a neighbour's bytes too: the advice changes how pages are backed, never what they hold, and a
// range that left it out would split the mapping and keep the first large page small.
bool BlockPages(void* p, size_t bytes, void*& start, size_t& length) {
    if (!p || bytes < kLargePage) return false;
    const auto begin = reinterpret_cast<uintptr_t>(p);
    const uintptr_t first = begin & ~uintptr_t{4095};
    const uintptr_t last = (begin + bytes + 4095) & ~uintptr_t{4095};
    start = reinterpret_cast<void*>(first);
    length = last - first;
    return true;
}

}  // namespace

// The kernel's number for a synchronous collapse into a large page (Linux 6.1), which older C
// library headers lack; an older kernel refuses it, and nothing else changes.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

void AllowLargePages(void* p, size_t bytes) {
    void* start;
    size_t length;
    if (!BlockPages(p, bytes, start, length)) return;
    madvise(start, length, MADV_HUGEPAGE);
    // A heap block on a 2 MB boundary already has its first page, where the heap wrote its header
    // before the advice; left alone, its whole first 2 MB would stay in small pages.
    if (reinterpret_cast<uintptr_t>(start) % kLargePage == 0) madvise(start, kLargePage, MADV_COLLAPSE);
}

void PrepareLargeBuffer(void* p, size_t bytes) {
    void* start;
    size_t length;
    if (!BlockPages(p, bytes, start, length)) return;
    madvise(start, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(start, length, MADV_POPULATE_WRITE);
#endif
}

namespace {

// Sizes that AllocateLargeBuffer maps on their own; the heap serves the rest. FreeLargeBuffer tells
// the two apart by the same test.
bool MappedOnItsOwn(size_t bytes) { return bytes >= kLargePage / 2 && bytes <= SIZE_MAX / 2; }

}  // namespace

void* AllocateLargeBuffer(size_t& bytes) {
    if (!MappedOnItsOwn(bytes)) return new (std::nothrow) char[bytes ? bytes : 1];
    const size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    // One large page more than needed, then the ends cut off, leaves a mapping on a 2 MB boundary.
    void* m = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const auto raw = reinterpret_cast<uintptr_t>(m);
    const uintptr_t start = (raw + kLargePage - 1) & ~uintptr_t{kLargePage - 1};
    if (start > raw) munmap(m, start - raw);
    munmap(reinterpret_cast<void*>(start + size), raw + kLargePage - start);
    void* p = reinterpret_cast<void*>(start);
    PrepareLargeBuffer(p, size);
    bytes = size;
    return p;
}

void FreeLargeBuffer(void* p, size_t bytes) {
    if (!p) return;
    if (MappedOnItsOwn(bytes))
        munmap(p, bytes);
    else
        delete[] static_cast<char*>(p);
}

// glibc maps a large block on its own, a header of two words before it and the whole rounded up to
// pages; the kernel places a mapping of whole 2 MB pages on a 2 MB boundary. So a request 32 bytes
// short of a multiple of 2 MB gets a block that large pages cover from end to end.
size_t LargeBufferSize(size_t bytes) {
    if (!MappedOnItsOwn(bytes)) return bytes;
    return (bytes + 32 + kLargePage - 1) / kLargePage * kLargePage - 32;
}

namespace {

// The rest of an open file, read to its end.
bool ReadToEnd(int fd, const struct stat& st, std::string& bytes) {
    // One byte more than the size, so that the read that sees the end needs no growth.
    const size_t want = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
    bytes.reserve(LargeBufferSize(want + 1) - 1);  // a string keeps room for its terminator
    PrepareLargeBuffer(bytes.data(), bytes.capacity());
    bytes.resize(want);
    size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.size() + bytes.size() / 2 + 65536);
        const ssize_t r = read(fd, bytes.data() + size, bytes.size() - size);
        if (r < 0) {
            if (errno == EINTR) continue;
            std::string().swap(bytes);
            return false;
        }
        if (r == 0) break;
        size += static_cast<size_t>(r);
    }
    bytes.resize(size);
    return true;
}

}  // namespace

bool FileContent::Open(const std::u16string& path) {
    Close();
    if (path.empty()) return false;
    // Non-blocking open: a FIFO with no writer must not hang the caller.
    const Fd file(open(PathBytes(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const int fd = file.get();
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (S_ISREG(st.st_mode) && st.st_size > 0 && static_cast<uintmax_t>(st.st_size) <= SIZE_MAX / 2) {
        const size_t size = static_cast<size_t>(st.st_size);
        // All pages up front: one call instead of a fault for every few pages as the text is walked.
        void* m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m != MAP_FAILED) {
            mapping_ = m;
            mapped_ = size;
            view_ = std::string_view(static_cast<const char*>(m), size);
            return true;
        }
    }
    if (!S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return false;
    if (!ReadToEnd(fd, st, copy_)) return false;
    view_ = copy_;
    return true;
}

void FileContent::Close() {
    if (mapping_) munmap(mapping_, mapped_);
    mapping_ = nullptr;
    mapped_ = 0;
    std::string().swap(copy_);
    view_ = {};
}

namespace detail {

struct Replacement::File {
    std::string target, temp, folder;
    struct stat replaced {};
    bool exists = false;
    Fd fd{-1};
    unsigned long long written = 0;  // for the failure seam
};

Replacement::Replacement() = default;
Replacement::~Replacement() { Abandon(); }

// Everything that may fail for want of memory comes before the temporary file is made, and nothing
// after the rename, so that no failure leaves the temporary file or reports a replacement that
// happened.
bool Replacement::Open(const std::u16string& path) {
    Abandon();
    auto f = std::make_unique<File>();
    f->target = ReplacedFile(path);
    if (f->target.empty()) return false;
    f->exists = stat(f->target.c_str(), &f->replaced) == 0;
    // A file nobody may write to is not replaced, as Windows refuses to replace a read-only file.
    if (f->exists && S_ISREG(f->replaced.st_mode) && (f->replaced.st_mode & 0222) == 0) return false;
    f->temp = f->target + kTemporarySuffix;
    f->folder = Folder(f->target);
    unlink(f->temp.c_str());  // a stale one from a killed run
    const int fd = open(f->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    f->fd.Adopt(fd);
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
        const size_t chunk = limit - done < (size_t{1} << 30) ? limit - done : size_t{1} << 30;
        const ssize_t w = write(f.fd.get(), p + done, chunk);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
#ifdef SYNC_FILE_RANGE_WRITE
        // The disk starts on these bytes now, while the rest is produced, so that the closing fsync
        // waits only for the last of them.
        sync_file_range(f.fd.get(), static_cast<off_t>(f.written), w, SYNC_FILE_RANGE_WRITE);
#endif
        done += static_cast<size_t>(w);
        f.written += static_cast<size_t>(w);
    }
    if (inject) errno = EIO;
    return !inject;
}

bool Replacement::Commit() {
    if (!file_) return false;
    File& f = *file_;
    bool ok = true;
    if (f.exists && S_ISREG(f.replaced.st_mode)) ok = fchmod(f.fd.get(), f.replaced.st_mode & 07777) == 0;
    if (ok) ok = fsync(f.fd.get()) == 0;
    if (!f.fd.Close()) ok = false;
    if (ok) ok = rename(f.temp.c_str(), f.target.c_str()) == 0;
    if (!ok) {
        Abandon();
        return false;
    }
    // The rename itself must reach the disk too.
    const int dir = open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    file_.reset();
    return true;
}

void Replacement::Abandon() {
    if (!file_) return;
    file_->fd.Close();
    unlink(file_->temp.c_str());
    file_.reset();
}

bool AnsiAsciiCompatible() {
    const AnsiCodePagePin pin;
    return Codec().Ascii();
}

void AppendDecodedAnsi(const char* p, size_t n, std::u16string& out) {
    const AnsiCodePagePin pin;
    const AnsiCodec& codec = Codec();
    if (g_decodeTable && codec.Table() && codec.Table()->Append(codec.Decoder(), p, n, out, codec.Cp932()))
        return;
    if (codec.Decoder() != kNoIconv) return Decode(codec.Decoder(), p, n, out, codec.Cp932());
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        out.push_back(b < 0x80 ? b : 0xFFFD);
    }
}

bool AppendEncodedAnsi(const char16_t* p, size_t n, ByteBuffer& out) {
    const AnsiCodePagePin pin;
    const AnsiCodec& codec = Codec();
    const size_t mark = out.Size();
    if (codec.Encoder() != kNoIconv) {
        const EncodeResult r = EncodeRun(codec.Encoder(), p, n, out);
        if (r == EncodeResult::NoMemory) return false;
        if (r == EncodeResult::Done && RoundTrips(codec, out.Data() + mark, out.Size() - mark, p, n))
            return true;
    }
    // Character by character, so that only the ones that do not convert become "?".
    out.Truncate(mark);
    size_t i = 0;
    while (i < n) {
        const size_t len = IsHighSurrogate(p[i]) && i + 1 < n && IsLowSurrogate(p[i + 1]) ? 2 : 1;
        bool converted = false;
        if (codec.Encoder() != kNoIconv) {
            ByteBuffer bytes(16);
            const EncodeResult r = EncodeRun(codec.Encoder(), p + i, len, bytes);
            if (r == EncodeResult::NoMemory) return false;  // never a "?" for want of memory
            converted = r == EncodeResult::Done && RoundTrips(codec, bytes.Data(), bytes.Size(), p + i, len);
            if (converted && !out.Append(bytes.Data(), bytes.Size())) return false;
        }
        if (!converted && ((codec.Encoder() == kNoIconv && p[i] < 0x80) || (p[i] == 0x80 && codec.Cp932()))) {
            const char c = static_cast<char>(p[i]);
            converted = true;
            if (!out.Append(&c, 1)) return false;
        }
        if (!converted && !out.Append("?", 1)) return false;
        i += len;
    }
    return true;
}

}  // namespace detail

AnsiCodePagePin::AnsiCodePagePin() {
    if (t_pins == 0) t_codec = new AnsiCodec;
    ++t_pins;
}

AnsiCodePagePin::~AnsiCodePagePin() {
    if (--t_pins > 0) return;
    delete t_codec;
    t_codec = nullptr;
}

bool AnsiIsUtf8() {
    const AnsiCodePagePin pin;
    return Codec().Utf8();
}

bool FileExists(const std::u16string& path) {
    if (path.empty()) return false;
    struct stat st;
    return stat(PathBytes(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void RemoveStaleTemporary(const std::u16string& path) {
    const std::string target = ReplacedFile(path);
    if (!target.empty()) unlink((target + kTemporarySuffix).c_str());
}

bool RemoveFile(const std::u16string& path) {
    if (path.empty()) return false;
    const std::string p = PathBytes(path);
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(p.c_str()) == 0;
}

bool EscapeDown() {
    if (g_escapeProbe) return g_escapeProbe();
    static const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty < 0) return false;
    // From the background, touching the terminal would stop the process (SIGTTIN, SIGTTOU).
    if (tcgetpgrp(tty) != getpgrp()) return false;
    termios saved;
    if (tcgetattr(tty, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    const bool changed = tcsetattr(tty, TCSANOW, &raw) == 0;
    unsigned char buf[256];
    const ssize_t r = read(tty, buf, sizeof buf);
    if (changed) tcsetattr(tty, TCSANOW, &saved);
    return r > 0 && std::memchr(buf, 0x1B, static_cast<size_t>(r)) != nullptr;
}

unsigned ProcessorsAvailable() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int n = CPU_COUNT(&set);
    return n > 1 ? static_cast<unsigned>(n) : 1;
}

std::u16string ProgramPath() {
    std::string buf(256, '\0');
    for (;;) {
        const ssize_t r = readlink("/proc/self/exe", buf.data(), buf.size());
        if (r < 0) return {};
        if (static_cast<size_t>(r) < buf.size()) {
            buf.resize(static_cast<size_t>(r));
            return FromUtf8(buf);
        }
        buf.resize(buf.size() * 2);
    }
}

void SetEscapeProbe(EscapeProbe probe) { g_escapeProbe = probe; }
void SetAnsiDecodeTable(bool use) { g_decodeTable = use; }

}  // namespace platform
