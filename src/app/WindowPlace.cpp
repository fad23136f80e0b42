/*
 * Converts window coordinates between stored 96-DPI units and screen pixels, and finds a visible
 * place for a window. Both conversions go through one rounding scale with its factors swapped.
 * Placement first looks for an overlap with a work area; only when there is none does it measure
 * distances and shift the rectangle, keeping its size. Nothing here holds state, so the calls may
 * come in any order.
 */
#include "WindowPlace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// value * num / den rounded half away from zero, in 64 bits, clamped to the 32-bit range.
int32_t Scale(int32_t value, int32_t num, int32_t den) {
    // A DPI of zero or less leaves the value unscaled, which also keeps the division below from
    // dividing by zero.
    if (num <= 0 || den <= 0) return value;
    const int64_t product = static_cast<int64_t>(value) * num;
    const int64_t half = den / 2;
    // Integer division truncates toward zero, so a negative product is negated before rounding: 51
    // at 120 DPI gives (6120 + 48) / 96 = 64, and -51 gives -64.
    const int64_t q = product >= 0 ? (product + half) / den : -((-product + half) / den);
    return static_cast<int32_t>(
        std::clamp<int64_t>(q, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool Overlaps(const TScreenRect& a, const TScreenRect& b) {
    // The comparisons are strict because right and bottom lie outside: rectangles that merely
    // share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Gap between two ranges on one axis; 0 when they overlap or touch.
int64_t Gap(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2) {
    if (hi1 <= lo2) return static_cast<int64_t>(lo2) - hi1;
    if (hi2 <= lo1) return static_cast<int64_t>(lo1) - hi2;
    return 0;
}

// Moves [lo, lo + size) into [min, max); the start wins when it does not fit.
int32_t Inside(int32_t lo, int64_t size, int32_t min, int32_t max) {
    const int64_t last = static_cast<int64_t>(max) - size;
    // For a range of 0 to 1920, a start of 2000 with size 400 becomes 1520; with size 2500, last
    // is -580 and the outer max returns 0.
    return static_cast<int32_t>(std::max<int64_t>(min, std::min<int64_t>(lo, last)));
}

}  // namespace

int32_t StoredToScreen(int32_t stored, int32_t systemDpi) { return Scale(stored, systemDpi, 96); }

int32_t ScreenToStored(int32_t screen, int32_t systemDpi) { return Scale(screen, 96, systemDpi); }

TScreenRect KeepOnScreen(const TScreenRect& window, const std::vector<TScreenRect>& workAreas) {
    if (workAreas.empty()) return window;
    for (const TScreenRect& area : workAreas)
        if (Overlaps(window, area)) return window;
    const TScreenRect* nearest = &workAreas.front();
    double best = std::numeric_limits<double>::infinity();
    for (const TScreenRect& area : workAreas) {
        const auto dx = static_cast<double>(Gap(window.left, window.right, area.left, area.right));
        const auto dy = static_cast<double>(Gap(window.top, window.bottom, area.top, area.bottom));
        const double distance = std::hypot(dx, dy);
        if (distance < best) {
            best = distance;
            nearest = &area;
        }
    }
    const int64_t width = static_cast<int64_t>(window.right) - window.left;
    const int64_t height = static_cast<int64_t>(window.bottom) - window.top;
    TScreenRect placed;
    placed.left = Inside(window.left, width, nearest->left, nearest->right);
    placed.top = Inside(window.top, height, nearest->top, nearest->bottom);
    placed.right = static_cast<int32_t>(placed.left + width);
    placed.bottom = static_cast<int32_t>(placed.top + height);
    return placed;
}
