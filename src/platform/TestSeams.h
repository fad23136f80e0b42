// Seams for the tests and fuzz targets only, which include this header; no program calls them.
// They stand in for the keyboard, make writes fail part-way and switch off the decoding table.
#pragma once

namespace platform {

using EscapeProbe = bool (*)();
void SetEscapeProbe(EscapeProbe probe);      // nullptr: the real key
void SetWriteFailureAfter(long long bytes);  // a write fails once this many bytes are out; < 0: never
void SetAnsiDecodeTable(bool use);  // false: the ANSI code page decoded by the system's converter alone

}  // namespace platform
