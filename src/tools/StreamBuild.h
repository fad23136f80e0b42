// A store filled from the entity stream (EntityStream.h), exactly as loading the selection file the
// stream came from would have filled it: the drawing line's settings and tables, then each entity
// line appended to its kind's array and to the order list. A line that is no valid stream line
// stops the build with the place and the reason; nothing else is checked beyond what a loaded store
// could hold, so degenerate geometry passes, for the writer to drop as it would drop the loaded one.
//
// Rules of the stream beyond docs/entities.schema.json's: blank lines are passed over; the drawing
// line may be left out, and if given it comes before every entity; the last line that is not blank is
// the closing line {"kind":"end"}, and no other is, so that a stream whose producer stopped early is
// refused rather than built in part; a field the line's kind does not
// have is a fault, since a misspelt attribute would otherwise silently take its default; a text
// cannot hold a line break or NUL, which would split or end a command line; a text that the command
// file writes (a text's string and font, a dimension's label, the current font) that holds a
// character the command file's encoding lacks is written as rewrite writes it, and noted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"

// Where and why a stream was refused: line from 1, byte column from 1.
struct StreamFault {
    int64_t line = 0;
    size_t column = 0;
    std::string what;
};

// What a stream that was built leaves for the user to know: the texts written with characters that
// the command file's encoding lacks (the first kMostTexts of them, each with its place and what
// became of it, and how many in all), and whether the stream had a drawing line.
struct StreamNotes {
    static constexpr size_t kMostTexts = 20;
    std::vector<StreamFault> texts;
    int64_t uncarried = 0;
    bool drawingLine = false;
};

// A stream this long or longer is read in two halves at once, the second on a helper thread
// (HelperThread.h), where one may run; the store is the same either way.
inline constexpr size_t kStreamSplitFrom = size_t{1} << 20;

// Fills d, a store fresh from its constructor, from the whole stream, split at line feeds. utf8:
// the command file's encoding when the caller chooses it (true UTF-8, false the ANSI code page);
// without it the drawing line's "encoding" chooses (UTF-8 for "utf-8", else ANSI), and without a
// drawing line, ANSI: MojiCode is set so. False at the first fault, which `fault` tells; the store
// is then not to be written. `notes`, where given, gets what a built stream leaves to tell. May throw
// std::bad_alloc.
bool BuildFromText(std::string_view stream, TJGdata& d, std::optional<bool> utf8, StreamFault& fault,
                   StreamNotes* notes = nullptr, size_t splitFrom = kStreamSplitFrom);
// The same for the stream in the file `path`. False also when it cannot be read (line 0).
bool BuildFromFile(const std::u16string& path, TJGdata& d, std::optional<bool> utf8, StreamFault& fault,
                   StreamNotes* notes = nullptr);
// The same for the stream that `in` holds to its end, read as it comes, in one part.
bool BuildFromStream(std::FILE* in, TJGdata& d, std::optional<bool> utf8, StreamFault& fault,
                     StreamNotes* notes = nullptr);

// The notes of a stream built into d, one line each on `out` after "jgdata: ": the texts written with
// characters their encoding lacks, the block references left out, and, without a drawing line,
// what the command file took instead.
void TellNotes(const StreamNotes& notes, const TJGdata& d, std::FILE* out);
