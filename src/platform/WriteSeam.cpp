// The failure seam of SetWriteFailureAfter, which each system's Replacement::Write honours.
#include "PlatformDetail.h"

namespace platform {
namespace {
long long g_writeFailureAfter = -1;
}  // namespace

void SetWriteFailureAfter(long long bytes) { g_writeFailureAfter = bytes; }

size_t detail::WritableUnderSeam(unsigned long long written, size_t n, bool& fails) {
    fails = false;
    if (g_writeFailureAfter < 0) return n;
    const auto allowed = static_cast<unsigned long long>(g_writeFailureAfter);
    const unsigned long long room = allowed > written ? allowed - written : 0;
    if (room >= n) return n;
    fails = true;
    return static_cast<size_t>(room);
}

}  // namespace platform
