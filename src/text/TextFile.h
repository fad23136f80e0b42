// The text engine: text files as the host exchanges them. Reading decodes by byte-order mark (none:
// the ANSI code page) and walks the text in pieces or line by line, on a helper thread where one
// may run; writing encodes lines, each followed by CR LF, and replaces the file atomically. The
// same on every system, which it reaches through the door in src/platform. Paths are UTF-16, as
// there. Private to the library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform.h"

namespace text {

enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding that the first bytes of a file name by their byte-order mark (EF BB BF, FF FE, FE FF),
// and the mark's length; without a mark, the ANSI code page and 0.
Encoding EncodingOfMark(std::string_view head, size_t& markLength);

// Reads a whole file and decodes it by its byte-order mark (EF BB BF, FF FE, FE FF; none: the ANSI
// code page). The mark is not part of the text; the text ends at the first NUL; bytes that do not
// decode become U+FFFD. False when the file cannot be opened or read, or is a folder. Throws
// std::bad_alloc when memory runs out, so that a text too large to hold is never taken for none;
// text and enc are then as they were set on entry (empty, ANSI).
bool LoadText(const std::u16string& path, std::u16string& text, Encoding& enc);

// Lines counted by their first two bytes as a text is opened: a cheap look ahead at what it holds
// (for a large text an estimate, see TextPieces::Open). A line that begins with the bytes a and b
// adds one to counts[kinds[a << 8 | b]]; b is 0 for a line of one byte at the end. Lines end at line
// feeds.
struct LineTally {
    static constexpr size_t kCounters = 16;
    using Counts = std::array<size_t, kCounters>;
    const uint8_t* kinds = nullptr;  // 65536 entries, each below kCounters
    Counts counts{};
};

// A file read as LoadText reads it, handed out in decoded pieces of a few hundred kilobytes, each
// ending at a line end (the last one at the text's end): a caller that walks the lines never holds
// the whole decoded text. It keeps the ANSI code page that it first used. Not copyable.
class TextPieces {
public:
    TextPieces() = default;
    TextPieces(const TextPieces&) = delete;
    TextPieces& operator=(const TextPieces&) = delete;

    // False when the file cannot be opened or read, or is a folder. With a tally, also counts the
    // lines of Bytes() into it, for a line walk: in a file of 8 MB or more it estimates them from
    // samples instead, and leaves the search for a NUL that ends the text to the walk. May throw
    // std::bad_alloc.
    bool Open(const std::u16string& path, LineTally* tally = nullptr);
    Encoding encoding() const { return enc_; }
    // The file's bytes after the mark, up to the first NUL where a NUL ends the text, for a cheap
    // look ahead. UTF-16 bytes are not cut at the NUL, nor those of a large file opened with a tally
    // until the walk has found it. Valid until Next returns false.
    std::string_view Bytes() const;
    // The next piece, valid until the next call; false once the text is through, which releases
    // the bytes. May throw std::bad_alloc.
    bool Next(std::u16string_view& piece);

    // One line of the text, in one of two forms that hold the same characters.
    struct Line {
        bool ascii;  // bytes holds the line, one byte per code unit, all below 0x80
        std::string_view bytes;
        std::u16string_view text;   // the decoded line, when ascii is false
        std::string_view prepared;  // LineWalk only: what its Prepare made of the line, or empty
    };
    // Walks the text line by line, as LineSplitter splits it, instead of piece by piece (the two do
    // not mix). A line of ASCII bytes comes undecoded where the encoding keeps them as they are and
    // no character before it can take in its bytes; any other line comes decoded. Valid until the
    // next call, except the bytes of an undecoded line after KeepBytes; false once the text is
    // through. May throw std::bad_alloc.
    bool NextLine(Line& line);
    // With keep, the file's bytes, and so the undecoded lines, stay until this is destroyed or opens
    // another file, instead of going when the text is through.
    void KeepBytes(bool keep) { keepBytes_ = keep; }

private:
    enum class Kind { Utf8, AnsiAscii, Utf16LE, Utf16BE, Whole };
    bool CutAfter(size_t i) const;
    size_t NextCut() const;
    bool Finish();
    void Decode(const char* p, size_t n);
    size_t MeasureLine(size_t i, bool& ascii);
    bool NextAsciiLine(Line& line);

    platform::AnsiCodePagePin pin_;
    platform::FileContent file_;
    std::string_view bytes_;
    std::u16string text_;
    size_t begin_ = 0, pos_ = 0, end_ = 0;
    size_t pieceEnd_ = 0;          // NextLine: where the piece of raw bytes in hand ends
    bool afterSafeEnd_ = true;     // NextLine: no character before pos_ can take in its bytes
    bool nulUnseen_ = false;        // a NUL before end_ may still end the text: found on the way
    bool keepBytes_ = false;       // Finish leaves the file's bytes in place
    std::u16string_view decoded_;  // NextLine: decoded lines not yet handed out
    Encoding enc_ = Encoding::Ansi;
    Kind kind_ = Kind::Whole;
};

// The lines of a file as TextPieces::NextLine hands them out, in file order, walked on a helper
// thread (HelperThread.h) that keeps a few batches ahead of the caller: finding line ends and
// decoding then overlap with what the caller does with each line. Where no helper runs, the walk
// runs on the caller's thread. Not copyable.
class LineWalk {
public:
    LineWalk();
    ~LineWalk();
    LineWalk(const LineWalk&) = delete;
    LineWalk& operator=(const LineWalk&) = delete;

