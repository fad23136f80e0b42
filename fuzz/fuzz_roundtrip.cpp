// Round trip of the reader and the command writer: any bytes are loaded as a selection file (store
// A), A is written as a command file by S_Init, S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0) and
// SaveTempFile, and that file is loaded again (store B). Nothing may crash, and B must be what the
// command file says about A:
//
// 1. Entities. Walking A's order list, each entity is written or dropped by the writer's rules, and
//    B's order list holds exactly the written ones, in A's order:
//    - blocks are never written;
//    - a line whose ends coincide (both differences below 1e-10), a circle or arc whose radius is at
//      most 1e-10, an arc whose ratio is within 1e-10 of 0, a text whose direction (x2, y2) is zero
//      within 1e-10 or whose string is blank (no character but half- and full-width blanks and
//      controls), a dimension whose line ends coincide or whose text direction is zero, and a
//      curved solid that S_SolidC/D/O/G refuse (radius, ratio, code, inner radius) are dropped;
//    - a 2- or 3-point solid is dropped when two of its corners coincide; a 4-point solid goes
//      through S_Solid4's reduction (a triangle, or nothing). The "sl" line then holds 2, 3 or 4
//      corners, and B's reader reduces them once more, with its own tolerance 1e-12, after the
//      corners were rounded to 15 digits: B's kind (9, 10, 11) and corners are that reduction's.
//      Corners 1e-10 apart can meet once rounded (1e6 + 1e-10 is written as 1000000), so a solid
//      may come back smaller than it left.
// 2. Numbers. Every coordinate, radius, angle, ratio and size reads back as the same number to 15
//    significant digits: FloatText gives the same text for both values and they differ by at most
//    1e-14 of their size. A number whose 15-digit form lies beyond the double range (from about
//    1.797693134862315E308 up) reads back as 0; it is compared as 0.
//    A mark's factor within 1e-10 of 0 comes back as 1 and a code outside -7..11 as -3.
// 3. Texts. A string, a font name and a dimension text come back as written: in A's encoding when
//    the selection file was UTF-8 with its mark (a lone surrogate becoming U+FFFD), otherwise in the
//    ANSI code page (CP932 here), where each character the code page cannot hold becomes "?".
//    Quotation marks, "=", blanks and tabs inside a string stay, since the quotation mark before
//    the string ends the splitting; a string never holds a line break, as A's lines were split at
//    every one. An empty font or "<>" is written as A's CurFont. A blank dimension text is
//    replaced by the line's length (rounded to 1e-10), so B's text reads as that length.
// 4. Text kinds. The command file carries no text-kind table, so the size and colour of kinds
//    1-10 come from B's defaults and are not compared; only the kind is. A kind outside 0-10 is
//    written as A's CurMjs; kind 0 carries its width, height, spacing and colour, compared. The
//    base-point code and the font are compared for every text and dimension text.
// 5. Attributes written per entity: layer group and layer for every kind; line colour and line
//    type for lines, circles, arcs and dimension lines; point colour for points and marks; a
//    solid's colour 10 with its RGB value (outside 0..FFFFFF as 0), or its other colour number; the
//    width for lines, circles, arcs, points, marks, dimension lines, 2-point solids and "se"
//    solids, when A read any width record (-1 as CurWid, outside 0..30000 as 0). What a kind does
//    not write (a text's line type, a 3-point solid's width, a solid's RGB value beside another
//    colour) is whatever was written last, and is not compared.
// 6. Attribute flags. "z4" is not written beside "z5". The "z" lines precede the entity command
//    even when that command drops the entity, so their flags fall to the next entity B reads. A
//    dimension's flags precede "msg" and land on B's dimension line (lin), whose record clears
//    them: B's dimension and its text carry none.
// 7. Never written, so B never has them: indexed-point numbers (IPNo is 0), curve numbers (S_EntAll
//    writes no "pl" or "#": every line comes back with CrvNo 0), header records other than "bz".
//    B has "bz" exactly when A had it, and B's encoding flag is A's.
//
// Violations are printed and abort, so that libFuzzer keeps the input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "Scratch.h"
#include "Seams.h"
#include "TestFiles.h"
#include "TestSeams.h"
#include "TextFile.h"

