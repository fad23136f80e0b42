#include "Sizes.h"

#include "TestSeams.h"

namespace platform {
namespace {

constexpr Sizes kLarge{
    .piece = size_t{256} << 10,
    .batchLines = 1024,
    .batchBytes = size_t{64} << 10,
    .preparedRoom = size_t{192} << 10,
    .estimatedFrom = size_t{8} << 20,
    .estimateWindow = size_t{32} << 10,
    .reserveFrom = size_t{1} << 20,
    .encoderChunk = size_t{1} << 20,
    .firstBlock = 8192,
    .largestBlock = size_t{8} << 20,
    .numberStretch = 1024,
    .numberTell = 16,
    .numbersFrom = 8192,
};

// Small enough that a few lines fill a batch or a block, and a line of a hundred bytes does not
// fit the prepared room.
constexpr Sizes kSmall{
    .piece = 64,
    .batchLines = 3,
    .batchBytes = 64,
    .preparedRoom = 40,
    .estimatedFrom = 256,
    .estimateWindow = 32,
    .reserveFrom = 0,
    .encoderChunk = 16,
    .firstBlock = 16,
    .largestBlock = 64,
    .numberStretch = 4,
    .numberTell = 2,
    .numbersFrom = 8,
};

const Sizes* g_sizes = &kLarge;

}  // namespace

const Sizes& CurrentSizes() { return *g_sizes; }

void SetSmallSizes(bool small) { g_sizes = small ? &kSmall : &kLarge; }

}  // namespace platform
