// A store filled from the entity stream (EntityStream.h), exactly as loading the selection file the
// stream came from would have filled it: the drawing line's settings and tables, then each entity
// line appended to its kind's array and to the order list. A line that is no valid stream line
// stops the build with the place and the reason; nothing else is checked beyond what a loaded store
// could hold, so degenerate geometry passes, for the writer to drop as it would drop the loaded one.
//
// Rules of the stream beyond docs/entities.schema.json's: blank lines are passed over; the drawing
// line may be left out, and if given it comes before every entity; a field the line's kind does not
// have is a fault, since a misspelt attribute would otherwise silently take its default; a text
// cannot hold a line break or NUL, which would split or end a command line; a text that the command
// file writes (a text's string and font, a dimension's label, the current font) must be one that
// the command file's encoding can carry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "JwwGaibu.h"

// Where and why a stream was refused: line from 1, byte column from 1.
struct StreamFault {
    int64_t line = 0;
    size_t column = 0;
    std::string what;
};

class StreamBuild {
public:
    // Fills d, a store fresh from its constructor. utf8: the command file's encoding when the caller
    // chooses it (true UTF-8, false the ANSI code page); without it the drawing line's "encoding"
    // chooses (UTF-8 for "utf-8", else ANSI), and without a drawing line, ANSI. MojiCode is set so.
    StreamBuild(TJGdata& d, std::optional<bool> utf8);
    ~StreamBuild();
    StreamBuild(const StreamBuild&) = delete;
    StreamBuild& operator=(const StreamBuild&) = delete;

    // The next line of the stream, without its line end. False at the first fault (Fault tells it);
    // the store then holds the lines before it and is not to be written.
    bool Line(std::string_view line);
    // After the last line.
    void Finish();
    const StreamFault& Fault() const;

private:
    class Reader;
    std::unique_ptr<Reader> reader_;
};

// The whole stream from `in`, split at line feeds. False at the first fault, or when `in` cannot be
// read (line 0).
bool BuildFromFile(std::FILE* in, TJGdata& d, std::optional<bool> utf8, StreamFault& fault);
// The same for a stream in memory.
bool BuildFromText(std::string_view stream, TJGdata& d, std::optional<bool> utf8, StreamFault& fault);
