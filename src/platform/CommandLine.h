// The command line of a Windows program, built from its arguments: Windows hands a program one
// string, which its C runtime splits back by the rules of CommandLineToArgvW. Plain text here, so
// that both builds test it.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The command line that CommandLineToArgvW splits back into args, args[0] being the program. The
// program's name is split by simpler rules (quotes only group, backslashes are plain), so it is
// quoted whole when it holds a blank and taken as it is otherwise; it cannot hold a quote, which no
// Windows file name does. Every other argument is quoted when empty or holding a blank or a quote,
// a quote inside escaped with a backslash, and the backslashes before a quote or the closing quote
// doubled.
std::u16string WindowsCommandLine(const std::vector<std::u16string>& args);

}  // namespace platform
