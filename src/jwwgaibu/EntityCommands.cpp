// The entity commands: one command line per entity (three for a dimension), degenerate geometry
// dropped against one tolerance, and the polyline buffer. They neither read nor change the write
// state: the caller writes the attributes first.
#include "JwwGaibu.h"

#include <algorithm>
#include <initializer_list>

#include "Growth.h"
#include "MyFunc.h"
#include "RecordNames.h"
#include "Rules.h"

namespace {

using rules::CoincideOnWrite;
using rules::IsBlankText;
using rules::ZeroRadius;

// The command name, a blank unless the name is empty (a line), and the numbers, built in one
// scratch line per thread whose room is reused from line to line. Names and numbers are ASCII, so
// the line is built and queued as bytes.
std::string& Numbers(std::u16string_view name, std::initializer_list<double> values) {
    thread_local std::string s;
    s.clear();
    for (const char16_t c : name) s += static_cast<char>(c);
    if (!name.empty()) s += ' ';
    bool first = true;
    for (double v : values) {
        if (!first) s += ' ';
        first = false;
        AppendFloatText(s, v);
    }
    return s;
}

// Text lines end in a blank, a quotation mark and the text, unclosed: the text runs to the line end.
std::u16string Quoted(std::string_view numbers, std::u16string_view m) {
    std::u16string s(numbers.begin(), numbers.end());
    s += u" \"";
    s += m;
    return s;
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (CoincideOnWrite(x1, y1, x2, y2)) return;
    QueueAscii(Numbers(names::kLine, {x1, y1, x2, y2}));
}

void TJGdata::S_PLineStart() { SendMem(std::u16string(names::kCurveStart)); }

void TJGdata::S_PLineEnd() { SendMem(std::u16string(names::kCurveEnd)); }

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    // A count that a caller set below zero would leave no room for the new segment.
    if (t_PLineN < 0) t_PLineN = 0;
    ++t_PLineN;
    t_PLine.resize(static_cast<size_t>(t_PLineN));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_PLine() {
    const size_t n = UsableCount(t_PLine, t_PLineN);
    if (n == 0) return;
    if (n == 1) {
        const TJwwPLine& p = t_PLine[0];
        S_Line(p.x1, p.y1, p.x2, p.y2);
        return;
    }
    S_PLineStart();
    for (size_t k = 0; k < n; ++k) {
        const TJwwPLine& p = t_PLine[k];
        S_Line(p.x1, p.y1, p.x2, p.y2);
    }
    S_PLineEnd();
}

void TJGdata::S_Ten(double x, double y) { QueueAscii(Numbers(names::kPoint, {x, y})); }

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    std::string& s = Numbers(names::kPoint, {x, y, rules::MarkFactor(bai), ang});
    s += ' ';
    AppendIntText(s, rules::MarkCode(cod));
    QueueAscii(s);
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (ZeroRadius(r)) return;
    QueueAscii(Numbers(names::kCircle, {x, y, r}));
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (rules::DegenerateCurve(r, h)) return;
    QueueAscii(Numbers(names::kCircle, {x, y, r, sa, ea, h, ka}));
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m) {
    if (rules::NoDirection(x2, y2)) return;
    if (IsBlankText(m)) return;
    SendMem(Quoted(Numbers(names::kText[rules::TextNo(no)], {x1, y1, x2, y2}), m));
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, std::u16string_view m) {
    if (CoincideOnWrite(lx1, ly1, lx2, ly2)) return;
    if (rules::NoDirection(tx2, ty2)) return;
    std::u16string length;
    if (IsBlankText(m)) {
        AppendFloatText(length, rules::DimLength(lx1, ly1, lx2, ly2));
        m = length;
    }
    SendMem(std::u16string(names::kDimension));
    QueueAscii(Numbers(names::kLine, {lx1, ly1, lx2, ly2}));
    SendMem(Quoted(Numbers(names::kDimensionText, {tx1, ty1, tx2, ty2}), m));
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (CoincideOnWrite(x1, y1, x2, y2)) return;
    QueueAscii(Numbers(names::kSolid, {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (rules::DegenerateTriangle(x1, y1, x2, y2, x3, y3)) return;
    QueueAscii(Numbers(names::kSolid, {x1, y1, x2, y2, x3, y3}));
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    const double x[4] = {x1, x2, x3, x4}, y[4] = {y1, y2, y3, y4};
    const rules::Solid4Corners c = rules::ReduceSolid4(x, y);
    if (c.n == 0) return;
    if (c.n == 3) return S_Solid3(x[c.k[0]], y[c.k[0]], x[c.k[1]], y[c.k[1]], x[c.k[2]], y[c.k[2]]);
    QueueAscii(Numbers(names::kSolid, {x1, y1, x2, y2, x3, y3, x4, y4}));
}

namespace {

std::string& CurvedSolid(std::u16string_view name, double x, double y, double r, double h, double ka,
                         double sa, double da) {
    return Numbers(name, {x, y, r, h, ka, sa, da});
}

}  // namespace

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (rules::DegenerateCurve(r, h)) return;
    if (!rules::SolidCCode(cod)) return;
    std::string& s = CurvedSolid(names::kSolidC, x, y, r, h, ka, sa, da);
    s += ' ';
    AppendIntText(s, cod);
    QueueAscii(s);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (rules::DegenerateCurve(r, h)) return;
    if (!rules::SolidECode(cod)) return;
    std::string& s = CurvedSolid(names::kSolidE, x, y, r, h, ka, sa, da);
    s += ' ';
    AppendIntText(s, cod);
    QueueAscii(s);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (rules::DegenerateRing(r, h, ri)) return;
    std::string& s = CurvedSolid(names::kSolidO, x, y, r, h, ka, sa, da);
    s += ' ';
    AppendFloatText(s, ri);
    QueueAscii(s);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (rules::DegenerateRing(r, h, ri)) return;
    std::string& s = CurvedSolid(names::kSolidG, x, y, r, h, ka, sa, da);
    s += ' ';
    AppendFloatText(s, ri);
    QueueAscii(s);
}
