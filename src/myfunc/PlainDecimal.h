// The reader's one-pass read of a plain decimal field in a line that is not all ASCII: the UTF-16
// form of PlainDecimalPrefix (MyFunc.h). Internal to the library.
#pragma once

#include <cstddef>
#include <string_view>

size_t PlainDecimalPrefix(std::u16string_view s, double& v);
