// The value rules that the command writer and the builders share: one tolerance for degenerate
// geometry, the blank-text test, the measured dimension text, and the fallbacks and ranges of
// attribute values. Internal to the library.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace rules {

// Differences are formed and compared in extended precision, so the verdict on a value near the
// tolerance does not hang on the rounding of a double subtraction; a value equal to the double
// 1e-10 (slightly above the real 1e-10) counts as non-zero.
inline constexpr long double kTol = 1e-10L;

// Two points coincide when both differences are strictly below the tolerance.
inline bool Coincide(double x1, double y1, double x2, double y2) {
    return std::fabs(static_cast<long double>(x1) - x2) < kTol &&
           std::fabs(static_cast<long double>(y1) - y2) < kTol;
}

// A ratio, factor or vector component counts as zero at or below the tolerance.
inline bool IsZero(double v) { return std::fabs(static_cast<long double>(v)) <= kTol; }

// A radius at or below the tolerance, negative ones included.
inline bool ZeroRadius(double r) { return static_cast<long double>(r) <= kTol; }

// The second radius of a ring must be above zero and clearly inside the first.
inline bool BadInnerRadius(double r, double ri) {
    return ZeroRadius(ri) || !(static_cast<long double>(ri) < static_cast<long double>(r) - kTol);
}

// A text of blanks (half- or full-width) and control characters only.
inline bool IsBlank(std::u16string_view s) { return StripSpaces(s).empty(); }

// The length of a dimension line to the nearest multiple of the tolerance, halves up.
inline double DimLength(double x1, double y1, double x2, double y2) {
    const long double d = PointDist(x1, y1, x2, y2);
    return static_cast<double>(std::floor(d / kTol + 0.5L) * kTol);
}

// A width of -1 means the drawing's own; any other value outside 0-30000 becomes 0.
inline int32_t Width(const TJGdata& d, int32_t wid) {
    if (wid == -1) wid = d.CurWid;
    return wid < 0 || wid > 30000 ? 0 : wid;
}

// A text kind outside 0-10 means the drawing's own, with its free size when that kind is 0.
inline void TextKind(const TJGdata& d, int32_t& mjs, double& mw, double& mh, double& md, int32_t& col) {
    if (mjs >= 0 && mjs <= 10) return;
    mjs = d.CurMjs;
    if (mjs != 0) return;
    mw = d.CurMjsW;
    mh = d.CurMjsH;
    md = d.CurMjsD;
    col = d.CurMjsC;
}

inline int32_t BasePoint(int32_t mbs) { return mbs < 0 || mbs > 8 ? 0 : mbs; }

// An empty font name, or "<>", means the drawing's own.
inline std::u16string_view Font(const TJGdata& d, std::u16string_view fnt) {
    return fnt.empty() || fnt == u"<>" ? std::u16string_view(d.CurFont) : fnt;
}

// A packed solid colour outside 0-FFFFFF becomes 0; so does each part outside 0-255.
inline int32_t SolidColour(int32_t col) { return col < 0 || col > 0xFFFFFF ? 0 : col; }
inline int32_t SolidColour(int32_t r, int32_t g, int32_t b) {
    auto part = [](int32_t v) { return v < 0 || v > 255 ? 0 : v; };
    return RGBValue(part(r), part(g), part(b));
}

}  // namespace rules
