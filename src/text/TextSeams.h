// Seams of the text engine for the tests and fuzz targets only, which include this header; no
// program calls them. Those of the system beneath are in TestSeams.h.
#pragma once

#include <cstddef>

namespace text {

// The line walk's nth request for a batch to fill fails for want of memory, as when preparing the
// lines of the batches in waiting runs out of it; 0: never.
void SetWalkFailureAt(size_t nth);

}  // namespace text
