// The value rules of the file formats that more than one part of the library applies: the
// tolerances for degenerate geometry and coinciding corners, blank texts, the measured dimension
// text, the codes and numbers each record allows, the default font, and the fallbacks and ranges
// of attribute values. Internal to the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace rules {

// Two tolerances, because they answer different questions. The writer and the builders drop
// geometry the host would draw degenerate, strictly below 1e-10; the reader only merges corners of
// an "sl" record that the host wrote as the same point, at or below 1e-12, so it keeps every solid
// as the host gave it and leaves the wider verdict to the writer.
//
// Differences are formed and compared in extended precision, so the verdict on a value near the
// tolerance does not hang on the rounding of a double subtraction; a value equal to the double
// 1e-10 (slightly above the real 1e-10) counts as non-zero.
inline constexpr long double kWriteTol = 1e-10L;
inline constexpr long double kReadTol = 1e-12L;

// Two points coincide for the writer and the builders when both differences are strictly below
// kWriteTol.
inline bool CoincideOnWrite(double x1, double y1, double x2, double y2) {
    // Points plainly apart, as nearly all are, leave without the extended arithmetic: a difference
    // in doubles is off by far less than the margin between the two bounds.
    if (std::fabs(x1 - x2) > 1e-9 || std::fabs(y1 - y2) > 1e-9) return false;
    return std::fabs(static_cast<long double>(x1) - x2) < kWriteTol &&
           std::fabs(static_cast<long double>(y1) - y2) < kWriteTol;
}

// Two corners of an "sl" record coincide for the reader when both differences are at most kReadTol.
inline bool CoincideOnRead(double x1, double y1, double x2, double y2) {
    return std::fabs(static_cast<long double>(x1) - x2) <= kReadTol &&
           std::fabs(static_cast<long double>(y1) - y2) <= kReadTol;
}

// A ratio, factor or vector component counts as zero at or below the tolerance.
inline bool IsZero(double v) { return std::fabs(static_cast<long double>(v)) <= kWriteTol; }

// A radius at or below the tolerance, negative ones included.
inline bool ZeroRadius(double r) { return static_cast<long double>(r) <= kWriteTol; }

// The second radius of a ring must be above zero and clearly inside the first.
inline bool BadInnerRadius(double r, double ri) {
    return ZeroRadius(ri) || !(static_cast<long double>(ri) < static_cast<long double>(r) - kWriteTol);
}

// A text needs a direction vector (x2, y2) away from zero.
inline bool NoDirection(double x2, double y2) { return IsZero(x2) && IsZero(y2); }

// An arc or a curved solid needs a radius and a flatness above zero.
inline bool DegenerateCurve(double r, double h) { return ZeroRadius(r) || IsZero(h); }

// A triangle with two corners that coincide.
inline bool DegenerateTriangle(double x1, double y1, double x2, double y2, double x3, double y3) {
    return CoincideOnWrite(x1, y1, x2, y2) || CoincideOnWrite(x2, y2, x3, y3) ||
           CoincideOnWrite(x3, y3, x1, y1);
}

// A ring ("so", "sg") needs a radius and a flatness above zero and an inner radius above zero and
// clearly inside the outer one.
inline bool DegenerateRing(double r, double h, double ri) {
    return ZeroRadius(r) || BadInnerRadius(r, ri) || IsZero(h);
}

// The corners of a four-point solid that the writer and the builders keep: a corner that coincides
// with another reduces the solid to the triangle `k`, or to nothing when the two that meet are
// opposite corners. The tests run in a fixed order, since coincidence within the tolerance is not
// transitive.
struct Solid4Corners {
    int n;     // 0 nothing, 3 the triangle k, 4 the whole solid
    int k[3];  // corner numbers 0-3
};
inline Solid4Corners ReduceSolid4(const double x[4], const double y[4]) {
    auto meet = [&](int a, int b) { return CoincideOnWrite(x[a], y[a], x[b], y[b]); };
    if (meet(1, 0)) return {3, {0, 2, 3}};
    if (meet(2, 0)) return {0, {}};
    if (meet(3, 0)) return {3, {0, 1, 2}};
    if (meet(2, 1)) return {3, {0, 1, 3}};
    if (meet(3, 1)) return {0, {}};
    if (meet(3, 2)) return {3, {0, 1, 2}};
    return {4, {}};
}

// A text of blanks (half- or full-width) and control characters only.
inline bool IsBlankText(std::u16string_view s) { return std::all_of(s.begin(), s.end(), IsSpaceUnit); }

// The length of a dimension line to the nearest multiple of the tolerance, halves up.
inline double DimLength(double x1, double y1, double x2, double y2) {
    const long double d = PointDist(x1, y1, x2, y2);
    return static_cast<double>(std::floor(d / kWriteTol + 0.5L) * kWriteTol);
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

// The flags 1, 2, 4, 8 and 16 ("z1" to "z5"); z4 and z5 exclude each other, and z5 wins.
inline int32_t Flags(int32_t att) { return (att & (1 | 2 | 4 | 16)) | ((att & 8) && !(att & 16) ? 8 : 0); }

// A base-point code outside 0-8 becomes 0.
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

// A mark code outside -7 to 11 becomes -3; a scale factor of zero becomes 1.
inline int32_t MarkCode(int32_t cod) { return cod < -7 || cod > 11 ? -3 : cod; }
inline double MarkFactor(double bai) { return IsZero(bai) ? 1.0 : bai; }

// The codes a curved solid allows: "sc" 0, 5, 100 and -1; "se" 0 and 100.
inline bool SolidCCode(int32_t cod) { return cod == 0 || cod == 5 || cod == 100 || cod == -1; }
inline bool SolidECode(int32_t cod) { return cod == 0 || cod == 100; }

// A text record number outside 0-9 (names::kText) becomes 0, "ch".
inline int32_t TextNo(int32_t no) { return no < 0 || no > 9 ? 0 : no; }

// Text kinds 1-10 name an entry of Mojisyu; any other kind is a free size.
inline bool NamedTextKind(int32_t cn) { return cn >= 1 && cn <= 10; }

// A text takes the size and colour of its named kind, or the free size `own` for any other kind.
inline void SizeFromKind(TJwwEntText& t, const TJGdata& d, const TJwwMojisyu& own) {
    const TJwwMojisyu& k = NamedTextKind(t.cn) ? d.Mojisyu[t.cn] : own;
    t.mw = k.mw;
    t.mh = k.mh;
    t.md = k.md;
    t.att.Col = k.mc;
}

// Layer groups, and layers within a group, are numbered 0-15.
inline bool IsLayerNumber(int32_t v) { return v >= 0 && v <= 15; }

// The font that the store and the write state start from.
inline constexpr std::u16string_view kDefaultFont = u"<ＭＳ ゴシック>";

}  // namespace rules