namespace {

std::filesystem::path g_in, g_out, g_small;

bool NoEscape() { return false; }

[[noreturn]] void Fail(const char* what, int32_t entry) {
    std::fprintf(stderr, "round trip: %s (entity %d of the selection)\n", what, entry);
    std::abort();
}

std::string Utf8(std::u16string_view s) { return platform::ToUtf8(s); }

[[noreturn]] void FailText(const char* what, int32_t entry, std::u16string_view want,
                           std::u16string_view got) {
    std::fprintf(stderr, "round trip: %s (entity %d): want \"%s\", got \"%s\"\n", what, entry,
                 Utf8(want).c_str(), Utf8(got).c_str());
    std::abort();
}

// The value a number reads back as: its 15-digit text, read again.
double Reread(double v) { return FloatOf(FloatText(v)); }

// The 15-digit form of the largest doubles lies beyond the double range, which reads as 0.
bool BeyondRange(double v) { return FloatText(std::fabs(v)) == u"1.79769313486232E308"; }

void SameNumber(const char* what, int32_t entry, double want, double got) {
    const double expected = BeyondRange(want) ? 0 : want;
    const long double scale = std::fmax(std::fabs(expected), std::fabs(got));
    const bool close = std::fabs(static_cast<long double>(expected) - got) <= 1e-14L * scale;
    if (FloatText(expected) == FloatText(got) && close) return;
    std::fprintf(stderr, "round trip: %s (entity %d): want %.17g, got %.17g\n", what, entry, expected, got);
    std::abort();
}

void SameInt(const char* what, int32_t entry, int64_t want, int64_t got) {
    if (want == got) return;
    std::fprintf(stderr, "round trip: %s (entity %d): want %lld, got %lld\n", what, entry,
                 static_cast<long long>(want), static_cast<long long>(got));
    std::abort();
}

bool IsZero(double v) { return std::fabs(static_cast<long double>(v)) <= 1e-10L; }
bool ZeroRadius(double r) { return static_cast<long double>(r) <= 1e-10L; }

bool Blank(std::u16string_view s) {
    for (char16_t c : s)
        if (c > u' ' && c != u'\u3000') return false;
    return true;
}

struct Pt {
    double x, y;
};

bool Meet10(Pt a, Pt b) {
    return std::fabs(static_cast<long double>(a.x) - b.x) < 1e-10L &&
           std::fabs(static_cast<long double>(a.y) - b.y) < 1e-10L;
}

bool Meet12(Pt a, Pt b) {
    return std::fabs(static_cast<long double>(a.x) - b.x) <= 1e-12L &&
           std::fabs(static_cast<long double>(a.y) - b.y) <= 1e-12L;
}

// Indices of the corners that an "sl" line carries for a solid of n corners; empty when dropped.
std::vector<int> WrittenCorners(const Pt* p, int n) {
    auto triangle = [p](int a, int b, int c) -> std::vector<int> {
        if (Meet10(p[a], p[b]) || Meet10(p[b], p[c]) || Meet10(p[c], p[a])) return {};
        return {a, b, c};
    };
    if (n == 2) return Meet10(p[0], p[1]) ? std::vector<int>{} : std::vector<int>{0, 1};
    if (n == 3) return triangle(0, 1, 2);
    if (Meet10(p[1], p[0])) return triangle(0, 2, 3);
    if (Meet10(p[2], p[0])) return {};
    if (Meet10(p[3], p[0])) return triangle(0, 1, 2);
    if (Meet10(p[2], p[1])) return triangle(0, 1, 3);
    if (Meet10(p[3], p[1])) return {};
    if (Meet10(p[3], p[2])) return triangle(0, 1, 2);
    return {0, 1, 2, 3};
}

// The corners the reader keeps of an "sl" line (given as indices into p, already rounded).
std::vector<int> ReadCorners(const Pt* p, const std::vector<int>& w) {
    auto m = [&](int i, int j) { return Meet12(p[w[i]], p[w[j]]); };
    if (w.size() == 2) return w;
    if (w.size() == 3) {
        if (m(0, 1)) return {w[0], w[2]};
        if (m(1, 2)) return {w[0], w[1]};
        return w;
    }
    if (m(0, 1) && m(0, 2)) return {w[0], w[3]};
    if (m(1, 2) && m(1, 3)) return {w[0], w[1]};
    if (m(0, 1) && m(2, 3)) return {w[0], w[2]};
    if (m(3, 0) || m(3, 1) || m(3, 2)) return {w[0], w[1], w[2]};
    if (m(2, 0) || m(2, 1)) return {w[0], w[1], w[3]};
    if (m(1, 0)) return {w[0], w[2], w[3]};
    return w;
}

class Checker {
public:
    Checker(const TJGdata& a, const TJGdata& b) : a_(a), b_(b) {}

