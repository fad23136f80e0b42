// The sizes that only large inputs reach: the pieces of a text, the line walk's batches, the
// threshold of the line estimate, the line encoder's writes, the command buffer's blocks and the
// stretches of the number texts. docs/performance.md says why each is what it is. Tests and fuzz
// targets shrink them all at once (SetSmallSizes in TestSeams.h), so that a file of a few
// kilobytes takes every path that a large one takes. Each user copies what it needs as it starts.
// Private to the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct Sizes {
    size_t piece;           // bytes of text decoded at a time, before the cut at the next line end
    size_t batchLines;      // lines of one batch of the line walk
    size_t batchBytes;      // and its bytes, whichever is reached first
    size_t preparedRoom;    // bytes of a batch for what its lines are prepared into
    size_t estimatedFrom;   // a text this large opened with a tally has its lines estimated
    size_t estimateWindow;  // bytes of each sample the estimate counts
    size_t reserveFrom;     // a selection file this large has the store's arrays reserved ahead
    size_t encoderChunk;    // bytes the line encoder gathers for each write
    size_t firstBlock;      // bytes of the command buffer's first block
    size_t largestBlock;    // the most its doubling blocks grow to
    int32_t numberStretch;  // list positions of one stretch of number texts
    int32_t numberTell;     // entities made between two reports of the number texts' helper
    int32_t numbersFrom;    // the shortest list whose number texts a helper makes
};

const Sizes& CurrentSizes();

}  // namespace platform
