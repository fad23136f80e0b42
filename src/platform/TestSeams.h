// Seams for the tests and fuzz targets only, which include this header; no program calls them.
// They stand in for the keyboard and make writes fail part-way.
#pragma once

namespace platform {

using EscapeProbe = bool (*)();
void SetEscapeProbe(EscapeProbe probe);      // nullptr: the real key
void SetWriteFailureAfter(long long bytes);  // a write fails once this many bytes are out; < 0: never

}  // namespace platform