    void Run() {
        if (a_.MojiCode != b_.MojiCode) Fail("encoding flag differs", -1);
        if (a_.Zusun != b_.Zusun) Fail("\"bz\" flag differs", -1);
        for (int32_t i = 0; i < a_.EntN; ++i) Entry(i);
        if (next_ != b_.EntN) {
            std::fprintf(stderr, "round trip: %d entities expected, %d read back\n", next_, b_.EntN);
            std::abort();
        }
    }

private:
    // The next entity of B, which must be of the given kind.
    int32_t Take(int32_t entry, int32_t kind) {
        if (next_ >= b_.EntN) Fail("entity missing in the command file", entry);
        const TJwwEntNo e = b_.EntNo[static_cast<size_t>(next_++)];
        if (e.yn != kind) {
            std::fprintf(stderr, "round trip: entity %d: kind %d expected, %d read back\n", entry, kind,
                         e.yn);
            std::abort();
        }
        return e.no;
    }

    int32_t Flags(int32_t attr) const { return attr & 16 ? attr & ~8 : attr; }
    void Dropped(int32_t attr) { pending_ |= Flags(attr); }

    int32_t Width(int32_t w) const {
        if (!a_.WidF) return 0;
        if (w == -1) w = a_.CurWid;
        return w < 0 || w > 30000 ? 0 : w;
    }

    std::u16string Written(std::u16string_view s) const {
        if (!a_.MojiCode) return text::DecodeAnsi(text::EncodeAnsi(s));
        return platform::FromUtf8(platform::ToUtf8(s));
    }

    // Layer group, layer, flags (with those of dropped predecessors) and no indexed point.
    void Placed(int32_t entry, const TJwwEntAttr& want, const TJwwEntAttr& got) {
        SameInt("layer group", entry, want.LGrp, got.LGrp);
        SameInt("layer", entry, want.Lay, got.Lay);
        SameInt("attribute flags", entry, Flags(want.Attr) | pending_, got.Attr);
        SameInt("indexed point", entry, 0, got.IPNo);
        pending_ = 0;
    }

    void Pen(int32_t entry, const TJwwEntAttr& want, const TJwwEntAttr& got) {
        SameInt("colour", entry, want.Col, got.Col);
        SameInt("line type", entry, want.Ltp, got.Ltp);
        SameInt("width", entry, Width(want.Wid), got.Wid);
    }

    void SolidColour(int32_t entry, const TJwwEntAttr& want, int32_t wantRgb, const TJwwEntAttr& got,
                     int32_t gotRgb) {
        SameInt("solid colour", entry, want.Col, got.Col);
        if (want.Col == 10)
            SameInt("solid RGB", entry, wantRgb < 0 || wantRgb > 0xFFFFFF ? 0 : wantRgb, gotRgb);
    }

