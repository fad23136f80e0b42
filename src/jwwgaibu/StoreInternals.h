// What the store keeps apart from its members: the command file begun early and the number texts
// of the entity in hand, with the calls that use them, and the reader's records, which set the
// private working attributes. Internal to the library; the installed header only names it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "JwwGaibu.h"

template <class Ch>
class BasicLineFields;  // the reader's split of one line (ReaderFields.h)

// ResultFile.cpp: the command file that BeginTempFile starts, written block by block as the buffer
// fills.
class EarlyCommandFile;
struct EarlyCommandFileEnd {
    void operator()(EarlyCommandFile* f) const;
};

struct TJGdataInternals {
    static TJGdataInternals& Of(TJGdata& d) { return *d.internals_; }

    // The number texts made ahead for the entity in hand (NumberTexts.h): the entries of its
    // record from `numberTexts` on, `numbersLeft` of them, within finished records that end at
    // `numbersEnd`. The bulk output sets them entity by entity; a number takes the next one when
    // it was made from that very number, and is formatted in place otherwise.
    const char* numberTexts = nullptr;
    const char* numbersEnd = nullptr;
    int32_t numbersLeft = 0;

    // The command file begun by BeginTempFile. Queuing a line calls WriteSealedBlocks once the
    // buffer has more blocks than earlyFileBlocks, which stays at its largest while none is begun.
    std::unique_ptr<EarlyCommandFile, EarlyCommandFileEnd> earlyFile;
    size_t earlyFileBlocks = SIZE_MAX;

    // Reader.cpp: the lines that no record took, counted for OpenTempFile's report.
    int64_t unmatchedLines = 0;

    // Reader.cpp: what a load may change, taken before it starts so that a load that fails can put
    // the store back as it was; the reader's working attributes, as references, are part of it.
    class LoadMark;
    static auto WorkingState(TJGdata& d);

    // Reader.cpp: one line of the selection file, as its bytes when it is all ASCII or decoded,
    // then its fields.
    static void ReadTempLine(TJGdata& d, std::u16string_view s);
    static void ReadTempLine(TJGdata& d, std::string_view s);
    template <class Ch>
    static void ReadFields(TJGdata& d, const BasicLineFields<Ch>& f);

    // Writer.cpp: a command line that is all ASCII built in place and queued, as SendMem queues
    // one: BeginLine gives room for `most` bytes, EndLine queues what was written up to `end`.
    static char* BeginLine(TJGdata& d, size_t most);
    static void EndLine(TJGdata& d, const char* end);

    // ResultFile.cpp: the early command file takes the lines of the blocks that no later line
    // moves into, or is dropped when it cannot.
    static void WriteSealedBlocks(TJGdata& d);
};
