// The entity stream of a store: JSON Lines, one object a line, UTF-8 with "\n" line ends. The first
// line is the drawing line ({"kind":"drawing", ...}): the selection file's encoding and every setting
// of the store that the command file depends on, besides the entities, and the rest of the header
// settings and layer tables. Then one line per entry of the order list, blocks included, kind-0
// entries left out, and last the closing line {"kind":"end"}, which tells a reader the stream is
// whole. docs/entities.schema.json describes every line.
//
// Numbers come in their shortest form that reads back to the same double (negative zero as -0.0,
// which a reader that takes -0 for the integer 0 still keeps); a loaded store holds no infinity or
// NaN, and one that a program put there is written as null, which build refuses. Texts are UTF-8;
// a lone surrogate becomes the \u escape of its unit, which build reads back as that unit.
#pragma once

#include "JsonOut.h"
#include "JwwGaibu.h"
#include "TextFile.h"

// Writes the stream of d, loaded from a file of encoding `encoding`.
void WriteEntityStream(const TJGdata& d, text::Encoding encoding, JsonOut& out);