    // Kind, size and colour, base point and font of a text or dimension text.
    void Style(int32_t entry, const TJwwEntText& want, const TJwwEntText& got) {
        const bool own = want.cn >= 0 && want.cn <= 10;
        const int32_t kind = own ? want.cn : a_.CurMjs;
        SameInt("text kind", entry, kind, got.cn);
        if (kind == 0) {
            SameNumber("text width", entry, own ? want.mw : a_.CurMjsW, got.mw);
            SameNumber("text height", entry, own ? want.mh : a_.CurMjsH, got.mh);
            SameNumber("text spacing", entry, own ? want.md : a_.CurMjsD, got.md);
            SameInt("text colour", entry, own ? want.att.Col : a_.CurMjsC, got.att.Col);
        }
        SameInt("base point", entry, want.cc >= 0 && want.cc <= 8 ? want.cc : 0, got.cc);
        const std::u16string_view font = want.fo.empty() || want.fo == u"<>" ? std::u16string_view(a_.CurFont)
                                                                             : std::u16string_view(want.fo);
        const std::u16string wantFont = Written(font);
        if (wantFont != got.fo) FailText("font", entry, wantFont, got.fo);
    }

    void Entry(int32_t i) {
        const TJwwEntNo e = a_.EntNo[static_cast<size_t>(i)];
        const auto k = static_cast<size_t>(e.no);
        switch (e.yn) {
        case ykLine: Line(i, a_.EntLine[k]); break;
        case ykCircle: Circle(i, a_.EntCirc[k]); break;
        case ykArc: Arc(i, a_.EntArc[k]); break;
        case ykText: Text(i, a_.EntText[k]); break;
        case ykPoint: Point(i, a_.EntPnt[k]); break;
        case ykMark: Mark(i, a_.EntMark[k]); break;
        case ykDim: Dim(i, a_.EntDim[k]); break;
        case ykBlock: break;
        case ykSolid2: {
            const TJwwEntSld2& s = a_.EntSld2[k];
            const Pt p[2] = {{s.x1, s.y1}, {s.x2, s.y2}};
            Solid(i, s.att, s.Color, p, 2);
            break;
        }
        case ykSolid3: {
            const TJwwEntSld3& s = a_.EntSld3[k];
            const Pt p[3] = {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}};
            Solid(i, s.att, s.Color, p, 3);
            break;
        }
        case ykSolid4: {
            const TJwwEntSld4& s = a_.EntSld4[k];
            const Pt p[4] = {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}};
            Solid(i, s.att, s.Color, p, 4);
            break;
        }
        case ykSolidC: CurvedC(i, a_.EntSldC[k], ykSolidC, b_.EntSldC); break;
        case ykSolidE: CurvedC(i, a_.EntSldE[k], ykSolidE, b_.EntSldE); break;
        case ykSolidO: CurvedD(i, a_.EntSldO[k], ykSolidO, b_.EntSldO); break;
        case ykSolidG: CurvedD(i, a_.EntSldG[k], ykSolidG, b_.EntSldG); break;
        default: Fail("the reader stored an unknown kind", i);
        }
    }

    void Line(int32_t i, const TJwwEntLine& w) {
        if (Meet10({w.x1, w.y1}, {w.x2, w.y2})) return Dropped(w.att.Attr);
        const TJwwEntLine& g = b_.EntLine[static_cast<size_t>(Take(i, ykLine))];
        Placed(i, w.att, g.att);
        Pen(i, w.att, g.att);
        SameInt("curve number", i, 0, g.CrvNo);
        SameNumber("line x1", i, w.x1, g.x1);
        SameNumber("line y1", i, w.y1, g.y1);
        SameNumber("line x2", i, w.x2, g.x2);
        SameNumber("line y2", i, w.y2, g.y2);
    }

    void Circle(int32_t i, const TJwwEntCircle& w) {
        if (ZeroRadius(w.cr)) return Dropped(w.att.Attr);
        const TJwwEntCircle& g = b_.EntCirc[static_cast<size_t>(Take(i, ykCircle))];
        Placed(i, w.att, g.att);
        Pen(i, w.att, g.att);
        SameNumber("circle x", i, w.cx, g.cx);
        SameNumber("circle y", i, w.cy, g.cy);
        SameNumber("circle radius", i, w.cr, g.cr);
    }

    void Arc(int32_t i, const TJwwEntArc& w) {
        if (ZeroRadius(w.cr) || IsZero(w.he)) return Dropped(w.att.Attr);
        const TJwwEntArc& g = b_.EntArc[static_cast<size_t>(Take(i, ykArc))];
        Placed(i, w.att, g.att);
        Pen(i, w.att, g.att);
        SameNumber("arc x", i, w.cx, g.cx);
        SameNumber("arc y", i, w.cy, g.cy);
        SameNumber("arc radius", i, w.cr, g.cr);
        SameNumber("arc start", i, w.sa, g.sa);
        SameNumber("arc end", i, w.ea, g.ea);
        SameNumber("arc ratio", i, w.he, g.he);
        SameNumber("arc tilt", i, w.ka, g.ka);
    }

    void Text(int32_t i, const TJwwEntText& w) {
        if ((IsZero(w.x2) && IsZero(w.y2)) || Blank(w.st)) return Dropped(w.att.Attr);
        const TJwwEntText& g = b_.EntText[static_cast<size_t>(Take(i, ykText))];
        Placed(i, w.att, g.att);
        SameInt("text record", i, w.no >= 1 && w.no <= 9 ? w.no : 0, g.no);
        Style(i, w, g);
        SameNumber("text x1", i, w.x1, g.x1);
        SameNumber("text y1", i, w.y1, g.y1);
        SameNumber("text x2", i, w.x2, g.x2);
        SameNumber("text y2", i, w.y2, g.y2);
        const std::u16string want = Written(w.st);
        if (want != g.st) FailText("text string", i, want, g.st);
    }

    void Point(int32_t i, const TJwwEntPnt& w) {
        const TJwwEntPnt& g = b_.EntPnt[static_cast<size_t>(Take(i, ykPoint))];
        Placed(i, w.att, g.att);
        SameInt("point colour", i, w.att.Col, g.att.Col);
        SameInt("point width", i, Width(w.att.Wid), g.att.Wid);
        SameNumber("point x", i, w.px, g.px);
        SameNumber("point y", i, w.py, g.py);
    }

    void Mark(int32_t i, const TJwwEntMark& w) {
        const TJwwEntMark& g = b_.EntMark[static_cast<size_t>(Take(i, ykMark))];
        Placed(i, w.att, g.att);
        SameInt("mark colour", i, w.att.Col, g.att.Col);
        SameInt("mark width", i, Width(w.att.Wid), g.att.Wid);
        SameNumber("mark x", i, w.px, g.px);
        SameNumber("mark y", i, w.py, g.py);
        SameNumber("mark factor", i, IsZero(w.bai) ? 1.0 : w.bai, g.bai);
        SameNumber("mark angle", i, w.ang, g.ang);
        SameInt("mark code", i, w.cod < -7 || w.cod > 11 ? -3 : w.cod, g.cod);
    }

    void Dim(int32_t i, const TJwwEntDim& w) {
        if (Meet10({w.lin.x1, w.lin.y1}, {w.lin.x2, w.lin.y2}) || (IsZero(w.txt.x2) && IsZero(w.txt.y2)))
            return Dropped(w.att.Attr);
        const TJwwEntDim& g = b_.EntDim[static_cast<size_t>(Take(i, ykDim))];
        Placed(i, w.att, g.lin.att);
        SameInt("dimension layer group", i, w.att.LGrp, g.att.LGrp);
        SameInt("dimension layer", i, w.att.Lay, g.att.Lay);
        SameInt("dimension flags", i, 0, g.att.Attr);
        SameInt("dimension text flags", i, 0, g.txt.att.Attr);
        SameInt("dimension indexed point", i, 0, g.att.IPNo);
        Pen(i, w.lin.att, g.lin.att);
        SameInt("dimension line curve", i, 0, g.lin.CrvNo);
        SameInt("dimension text record", i, 2, g.txt.no);
        Style(i, w.txt, g.txt);
        SameNumber("dimension line x1", i, w.lin.x1, g.lin.x1);
        SameNumber("dimension line y1", i, w.lin.y1, g.lin.y1);
        SameNumber("dimension line x2", i, w.lin.x2, g.lin.x2);
        SameNumber("dimension line y2", i, w.lin.y2, g.lin.y2);
        SameNumber("dimension text x1", i, w.txt.x1, g.txt.x1);
        SameNumber("dimension text y1", i, w.txt.y1, g.txt.y1);
        SameNumber("dimension text x2", i, w.txt.x2, g.txt.x2);
        SameNumber("dimension text y2", i, w.txt.y2, g.txt.y2);
        if (!Blank(w.txt.st)) {
            const std::u16string want = Written(w.txt.st);
            if (want != g.txt.st) FailText("dimension text", i, want, g.txt.st);
            return;
        }
        // A blank text is written as the measured length, to a multiple of 1e-10.
        const long double dx = static_cast<long double>(w.lin.x2) - w.lin.x1;
        const long double dy = static_cast<long double>(w.lin.y2) - w.lin.y1;
        const long double length = std::sqrt(dx * dx + dy * dy);
        if (Blank(g.txt.st)) Fail("blank dimension text not replaced by the length", i);
        if (length >= std::numeric_limits<double>::max()) return;
        const long double got = FloatOf(g.txt.st);
        if (std::fabs(got - length) > 0.51e-10L + 1e-14L * length)
            FailText("dimension length", i, FloatText(static_cast<double>(length)), g.txt.st);
    }

    void Solid(int32_t i, const TJwwEntAttr& att, int32_t rgb, const Pt* p, int n) {
        const std::vector<int> written = WrittenCorners(p, n);
        if (written.empty()) return Dropped(att.Attr);
        Pt rounded[4];
        for (int k = 0; k < n; ++k) rounded[k] = {Reread(p[k].x), Reread(p[k].y)};
        const std::vector<int> kept = ReadCorners(rounded, written);
        std::vector<Pt> got;
        const TJwwEntAttr* gotAtt;
        int32_t gotRgb, gotWid = 0;
        if (kept.size() == 2) {
            const TJwwEntSld2& g = b_.EntSld2[static_cast<size_t>(Take(i, ykSolid2))];
            got = {{g.x1, g.y1}, {g.x2, g.y2}};
            gotAtt = &g.att;
            gotRgb = g.Color;
            gotWid = g.att.Wid;
        } else if (kept.size() == 3) {
            const TJwwEntSld3& g = b_.EntSld3[static_cast<size_t>(Take(i, ykSolid3))];
            got = {{g.x1, g.y1}, {g.x2, g.y2}, {g.x3, g.y3}};
            gotAtt = &g.att;
            gotRgb = g.Color;
        } else {
            const TJwwEntSld4& g = b_.EntSld4[static_cast<size_t>(Take(i, ykSolid4))];
            got = {{g.x1, g.y1}, {g.x2, g.y2}, {g.x3, g.y3}, {g.x4, g.y4}};
            gotAtt = &g.att;
            gotRgb = g.Color;
        }
        Placed(i, att, *gotAtt);
        SolidColour(i, att, rgb, *gotAtt, gotRgb);
        // Only the 2-point solid writes a width, and only a 2-point solid of A is sure to come back
        // as one with the width written just before it.
        if (n == 2) SameInt("solid width", i, Width(att.Wid), gotWid);
        for (size_t k = 0; k < kept.size(); ++k) {
            SameNumber("solid corner x", i, p[kept[k]].x, got[k].x);
            SameNumber("solid corner y", i, p[kept[k]].y, got[k].y);
        }
    }

    void CurvedC(int32_t i, const TJwwEntSldC& w, int32_t kind, const std::vector<TJwwEntSldC>& arr) {
        const bool codeOk =
            kind == ykSolidC ? w.fl == 0 || w.fl == 5 || w.fl == 100 || w.fl == -1 : w.fl == 0 || w.fl == 100;
        if (ZeroRadius(w.cr) || IsZero(w.he) || !codeOk) return Dropped(w.att.Attr);
        const TJwwEntSldC& g = arr[static_cast<size_t>(Take(i, kind))];
        Placed(i, w.att, g.att);
        SolidColour(i, w.att, w.Color, g.att, g.Color);
        if (kind == ykSolidE) SameInt("solid width", i, Width(w.att.Wid), g.att.Wid);
        Curved(i, w.cx, w.cy, w.cr, w.he, w.ka, w.sa, w.da, g.cx, g.cy, g.cr, g.he, g.ka, g.sa, g.da);
        SameInt("solid code", i, w.fl, g.fl);
    }

    void CurvedD(int32_t i, const TJwwEntSldD& w, int32_t kind, const std::vector<TJwwEntSldD>& arr) {
        const bool ring = !ZeroRadius(w.cr) && !ZeroRadius(w.ri) &&
                          static_cast<long double>(w.ri) < w.cr - 1e-10L && !IsZero(w.he);
        if (!ring) return Dropped(w.att.Attr);
        const TJwwEntSldD& g = arr[static_cast<size_t>(Take(i, kind))];
        Placed(i, w.att, g.att);
        SolidColour(i, w.att, w.Color, g.att, g.Color);
        Curved(i, w.cx, w.cy, w.cr, w.he, w.ka, w.sa, w.da, g.cx, g.cy, g.cr, g.he, g.ka, g.sa, g.da);
        SameNumber("solid inner radius", i, w.ri, g.ri);
    }

    void Curved(int32_t i, double cx, double cy, double cr, double he, double ka, double sa, double da,
                double gcx, double gcy, double gcr, double ghe, double gka, double gsa, double gda) {
        SameNumber("solid x", i, cx, gcx);
        SameNumber("solid y", i, cy, gcy);
        SameNumber("solid radius", i, cr, gcr);
        SameNumber("solid ratio", i, he, ghe);
        SameNumber("solid tilt", i, ka, gka);
        SameNumber("solid start", i, sa, gsa);
        SameNumber("solid span", i, da, gda);
    }

    const TJGdata& a_;
    const TJGdata& b_;
    int32_t next_ = 0;
    int32_t pending_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The same code page on every machine: CP932 here; Windows has its active code page, 932 under
    // the tests' Wine. No terminal to ask for Esc.
