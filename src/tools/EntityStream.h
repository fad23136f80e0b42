// The entity stream of a store: JSON Lines, one object a line, UTF-8 with "\n" line ends. The first
// line is the drawing line ({"kind":"drawing", ...}): the selection file's encoding and every setting
// of the store that the command file depends on, besides the entities, and the rest of the header
// settings and layer tables. Then one line per entry of the order list, blocks included, kind-0
// entries left out. docs/entities.schema.json describes every line.
#pragma once

#include "JsonOut.h"
#include "JwwGaibu.h"
#include "TextFile.h"

// Writes the stream of d, loaded from a file of encoding `encoding`.
void WriteEntityStream(const TJGdata& d, text::Encoding encoding, JsonOut& out);
