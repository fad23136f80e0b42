// The entity commands: one command line per entity (three for a dimension), degenerate geometry
// dropped against one tolerance, and the polyline buffer. They neither read nor change the write
// state: the caller writes the attributes first.
#include "JwwGaibu.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Growth.h"
#include "MyFunc.h"
#include "NumberTexts.h"
#include "RecordNames.h"
#include "Rules.h"
#include "StoreInternals.h"

namespace {

using rules::CoincideOnWrite;
using rules::IsBlankText;
using rules::ZeroRadius;

// Room for a command line of a name and this many numbers, each number with the blank before it.
constexpr size_t LineRoom(std::u16string_view name, size_t numbers) {
    return name.size() + numbers * (kNumberTextRoom + 1);
}

// Each number of an entity command written at o, which has room for kNumberTextRoom bytes a number,
// and followed by the end: the next text made ahead for the entity in hand when it was made from
// that very number, formatted here otherwise.
char* PutNumber(TJGdataInternals& in, char* o, double v) {
    if (in.numbersLeft > 0) {
        --in.numbersLeft;
        size_t size;
        if (const char* text = numbertexts::TextFor(in.numberTexts, v, size)) {
            // One fixed length rather than a varying one, where the helper is done with those bytes.
            if (text + numbertexts::kMaxText <= in.numbersEnd)
                std::memcpy(o, text, numbertexts::kMaxText);
            else
                std::memcpy(o, text, size);
            return o + size;
        }
    }
    return PutFloatText(o, v);
}

// Writes the command name, a blank unless the name is empty (a line), and the numbers. Names and
// numbers are ASCII, so command lines are built as bytes, in place in the command buffer.
char* PutNumbers(TJGdataInternals& in, char* o, std::u16string_view name,
                 std::initializer_list<double> values) {
    for (const char16_t c : name) *o++ = static_cast<char>(c);
    bool first = name.empty();
    for (const double v : values) {
        if (!first) *o++ = ' ';
        first = false;
        o = PutNumber(in, o, v);
    }
    return o;
}

// A command line of a name and numbers, queued.
void QueueNumbers(TJGdata& d, std::u16string_view name, std::initializer_list<double> values) {
    char* const o = TJGdataInternals::BeginLine(d, LineRoom(name, values.size()));
    TJGdataInternals::EndLine(d, PutNumbers(TJGdataInternals::Of(d), o, name, values));
}

// Text lines end in a blank, a quotation mark and the text, unclosed: the text runs to the line end.
std::u16string Quoted(TJGdataInternals& in, std::u16string_view name, std::initializer_list<double> values,
                      std::u16string_view m) {
    std::string numbers(LineRoom(name, values.size()), '\0');
    const char* const begin = numbers.data();
    const char* const end = PutNumbers(in, numbers.data(), name, values);
    std::u16string s(begin, end);
    s += u" \"";
    s += m;
    return s;
}

// A curved solid's command: its seven numbers, then its code ("sc", "se") or inner radius ("so",
// "sg").
void QueueCurvedSolid(TJGdata& d, std::u16string_view name, double x, double y, double r, double h, double ka,
                      double sa, double da, int32_t code) {
    char* o = PutNumbers(TJGdataInternals::Of(d), TJGdataInternals::BeginLine(d, LineRoom(name, 8)), name,
                         {x, y, r, h, ka, sa, da});
    *o++ = ' ';
    TJGdataInternals::EndLine(d, PutIntText(o, code));
}
void QueueCurvedSolid(TJGdata& d, std::u16string_view name, double x, double y, double r, double h, double ka,
                      double sa, double da, double last) {
    TJGdataInternals& in = TJGdataInternals::Of(d);
    char* o =
        PutNumbers(in, TJGdataInternals::BeginLine(d, LineRoom(name, 8)), name, {x, y, r, h, ka, sa, da});
    *o++ = ' ';
    TJGdataInternals::EndLine(d, PutNumber(in, o, last));
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (CoincideOnWrite(x1, y1, x2, y2)) return;
    QueueNumbers(*this, names::kLine, {x1, y1, x2, y2});
}

void TJGdata::S_PLineStart() { QueueNumbers(*this, names::kCurveStart, {}); }

void TJGdata::S_PLineEnd() { QueueNumbers(*this, names::kCurveEnd, {}); }

void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    std::vector<TJwwPLine>().swap(t_PLine);
}

void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    // A count that a caller set below zero would leave no room for the new segment.
    if (t_PLineN < 0) t_PLineN = 0;
    t_PLine.resize(static_cast<size_t>(t_PLineN) + 1);
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
    ++t_PLineN;  // once the segment is there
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

void TJGdata::S_Ten(double x, double y) { QueueNumbers(*this, names::kPoint, {x, y}); }

void TJGdata::S_Mark(double x, double y, double bai, double ang, int32_t cod) {
    char* o = PutNumbers(*internals_, TJGdataInternals::BeginLine(*this, LineRoom(names::kPoint, 5)),
                         names::kPoint, {x, y, rules::MarkFactor(bai), ang});
    *o++ = ' ';
    TJGdataInternals::EndLine(*this, PutIntText(o, rules::MarkCode(cod)));
}

void TJGdata::S_Circle(double x, double y, double r) {
    if (ZeroRadius(r)) return;
    QueueNumbers(*this, names::kCircle, {x, y, r});
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
    if (rules::DegenerateCurve(r, h)) return;
    QueueNumbers(*this, names::kCircle, {x, y, r, sa, ea, h, ka});
}

void TJGdata::S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m) {
    if (rules::NoDirection(x2, y2)) return;
    if (IsBlankText(m)) return;
    SendMem(Quoted(*internals_, names::kText[rules::TextNo(no)], {x1, y1, x2, y2}, m));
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
    QueueNumbers(*this, names::kLine, {lx1, ly1, lx2, ly2});
    SendMem(Quoted(*internals_, names::kDimensionText, {tx1, ty1, tx2, ty2}, m));
}

void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (CoincideOnWrite(x1, y1, x2, y2)) return;
    QueueNumbers(*this, names::kSolid, {x1, y1, x2, y2});
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (rules::DegenerateTriangle(x1, y1, x2, y2, x3, y3)) return;
    QueueNumbers(*this, names::kSolid, {x1, y1, x2, y2, x3, y3});
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
    const double x[4] = {x1, x2, x3, x4}, y[4] = {y1, y2, y3, y4};
    const rules::Solid4Corners c = rules::ReduceSolid4(x, y);
    if (c.n == 0) return;
    if (c.n == 3) return S_Solid3(x[c.k[0]], y[c.k[0]], x[c.k[1]], y[c.k[1]], x[c.k[2]], y[c.k[2]]);
    QueueNumbers(*this, names::kSolid, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (rules::DegenerateCurve(r, h)) return;
    if (!rules::SolidCCode(cod)) return;
    QueueCurvedSolid(*this, names::kSolidC, x, y, r, h, ka, sa, da, cod);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod) {
    if (rules::DegenerateCurve(r, h)) return;
    if (!rules::SolidECode(cod)) return;
    QueueCurvedSolid(*this, names::kSolidE, x, y, r, h, ka, sa, da, cod);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (rules::DegenerateRing(r, h, ri)) return;
    QueueCurvedSolid(*this, names::kSolidO, x, y, r, h, ka, sa, da, ri);
}

void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri) {
    if (rules::DegenerateRing(r, h, ri)) return;
    QueueCurvedSolid(*this, names::kSolidG, x, y, r, h, ka, sa, da, ri);
}
