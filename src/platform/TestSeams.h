// Seams for the tests and fuzz targets only, which include this header; no program calls them.
// They stand in for the keyboard, make writes fail part-way, switch off the decoding table, choose
// how helper threads start and shrink the sizes that only large files reach.
#pragma once

#include <cstddef>

namespace platform {

using EscapeProbe = bool (*)();
void SetEscapeProbe(EscapeProbe probe);      // nullptr: the real key
void SetWriteFailureAfter(long long bytes);  // a write fails once this many bytes are out; < 0: never
void SetAnsiDecodeTable(bool use);  // false: the ANSI code page decoded by the system's converter alone

// How helper threads start. Auto: as in the programs. On: also where this process may run on one
// processor only. Off: never. FailToStart: each start fails as when the system has no thread to
// give. M264_HELPER_THREADS=0 keeps them off in every mode.
enum class HelperThreads { Auto, On, Off, FailToStart };
void SetHelperThreads(HelperThreads mode);

// Every size that only large inputs reach (Sizes.h) shrunk to a few bytes or lines, or back.
void SetSmallSizes(bool small);

}  // namespace platform