#ifndef _WIN32
    setenv("M264_ANSI_CODEPAGE", "CP932", 1);
#endif
    platform::SetEscapeProbe(NoEscape);
    // Every run writes and syncs two files; each run removes them again.
    g_in = ScratchFile("selection.txt");
    g_out = ScratchFile("JWC_TEMP.TXT");
    g_small = ScratchFile("small-JWC_TEMP.TXT");
    return 0;
}

namespace {

// The same round trip with every size that only large files reach shrunk to a few bytes (pieces,
// batches, blocks of the command buffer, the encoder's writes, stretches of number texts), with the
// helper threads on and off: the same command file, byte for byte.
void SameWithSmallSizes() {
    const std::optional<std::string> plain = ReadBytes(g_out);
    if (!plain) std::abort();
    const SmallSizesFor small;
    for (const auto helpers : {platform::HelperThreads::On, platform::HelperThreads::Off}) {
        const HelpersFor mode(helpers);
        TJGdata a;
        if (!a.OpenTempFile(g_in.u16string())) Fail("the selection file did not load with small sizes", -1);
        a.S_Init();
        a.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        a.SaveTempFile(g_small.u16string());
        if (ReadBytes(g_small) != plain) Fail("small sizes wrote another command file", -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream f(g_in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!f) std::abort();
    }
    TJGdata a;
    if (!a.OpenTempFile(g_in.u16string())) Fail("the selection file did not load", -1);
    a.S_Init();
    a.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    a.SaveTempFile(g_out.u16string());
    TJGdata b;
    if (!b.OpenTempFile(g_out.u16string())) Fail("the command file did not load", -1);
    Checker(a, b).Run();
    SameWithSmallSizes();
    // Left in place only by a failure, for a look at the command file.
    std::error_code ec;
    std::filesystem::remove(g_in, ec);
    std::filesystem::remove(g_out, ec);
    std::filesystem::remove(g_small, ec);
    return 0;
}