    // As TextPieces::Open; once only.
    bool Open(const std::u16string& path, LineTally* tally = nullptr) { return pieces_.Open(path, tally); }
    Encoding encoding() const { return pieces_.encoding(); }
    // As TextPieces::Bytes, until the first call of NextLine.
    std::string_view Bytes() const { return pieces_.Bytes(); }
    // As TextPieces::NextLine, with Line::prepared set. Throws std::bad_alloc when the walk ran out
    // of memory, after every line walked before was handed out once.
    bool NextLine(TextPieces::Line& line);

    // Work on an ASCII line that the walk takes over, on its thread, while it would otherwise wait
    // for the caller: it writes what it made of the line at out, at most room bytes, and returns
    // their count, or 0 to leave the line to the caller. The caller finds the bytes in
    // Line::prepared; a line that was not prepared, or any line where no thread runs, has it empty,
    // so the caller must be able to do the work itself. Set before the first NextLine.
    using Prepare = size_t (*)(std::string_view line, char* out, size_t room);
    void SetPrepare(Prepare prepare) { prepare_ = prepare; }

private:
    struct Batch;
    struct Walker;
    bool NextBatch();

    TextPieces pieces_;
    Prepare prepare_ = nullptr;
    std::unique_ptr<Walker> walker_;
    // The caller's own, read and written for every line, on a cache line apart from pieces_, which
    // the walk writes for every line as it goes (docs/performance.md).
    alignas(64) bool started_ = false;
    Batch* batch_ = nullptr;  // the batch being handed out
    size_t next_ = 0;         // its next line
    size_t prepared_ = 0;     // its lines prepared, as last seen
};

// Walks the lines of a text: CR LF, lone LF and lone CR end a line; a line end at the very end of
// the text adds no line.
class LineSplitter {
public:
    explicit LineSplitter(std::u16string_view text) : rest_(text) {}
    bool Next(std::u16string_view& line) { return Take(rest_, line); }
    // The first line of rest, which then starts after it; false when rest is empty.
    static bool Take(std::u16string_view& rest, std::u16string_view& line);

private:
    std::u16string_view rest_;
};

// Writes lines, each followed by CR LF, as UTF-8 with its byte-order mark (utf8) or in the ANSI code
// page (where that is UTF-8 itself: UTF-8 with the mark), a character the code page cannot hold
// becoming one "?". The file is replaced atomically: on any failure the old file stays as it was and
// no temporary file remains.
bool SaveLines(const std::u16string& path, const std::u16string* lines, size_t count, bool utf8);
// The same for lines that a caller hands over in order: each(context, sink) calls sink.Put(line)
// once per line, and returns false to abandon the file. A line whose units are all below U+0080 may
// come as a std::string_view of one byte per unit: the same text, copied without conversion where
// the encoding keeps ASCII as it is.
struct LineSink {
    bool (*put)(void* context, std::u16string_view line);
    bool (*putAscii)(void* context, std::string_view line);
    void* context;
    bool Put(std::u16string_view line) const { return put(context, line); }
    bool Put(std::string_view line) const { return putAscii(context, line); }
};
using EachLine = bool (*)(const void* context, const LineSink& sink);
bool SaveEachLine(const std::u16string& path, EachLine each, const void* context, bool utf8);
// The same file handed its lines in parts, at the caller's pace: Open starts the temporary file
// beside path, the lines go in through Put (or Sink) in order, and Commit puts the file in path's
// place. Until then path is untouched; a file abandoned, destroyed, or failed once (a Put that
// returned false) is removed without a trace, and Commit then returns false. One thread uses it
// from Open to its end.
class LineFile {
public:
    LineFile();
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    bool Open(const std::u16string& path, bool utf8);
    bool Put(std::u16string_view line);
    bool Put(std::string_view line);  // one byte per unit, each below U+0080
    LineSink Sink();                  // the two Puts, for an EachLine
    bool Commit();
    void Abandon();

private:
    template <class View>
    bool PutLine(View line);
    struct State;
    std::unique_ptr<State> state_;
};

// ANSI code page conversions: Windows' active code page; elsewhere CP932, or the iconv name in
// M264_ANSI_CODEPAGE. Both throw std::bad_alloc when memory runs out, never give a short text.
std::u16string DecodeAnsi(std::string_view bytes);
std::string EncodeAnsi(std::u16string_view text);

}  // namespace text
