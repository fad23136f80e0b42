// The steps of the bulk output (S_EntAll, S_EntAllp) that write one entity: internal to the
// library; the unit tests run them through TJGdataAccess.
#pragma once

#include <cstdint>

#include "JwwGaibu.h"

namespace bulk {

// The replacements of S_EntAll and S_EntAllp by name: a1 to a8, in order.
struct Replacements {
    int32_t lgrp, lay, col, ltp, wid, textCol, basePoint, solidCol;
};

// One order entry through its kind's emitter: its attribute commands, flags and entity command.
void S_EntOne(TJGdata& d, TJwwEntNo e, const Replacements& r);
// Line i of the order list in S_EntAllp's way: a curve's first line opens its "pl" block
// (openCurve), and the line written before list position `next` closes it unless that position
// holds a line of the same curve.
void S_EntLineP(TJGdata& d, int32_t i, int32_t next, int32_t& openCurve, const Replacements& r);

}  // namespace bulk
