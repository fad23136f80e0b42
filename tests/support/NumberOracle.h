// The number routines of the library as they stood before they were made faster, kept to prove the
// faster ones: the same text for every double, the same double for every text.
#pragma once

#include <string>
#include <string_view>

namespace oracle {
std::string FloatText(double x);     // 15 significant digits, the general format
double FloatOf(std::string_view s);  // the exact grammar, correctly rounded
}  // namespace oracle
