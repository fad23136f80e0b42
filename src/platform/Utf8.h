// UTF-8, the form of paths on Linux, of the terminal's texts and of text files with its mark: the
// one encoder and the one decoder of the program. It sits beside the door to the system, which
// needs it for paths, so that everything above may use it too. Private to the library and its
// programs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What a lone surrogate or a byte sequence that does not decode becomes.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// Writes text at d as UTF-8, a lone surrogate as U+FFFD, and returns the end. Room for 3 bytes per
// code unit must be there.
char* PutUtf8(std::u16string_view text, char* d);

// Appends the n bytes at p decoded from UTF-8, with one U+FFFD for each maximal invalid subpart as
// the WHATWG decoder does: overlong forms, surrogates and values beyond U+10FFFF never decode.
void AppendDecodedUtf8(const char* p, size_t n, std::u16string& out);

}  // namespace platform
